// What espeak-ng makes of words in capitals once normalised: the German word as the word,
// and the initialisms after it still spelled (phonemes as EspeakPhonemes.h gives them).
#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "speechlib/GermanNormalizer.h"
#include "tests/speechlib/EspeakPhonemes.h"

namespace vk::speechlib {
namespace {

using testing::EspeakReady;
using testing::Phonemes;

TEST(NormalizerCapitalsEspeak, ReadAsTheWordsWithInitialismsSpelled) {
    ASSERT_TRUE(EspeakReady()) << "espeak-ng with the German voice";
    // Written, and a text the engine reads as it should be read.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"was ICH dir sage", "was ich dir sage"},
        {"NIE wieder, JA", "nie wieder, ja"},
        {"NICHT mit USB", "nicht mit USB"},  // once "NICHT" is a word USB is spelled again
        {"\xC3\x84RGER mit IBM", "\xC3\xA4rger mit IBM"},
    };
    for (const auto& [written, said] : cases) {
        EXPECT_EQ(Phonemes(normalizeGerman(written)), Phonemes(said)) << written;
        EXPECT_NE(Phonemes(written), Phonemes(said)) << written << " reads right unchanged";
    }
    // The engine takes these for words; written with full stops, they are spelled.
    const std::vector<std::pair<std::string, std::string>> letters = {
        {"die UUID", ",u:,u:,i:d'e:"},
        {"die IEEE", ",i:,e:,e:'e:"},
        {"EDV und IBM", "_!,i:b,e:'Em"},  // in a clause of capitals too
    };
    for (const auto& [written, names] : letters) {
        const std::string spelled = Phonemes(normalizeGerman(written));
        EXPECT_NE(spelled, Phonemes(written)) << written;
        EXPECT_NE(spelled.find(names), std::string::npos) << written << ": " << spelled;
    }
}

}  // namespace
}  // namespace vk::speechlib
