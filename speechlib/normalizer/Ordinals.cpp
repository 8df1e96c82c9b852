#include "speechlib/normalizer/Ordinals.h"

#include <array>

#include "speechlib/normalizer/Dates.h"
#include "speechlib/normalizer/NumberWords.h"

namespace vk::speechlib::normalizer {
namespace {

struct OrdinalEnding {
    Text word;
    Text ending;
};

#include "speechlib/normalizer/OrdinalWords.inc"

}  // namespace

Text articleEnding(Text word) {
    for (const OrdinalEnding& e : kOrdinalEndings)
        if (e.word == word) return e.ending;
    return {};
}

Text dateEnding(Text word) {
    if (oneOf(word, kDatePrepositions)) return "en";
    return articleEnding(word);
}

std::size_t tryCountOrdinal(Text s, std::size_t i, std::string& out) {
    const std::size_t end = digitsEnd(s, i);
    if (end - i > 3 || end >= s.size() || s[end] != '.' || s[i] == '0') return 0;
    const std::size_t next = skipBlanks(s, end + 1);
    std::size_t monthEnd = 0;
    if (next == end + 1 || !upperAt(s, next) || monthAt(s, next, &monthEnd, true)) return 0;
    const Word before = wordBefore(s, i);
    Text ending = articleEnding(before.view());
    if (ending.empty()) {
        const std::size_t wordEnd = letterWordEnd(s, next);
        if (oneOf(s.substr(next, wordEnd - next), kSentenceStarters)) return 0;
        const std::size_t p = skipBlanksBack(s, i);
        if (before.size != 0) {
            // The word before is written as it stands: a capital marks a noun ("Zimmer").
            if (upperAt(s, p - before.size)) return 0;
        } else if (p > 0 && (letterBefore(s, p) ||
                             std::string_view(".:").find(s[p - 1]) != std::string_view::npos)) {
            // A word too long to know, or a sentence before it ("Es kam. 3. Platz"). Not "!"
            // or "?": a cut may follow them, and the part after must read the same.
            return 0;
        }
        ending = "er";
    }
    appendOrdinal(out, digitValue(s, i, end), ending);
    return end + 1;
}

}  // namespace vk::speechlib::normalizer
