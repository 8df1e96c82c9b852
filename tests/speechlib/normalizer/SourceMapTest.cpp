// Tracing the normaliser's output back to its input: what a word that is
// heard was written as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "speechlib/GermanNormalizer.h"

namespace vk::speechlib {
namespace {

// The input that the first `heard` in the output of `written` came from.
std::string writtenAs(const std::string& written, const std::string& heard) {
    std::vector<Replaced> replaced;
    const std::string out = normalizeGerman(written, replaced);
    const std::size_t at = out.find(heard);
    if (at == std::string::npos) return "<not in: " + out + ">";
    const Span span = inputSpanOf(replaced, at, heard.size());
    return written.substr(span.begin, span.length);
}

TEST(NormalizerSourceMap, EachHeardWordLeadsBackToWhatWasWritten) {
    const struct {
        const char* written;
        const char* heard;
        const char* writtenAs;
    } cases[] = {
        // A word of a replacement stands for all it replaced.
        {"Wir treffen uns am 12.03.2025 um neun.", "zw\xC3\xB6lften", "12.03.2025"},
        {"Wir treffen uns am 12.03.2025 um neun.", "M\xC3\xA4rz", "12.03.2025"},
        {"Beginn 14:30 Uhr, Ende offen.", "vierzehn", "14:30 Uhr"},
        {"Das kostet 5,50 \xE2\x82\xAC bzw. mehr.", "Euro", "5,50 \xE2\x82\xAC"},
        {"Das kostet 5,50 \xE2\x82\xAC bzw. mehr.", "beziehungsweise", "bzw."},
        // Copied text stands for itself, before, between and after replacements.
        {"Wir treffen uns am 12.03.2025 um neun.", "Wir", "Wir"},
        {"Wir treffen uns am 12.03.2025 um neun.", "neun", "neun"},
        {"Das kostet 5,50 \xE2\x82\xAC bzw. mehr.", "mehr.", "mehr."},
        {"\xC3\x9C" "ber 3 km, z. B. zu Fu\xC3\x9F.", "Fu\xC3\x9F", "Fu\xC3\x9F"},
        {"\xC3\x9C" "ber 3 km, z. B. zu Fu\xC3\x9F.", "Kilometer", "3 km"},
        // A stretch across a replacement and copied text takes in both whole.
        {"Am 12.03.2025 um neun.", "f\xC3\xBCnfundzwanzig um",
         "12.03.2025 um"},
        // Nothing replaced: the very same place.
        {"Ganz ohne Zahlen.", "ohne", "ohne"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(writtenAs(c.written, c.heard), c.writtenAs) << c.heard;
    }
}

TEST(NormalizerSourceMap, TheTracedOutputIsTheOutputAsEver) {
    for (const char* text :
         {"", "Am 19.12.2026 um 09:05 Uhr kostet es -3,5 % bzw. 2 Mio. \xE2\x82\xAC.",
          "Tel. 030 1234567, www.beispiel.de, \xC2\xA7 5, 1 1/2 Stunden, 9-17 Uhr."}) {
        SCOPED_TRACE(text);
        std::vector<Replaced> replaced;
        EXPECT_EQ(normalizeGerman(text, replaced), normalizeGerman(text));
        // In order, without overlaps, and each within the texts.
        const std::string out = normalizeGerman(text);
        for (std::size_t k = 0; k < replaced.size(); ++k) {
            const Replaced& r = replaced[k];
            EXPECT_LE(r.inputBegin, r.inputEnd);
            EXPECT_LE(r.outputBegin, r.outputEnd);
            EXPECT_LE(r.outputEnd, out.size());
            if (k > 0) {
                EXPECT_LE(replaced[k - 1].inputEnd, r.inputBegin);
                EXPECT_LE(replaced[k - 1].outputEnd, r.outputBegin);
            }
        }
    }
}

}  // namespace
}  // namespace vk::speechlib
