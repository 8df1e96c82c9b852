// The sentences the German voice of espeak-ng reads badly, run through the normaliser and
// the engine's own text-to-phoneme translation: each must now sound like the hand-written
// words, and the fault it had must be gone.
#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speechlib/GermanNormalizer.h"

namespace vk::speechlib {
namespace {

class EspeakPhonemes : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ready_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                   espeakINITIALIZE_DONT_EXIT) > 0 &&
                 espeak_SetVoiceByName("de") == EE_OK;
    }
    static void TearDownTestSuite() { espeak_Terminate(); }

    void SetUp() override { ASSERT_TRUE(ready_) << "espeak-ng with the German voice"; }

    // The engine's phonemes, one clause per element: a clause ends where the engine pauses.
    static std::vector<std::string> clauses(const std::string& text) {
        std::vector<std::string> result;
        const void* next = text.c_str();
        while (next != nullptr) {
            const char* phonemes = espeak_TextToPhonemes(&next, espeakCHARS_UTF8, 0);
            if (phonemes != nullptr && *phonemes != '\0') result.emplace_back(phonemes);
        }
        return result;
    }

    static std::string joined(const std::vector<std::string>& parts) {
        std::string all;
        for (const std::string& part : parts) all += (all.empty() ? "" : " | ") + part;
        return all;
    }

    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    // Normalises `written`, compares the engine's reading with that of `words`, and returns
    // the reading.
    static std::string expectReadAs(const std::string& written, const std::string& words) {
        const std::string before = joined(clauses(written));
        const std::string after = joined(clauses(normalizeGerman(written)));
        EXPECT_FALSE(after.empty()) << written;
        EXPECT_EQ(after, joined(clauses(words))) << written << "\nraw reading: " << before;
        return after;
    }

    static inline bool ready_ = false;
};

TEST_F(EspeakPhonemes, DateIsReadAsDayMonthAndYear) {
    const std::string after =
        expectReadAs("Heute ist der 19.12.2026.",
                     "Heute ist der neunzehnte Dezember zweitausend sechsundzwanzig.");
    EXPECT_EQ(after.find("UNkt"), std::string::npos) << "no \"Punkt\": " << after;
}

TEST_F(EspeakPhonemes, TimeIsReadWithoutZeroAndWithOneUhr) {
    const std::string nine = expectReadAs("Es ist 09:05.", "Es ist neun Uhr fünf.");
    EXPECT_EQ(count(nine, "n'Ul"), 0) << "no \"null\": " << nine;
    const std::string afternoon = expectReadAs("Es ist 14:30 Uhr.", "Es ist vierzehn Uhr dreißig.");
    EXPECT_EQ(count(afternoon, "u:r"), 1) << "one \"Uhr\": " << afternoon;
}

TEST_F(EspeakPhonemes, OrdinalMakesNoSentenceBreakBeforeTheMonth) {
    const std::string after = expectReadAs("Heute ist der 3. März.", "Heute ist der dritte März.");
    EXPECT_EQ(clauses(normalizeGerman("Heute ist der 3. März.")).size(), 1u) << after;
}

TEST_F(EspeakPhonemes, AmountIsReadInEuroAndCent) {
    const std::string after = expectReadAs("Das kostet 5,50 €.", "Das kostet fünf Euro fünfzig.");
    EXPECT_EQ(after.find("kOmA"), std::string::npos) << "no \"Komma\": " << after;
}

TEST_F(EspeakPhonemes, AbbreviationsAreReadAsWords) {
    const std::string sentence = "Siehe z. B. Nr. 5 bzw. Dr. Müller.";
    expectReadAs(sentence, "Siehe zum Beispiel Nummer 5 beziehungsweise Doktor Müller.");
    EXPECT_EQ(clauses(normalizeGerman(sentence)).size(), 1u);
}

}  // namespace
}  // namespace vk::speechlib
