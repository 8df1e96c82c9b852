// What espeak-ng makes of the normaliser's output. Phonemes come from a real synthesis with
// the phoneme trace on, one line per clause: espeak_TextToPhonemes carries the end of one
// text over into the next call and cannot be trusted here.
#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "speechlib/GermanNormalizer.h"
#include "tests/speechlib/EspeakPhonemes.h"
#include "tests/speechlib/normalizer/NumberWordsText.h"

namespace vk::speechlib {
namespace {

using normalizer::cardinalWords;
using normalizer::ordinalWords;
using normalizer::yearWords;

class Espeak : public ::testing::Test {
  protected:
    // Once per process: espeak-ng does not come back after espeak_Terminate.
    static void SetUpTestSuite() { ready_ = testing::EspeakReady(); }

    void SetUp() override { ASSERT_TRUE(ready_) << "espeak-ng with the German voice"; }

    static std::string phonemes(const std::string& text) { return testing::Phonemes(text); }

    static int clauses(const std::string& text) {
        int n = 0;
        for (char c : phonemes(text)) n += c == '\n';
        return n;
    }

    // The sounds alone: without stress marks, pauses, word and clause breaks. Also the same:
    // the linking r ("R") and the plain r, and a [t] before the affricate [ts] ("hundert
    // zwei"), which is not heard apart from it.
    static std::string sounds(const std::string& trace) {
        std::string out;
        for (std::size_t i = 0; i < trace.size(); ++i) {
            const char c = trace[i];
            if (c == '_') {
                while (i + 1 < trace.size() &&
                       std::string_view(":!|").find(trace[i + 1]) != std::string_view::npos)
                    ++i;
            } else if (c == 'R') {
                out += 'r';
            } else if (std::string_view(" \n|',%=").find(c) == std::string_view::npos) {
                out += c;
            }
        }
        for (auto at = out.find("tts"); at != std::string::npos; at = out.find("tts", at))
            out.erase(at, 1);
        return out;
    }

    static inline bool ready_ = false;
};

// --- Written forms ---------------------------------------------------------------------

using Cases = std::vector<std::pair<std::string, std::string>>;

class EspeakReading : public Espeak {
  protected:
    // Each written text, normalised, must sound like the German words beside it. The words
    // write numbers in parts where the engine would misread the glued word ("fünf und
    // vierzig"). Prints how many of the texts the engine misreads without the normaliser.
    static void expectSoundsLike(const Cases& cases) {
        int misreadRaw = 0;
        for (const auto& [written, words] : cases) {
            const std::string normalised = normalizeGerman(written);
            const std::string expected = phonemes(words);
            const std::string raw = phonemes(written);
            misreadRaw += sounds(raw) != sounds(expected);
            EXPECT_EQ(sounds(phonemes(normalised)), sounds(expected))
                << written << "\nnormalised: " << normalised << "\nread: " << phonemes(normalised)
                << "words: " << expected << "raw reading: " << raw;
        }
        std::printf("%zu texts, %d misread without the normaliser\n", cases.size(), misreadRaw);
    }
};

TEST_F(EspeakReading, DatesTimesAndAmounts) {
    expectSoundsLike({
        {"Heute ist der 19.12.2026.",
         "Heute ist der neunzehnte Dezember zwei tausend sechs und zwanzig."},
        {"Es ist 09:05.", "Es ist neun Uhr fünf."},
        {"Es ist 14:30 Uhr.", "Es ist vierzehn Uhr dreißig."},
        {"Es ist 11:45 Uhr.", "Es ist elf Uhr fünf und vierzig."},
        {"Heute ist der 3. März.", "Heute ist der dritte März."},
        {"Das kostet 5,50 €.", "Das kostet fünf Euro fünfzig."},
        {"Das kostet 1.234,56 €.",
         "Das kostet tausend zwei hundert vier und dreißig Euro sechs und fünfzig."},
        {"Das kostet 800 €.", "Das kostet acht hundert Euro."},
    });
    EXPECT_EQ(clauses(normalizeGerman("Heute ist der 3. März.")), 1);
    EXPECT_EQ(phonemes(normalizeGerman("Es ist 09:05.")).find("n'Ul"), std::string::npos);
}

TEST_F(EspeakReading, CommonWrittenForms) {
    expectSoundsLike({
        // minus, millions
        {"Es hat -3,5 Grad.", "Es hat minus drei Komma fünf Grad."},
        {"Saldo -5,50 €", "Saldo minus fünf Euro fünfzig"},
        {"Es fehlen -12.500", "Es fehlen minus zwölf tausend fünf hundert"},
        {"Es kostet €2 Millionen.", "Es kostet zwei Millionen Euro."},
        {"Es kostet 2 Mio. €.", "Es kostet zwei Millionen Euro."},
        {"Es kostet 1,5 Mrd. Euro.", "Es kostet eins Komma fünf Milliarden Euro."},
        // fractions
        {"Nimm 1/2 Liter.", "Nimm ein halb Liter."},
        {"Nimm 3/4 davon.", "Nimm drei viertel davon."},
        {"Es dauert 1 1/2 Stunden.", "Es dauert eineinhalb Stunden."},
        {"Es sind 2/3 der Leute.", "Es sind zwei drittel der Leute."},
        // units
        {"Er fuhr 200 km/h.", "Er fuhr zwei hundert Kilometer pro Stunde."},
        {"Es ist 1,1 cm lang.", "Es ist eins Komma eins Zentimeter lang."},
        {"Es sind 5 % mehr.", "Es sind fünf Prozent mehr."},
        {"Es ist 1 km weit.", "Es ist ein Kilometer weit."},
        {"Es hat 20 °C.", "Es hat zwanzig Grad Celsius."},
        {"Es wiegt 500 g.", "Es wiegt fünf hundert Gramm."},
        {"Es dauert 1 h.", "Es dauert eine Stunde."},
        {"Dazu 1/2 TL Salz.", "Dazu ein halb Teelöffel Salz."},
        {"In 1 Stunde geht es los.", "In einer Stunde geht es los."},
        // ordinals outside dates
        {"Er feiert den 100. Geburtstag.", "Er feiert den hundertsten Geburtstag."},
        {"Das war im 20. Jahrhundert.", "Das war im zwanzigsten Jahrhundert."},
        {"Er kam zum 3. Mal.", "Er kam zum dritten Mal."},
        {"Montag, 2. März", "Montag, zweiter März"},
        {"Er wurde 3. Sieger.", "Er wurde dritter Sieger."},
        // months and ISO dates
        {"Es war am 2. Mär. 2003.", "Es war am zweiten März zwei tausend drei."},
        {"Es war im Okt. 2003.", "Es war im Oktober zwei tausend drei."},
        {"Es war am 2003-03-02.", "Es war am zweiten März zwei tausend drei."},
        {"Es war am 3. mai.", "Es war am dritten Mai."},
        {"Zu vom 27.–30.12.", "Zu vom siebenundzwanzigsten bis dreißigsten Dezember."},
        // other currencies
        {"Es kostet $5.", "Es kostet fünf Dollar."},
        {"Es kostet £3,50.", "Es kostet drei Pfund fünfzig."},
        {"Es kostet CHF 12.50.", "Es kostet zwölf Franken fünfzig."},
        // ein, eine
        {"Um 1 Uhr.", "Um ein Uhr."},
        {"Es dauert 1 Stunde.", "Es dauert eine Stunde."},
        {"Es ist 1 Million.", "Es ist eine Million."},
        // ranges
        {"Offen 9-17 Uhr.", "Offen neun bis siebzehn Uhr."},
        {"Offen 10:00–12:00 Uhr.", "Offen zehn bis zwölf Uhr."},
        {"Siehe S. 12–14.", "Siehe Seite zwölf bis vierzehn."},
        {"Er lebte 1990-1995 hier.",
         "Er lebte neunzehn hundert neunzig bis neunzehn hundert fünf und neunzig hier."},
        // years
        {"Das war im Jahr 1980.", "Das war im Jahr neunzehn hundert achtzig."},
        {"1944 wurde er Vater.", "neunzehn hundert vier und vierzig wurde er Vater."},
        {"Das gilt seit 1999.", "Das gilt seit neunzehn hundert neun und neunzig."},
        // telephone, paragraph, number
        {"Ruf 030 1234567 an.", "Ruf null drei null, eins zwei drei vier fünf sechs sieben an."},
        {"Nach § 5 geht das.", "Nach Paragraf fünf geht das."},
        {"Es ist Nr. 5", "Es ist Nummer fünf"},
        // abbreviations
        {"Siehe S. 5 Abs. 2 Art. 3.", "Siehe Seite fünf Absatz zwei Artikel drei."},
        {"Das ist bspw. ca. evtl. ggf. inkl. zzgl. so.",
         "Das ist beispielsweise zirka eventuell gegebenenfalls inklusive zuzüglich so."},
        {"Es kommen max. 5, min. 2.", "Es kommen maximal fünf, mindestens zwei."},
        {"Das geht u. U. und z. T. schon.", "Das geht unter Umständen und zum Teil schon."},
        {"Es sind 2 Mio. und 3 Mrd. Menschen.",
         "Es sind zwei Millionen und drei Milliarden Menschen."},
        {"Es dauert 2 Std. mehr.", "Es dauert zwei Stunden mehr."},
        {"Tel. 0301234567", "Telefon null drei null eins zwei drei vier fünf sechs sieben"},
        // addresses
        {"Siehe www.beispiel.de.", "Siehe w w w Punkt beispiel Punkt d e."},
        {"Schreib an max@beispiel.de.", "Schreib an max ätt beispiel Punkt d e."},
    });
}

TEST_F(EspeakReading, AbbreviationsMakeNoSentenceBreak) {
    const std::string sentence = "Siehe z. B. Nr. 5 bzw. Dr. Müller.";
    expectSoundsLike({{sentence, "Siehe zum Beispiel Nummer fünf beziehungsweise Doktor Müller."}});
    EXPECT_EQ(clauses(normalizeGerman(sentence)), 1);
    EXPECT_EQ(clauses(normalizeGerman("Das ist bspw. ca. evtl. ggf. inkl. zzgl. so.")), 1);
}

// --- Number words ------------------------------------------------------------------------

// The words of a number as parts spoken apart ("fünf und vierzig"), built here from the
// common German spelling: what the glued words the normaliser writes must sound like.
constexpr std::array<const char*, 20> kUnits = {
    "",         "ein",      "zwei",     "drei",     "vier",     "fünf",    "sechs",
    "sieben",   "acht",     "neun",     "zehn",     "elf",      "zwölf",   "dreizehn",
    "vierzehn", "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
constexpr std::array<const char*, 10> kTens = {"",        "zehn",    "zwanzig", "dreißig",
                                               "vierzig", "fünfzig", "sechzig", "siebzig",
                                               "achtzig", "neunzig"};
constexpr std::array<const char*, 20> kOrdinals = {
    "",          "erst",      "zweit",     "dritt",     "viert",     "fünft",    "sechst",
    "siebt",     "acht",      "neunt",     "zehnt",     "elft",      "zwölft",   "dreizehnt",
    "vierzehnt", "fünfzehnt", "sechzehnt", "siebzehnt", "achtzehnt", "neunzehnt"};

void add(std::string& out, std::string_view word) {
    if (!out.empty()) out += ' ';
    out += word;
}

// 1..999 apart; `last` is appended to the final part ("st" + ending for ordinals).
std::string apart(unsigned n, bool finalOne, bool oneHundred, std::string_view last = {}) {
    std::string out;
    if (n >= 100) {
        if (n / 100 > 1 || oneHundred) add(out, kUnits[n / 100]);
        add(out, "hundert");
    }
    const unsigned rest = n % 100;
    if (rest == 0) {
        out += last;
    } else if (rest == 1) {
        add(out, finalOne ? "eins" : "ein");
    } else if (rest < 20) {
        add(out, kUnits[rest]);
    } else {
        if (rest % 10 != 0) {
            add(out, kUnits[rest % 10]);
            add(out, "und");
        }
        add(out, kTens[rest / 10]);
    }
    if (rest != 0) out += last;
    return out;
}

std::string apartCardinal(std::uint64_t n) {
    if (n == 0) return "null";
    if (n == 1) return "eins";
    std::string out;
    if (const auto millions = static_cast<unsigned>(n / 1'000'000)) {
        add(out, millions == 1 ? "eine Million" : apart(millions, false, false) + " Millionen");
    }
    const auto thousands = static_cast<unsigned>(n / 1000 % 1000);
    if (thousands > 1) add(out, apart(thousands, false, false));
    if (thousands != 0) add(out, "tausend");
    if (const auto rest = static_cast<unsigned>(n % 1000))
        add(out, apart(rest, true, thousands != 0 || n >= 1'000'000));
    return out;
}

std::string apartOrdinal(unsigned n, std::string_view ending) {
    const unsigned rest = n % 100;
    if (rest != 0 && rest < 20) {
        std::string out = n >= 100 ? apart(n - rest, false, false) : "";
        // "sechste" on its own is read "sechs-tee": the reference says it as it sounds.
        add(out, std::string(rest == 6 ? "sext" : kOrdinals[rest]) + std::string(ending));
        return out;
    }
    return apart(n, false, false, "st" + std::string(ending));
}

std::string apartYear(unsigned year) {
    if (year < 1100 || year > 1999) return apartCardinal(year);
    std::string out = std::string(kUnits[year / 100]) + " hundert";
    if (year % 100 != 0) add(out, apart(year % 100, true, false));
    return out;
}

struct Range {
    const char* name;
    unsigned first;
    unsigned last;
};

void PrintTo(const Range& range, std::ostream* out) {
    *out << range.name << ' ' << range.first << '-' << range.last;
}

class NumberWords : public Espeak, public ::testing::WithParamInterface<Range> {
  protected:
    // Reads `written` and `spokenApart` for every n of the range; reports each n whose
    // sounds differ, and how many were tried.
    template <typename Written, typename Apart>
    void expectSoundsApart(Written written, Apart spokenApart) {
        const Range range = GetParam();
        int tried = 0;
        int misread = 0;
        for (unsigned n = range.first; n <= range.last; ++n) {
            const std::string words = written(n);
            const std::string glued = phonemes(words);
            const std::string parts = phonemes(spokenApart(n));
            ++tried;
            if (sounds(glued) != sounds(parts)) {
                ++misread;
                ADD_FAILURE() << n << ": \"" << words << "\" is read " << glued << "spoken apart \""
                              << spokenApart(n) << "\": " << parts;
            }
        }
        std::printf("%s %u-%u: %d tried, %d misread\n", range.name, range.first, range.last, tried,
                    misread);
    }
};

class Cardinals : public NumberWords {};
TEST_P(Cardinals, SoundAsTheirPartsSpokenApart) {
    // Thousands and millions alone, and a rest after thousands: 1001, 2002, ... 999999.
    const char kind = GetParam().name[0];
    const std::uint64_t scale = kind == 'M'   ? 1'000'000
                                : kind == 'T' ? 1000
                                : kind == 'R' ? 1001
                                              : 1;
    expectSoundsApart([&](unsigned n) { return cardinalWords(n * scale); },
                      [&](unsigned n) { return apartCardinal(n * scale); });
}
INSTANTIATE_TEST_SUITE_P(All, Cardinals,
                         ::testing::Values(Range{"Units", 0, 1999}, Range{"Units", 2000, 3999},
                                           Range{"Units", 4000, 5999}, Range{"Units", 6000, 7999},
                                           Range{"Units", 8000, 9999}, Range{"Thousands", 1, 999},
                                           Range{"Repeated", 1, 999}, Range{"Millions", 2, 999}),
                         [](const auto& info) {
                             return std::string(info.param.name) + std::to_string(info.param.first);
                         });

class Ordinals : public NumberWords {};
TEST_P(Ordinals, SoundAsTheirPartsSpokenApart) {
    const std::string ending = GetParam().name;
    expectSoundsApart([&](unsigned n) { return ordinalWords(n, ending); },
                      [&](unsigned n) { return apartOrdinal(n, ending); });
}
INSTANTIATE_TEST_SUITE_P(All, Ordinals,
                         ::testing::Values(Range{"e", 1, 999}, Range{"en", 1, 999},
                                           Range{"er", 1, 999}, Range{"es", 1, 999},
                                           Range{"em", 1, 999}),
                         [](const auto& info) { return std::string(info.param.name); });

class Years : public NumberWords {};
TEST_P(Years, SoundAsTheirPartsSpokenApart) {
    expectSoundsApart([](unsigned n) { return yearWords(n); },
                      [](unsigned n) { return apartYear(n); });
}
INSTANTIATE_TEST_SUITE_P(All, Years, ::testing::Values(Range{"Years", 1000, 2099}),
                         [](const auto& info) { return std::string(info.param.name); });

// A whole and a half: "eineinhalb", "zweieinhalb", "zwanzig einhalb".
class Halves : public NumberWords {};
TEST_P(Halves, SoundAsTheirPartsSpokenApart) {
    expectSoundsApart(
        [](unsigned n) { return normalizeGerman(std::to_string(n) + " 1/2"); },
        [](unsigned n) { return (n == 1 ? std::string("ein") : apartCardinal(n)) + " ein halb"; });
}
INSTANTIATE_TEST_SUITE_P(All, Halves, ::testing::Values(Range{"Halves", 1, 199}),
                         [](const auto& info) { return std::string(info.param.name); });

// Minutes as the normaliser writes them in a time of day.
class Minutes : public NumberWords {};
TEST_P(Minutes, SoundAsTheirPartsSpokenApart) {
    expectSoundsApart(
        [](unsigned n) {
            return normalizeGerman("12:" + std::string(n < 10 ? "0" : "") + std::to_string(n));
        },
        [](unsigned n) { return n == 0 ? "zwölf Uhr" : "zwölf Uhr " + apartCardinal(n); });
}
INSTANTIATE_TEST_SUITE_P(All, Minutes, ::testing::Values(Range{"Minutes", 0, 59}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::speechlib
