#include "speechlib/normalizer/NounGenders.h"

#include <array>
#include <string_view>

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/NounGenders.inc"

// Its size known without a loop over 300 kB at compile time.
constexpr std::string_view kNounGenders(kNounGenderLines, sizeof kNounGenderLines - 1);

constexpr std::size_t kLongestNoun = 48;
constexpr std::size_t kShortestEnding = 3;  // letters, as in NounGenders.py

// The gender letter of `word` in the table, or 0. The table is sorted lines "word g": a
// binary search over its bytes, each probe moved back to the start of its line.
char tableGender(std::string_view word) {
    std::size_t low = 0;
    std::size_t high = kNounGenders.size();
    while (low < high) {
        std::size_t mid = low + (high - low) / 2;
        while (mid > low && kNounGenders[mid - 1] != '\n') --mid;
        const std::size_t space = kNounGenders.find(' ', mid);
        const std::size_t lineEnd = kNounGenders.find('\n', space);
        const std::string_view entry = kNounGenders.substr(mid, space - mid);
        if (entry == word) return kNounGenders[space + 1];
        if (entry < word) {
            low = lineEnd + 1;
        } else {
            high = mid;
        }
    }
    return 0;
}

struct SuffixGender {
    std::string_view suffix;
    char gender;
};

// As the rules of NounGenders.py.
constexpr auto kSuffixes = std::to_array<SuffixGender>({
    {"ung", 'f'},
    {"heit", 'f'},
    {"keit", 'f'},
    {"schaft", 'f'},
    {"tion", 'f'},
    {"t\u00E4t", 'f'},
    {"chen", 'n'},
    {"lein", 'n'},
    {"ismus", 'm'},
    {"ling", 'm'},
});

std::optional<Gender> fromLetter(char letter) {
    switch (letter) {
        case 'm': return Gender::Masculine;
        case 'f': return Gender::Feminine;
        case 'n': return Gender::Neuter;
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<Gender> nounGender(Text noun) {
    if (noun.size() < kShortestEnding || noun.size() > kLongestNoun) return std::nullopt;
    // In small letters, as the table has them: ASCII and the capital umlauts.
    std::array<char, kLongestNoun> lower{};
    for (std::size_t k = 0; k < noun.size(); ++k) {
        const char c = noun[k];
        lower[k] = isAsciiUpper(c) ? static_cast<char>(c | 0x20) : c;
        if (k > 0 && noun[k - 1] == '\xC3' && (c == '\x84' || c == '\x96' || c == '\x9C'))
            lower[k] = static_cast<char>(c + 0x20);
    }
    const std::string_view word(lower.data(), noun.size());
    // Each ending from the longest, starting at a character (not inside a UTF-8 sequence).
    std::size_t letters = 0;
    for (std::size_t k = word.size(); k > 0; --k)
        if ((static_cast<unsigned char>(word[k - 1]) & 0xC0) != 0x80) ++letters;
    for (std::size_t k = 0; k < word.size() && letters >= kShortestEnding; ++k) {
        if ((static_cast<unsigned char>(word[k]) & 0xC0) == 0x80) continue;
        if (const char gender = tableGender(word.substr(k))) return fromLetter(gender);
        --letters;
    }
    for (const SuffixGender& s : kSuffixes)
        if (word.size() > s.suffix.size() && word.ends_with(s.suffix)) return fromLetter(s.gender);
    return std::nullopt;
}

}  // namespace vk::speechlib::normalizer
