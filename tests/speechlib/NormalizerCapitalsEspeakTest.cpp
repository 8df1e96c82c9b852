// What espeak-ng makes of words in capitals once normalised: the German word as the word,
// and the initialisms after it still spelled. Phonemes from a real synthesis with the phoneme
// trace on, as in GermanNormalizerEspeakTest.
#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "speechlib/GermanNormalizer.h"

namespace vk::speechlib {
namespace {

int discardAudio(short*, int, espeak_EVENT*) { return 0; }

bool espeakReady() {
    static const bool ready = [] {
        const bool ok = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                          espeakINITIALIZE_DONT_EXIT) > 0 &&
                        espeak_SetVoiceByName("de") == EE_OK;
        if (ok) espeak_SetSynthCallback(discardAudio);
        return ok;
    }();
    return ready;
}

std::string phonemes(const std::string& text) {
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (stream == nullptr) return "(no memory stream)";
    espeak_SetPhonemeTrace(espeakPHONEMES_SHOW, stream);
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                 nullptr);
    espeak_Synchronize();
    espeak_SetPhonemeTrace(0, nullptr);
    std::fclose(stream);
    std::string result(buffer, size);
    std::free(buffer);
    return result;
}

TEST(NormalizerCapitalsEspeak, ReadAsTheWordsWithInitialismsSpelled) {
    ASSERT_TRUE(espeakReady()) << "espeak-ng with the German voice";
    // Written, and a text the engine reads as it should be read.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"was ICH dir sage", "was ich dir sage"},
        {"NIE wieder, JA", "nie wieder, ja"},
        {"NICHT mit USB", "nicht mit USB"},  // once "NICHT" is a word USB is spelled again
        {"\xC3\x84RGER mit IBM", "\xC3\xA4rger mit IBM"},
    };
    for (const auto& [written, said] : cases) {
        EXPECT_EQ(phonemes(normalizeGerman(written)), phonemes(said)) << written;
        EXPECT_NE(phonemes(written), phonemes(said)) << written << " reads right unchanged";
    }
    // The engine takes these for words; written with full stops, they are spelled.
    const std::vector<std::pair<std::string, std::string>> letters = {
        {"die UUID", ",u:,u:,i:d'e:"},
        {"die IEEE", ",i:,e:,e:'e:"},
        {"EDV und IBM", "_!,i:b,e:'Em"},  // in a clause of capitals too
    };
    for (const auto& [written, names] : letters) {
        const std::string spelled = phonemes(normalizeGerman(written));
        EXPECT_NE(spelled, phonemes(written)) << written;
        EXPECT_NE(spelled.find(names), std::string::npos) << written << ": " << spelled;
    }
}

}  // namespace
}  // namespace vk::speechlib
