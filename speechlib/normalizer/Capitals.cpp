#include "speechlib/normalizer/Capitals.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "speechlib/normalizer/RomanNumerals.h"

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/CapitalWords.inc"

constexpr std::size_t kBlock = 16;
constexpr std::size_t kLongestWord = 64;

// Where each block of the list begins; made once, on first use.
const std::vector<std::uint32_t>& blockStarts() {
    static const std::vector<std::uint32_t> starts = [] {
        std::vector<std::uint32_t> v;
        v.reserve(kCapitalWordCount / kBlock + 1);
        const Text list(kCapitalWords, sizeof kCapitalWords - 1);
        std::size_t line = 0;
        for (std::size_t p = 0; p < list.size(); ++line) {
            if (line % kBlock == 0) v.push_back(static_cast<std::uint32_t>(p));
            p = list.find('\n', p);
            p = p == Text::npos ? list.size() : p + 1;
        }
        return v;
    }();
    return starts;
}

bool isMark(char c) { return c == '*' || c == '+' || c == '!'; }

// The word of a block's first line, without its mark.
Text headWord(std::uint32_t start) {
    const char* p = kCapitalWords + start + 1;
    std::size_t n = 0;
    while (p[n] != '\n' && !isMark(p[n])) ++n;
    return Text(p, n);
}

ListedAs markOf(char c) {
    switch (c) {
        case '*': return ListedAs::Capital;
        case '+': return ListedAs::Both;
        case '!': return ListedAs::Initialism;
        default: return ListedAs::Small;
    }
}

// --- Letters in capitals -----------------------------------------------------------------

// The capital at i and its length, for ASCII and the umlauts; 0 for anything else.
std::size_t capitalLength(Text s, std::size_t i) {
    if (i >= s.size()) return 0;
    if (isAsciiUpper(s[i])) return 1;
    if (s[i] == '\xC3' && i + 1 < s.size() &&
        (s[i + 1] == '\x84' || s[i + 1] == '\x96' || s[i + 1] == '\x9C'))
        return 2;
    return 0;
}

// The letters from i are all capitals up to the end of the word: that end, and their
// number; 0 when a small letter or another letter is among them.
std::size_t capitalsEnd(Text s, std::size_t i, std::size_t& letters) {
    letters = 0;
    std::size_t p = i;
    while (const std::size_t n = capitalLength(s, p)) {
        p += n;
        ++letters;
    }
    return letterAt(s, p) ? 0 : p;
}

// The word in small letters: "ÄRGER" -> "ärger".
void appendSmall(std::string& out, Text word) {
    for (std::size_t k = 0; k < word.size(); ++k) {
        const char c = word[k];
        if (c == '\xC3' && k + 1 < word.size()) {
            out += c;
            out += static_cast<char>(word[++k] | 0x20);
        } else {
            out += isAsciiUpper(c) ? static_cast<char>(c | 0x20) : c;
        }
    }
}

// The first letter of the small word at `from` in out to a capital.
void capitalizeAt(std::string& out, std::size_t from) {
    if (from >= out.size()) return;
    if (out[from] == '\xC3' && from + 1 < out.size()) {
        out[from + 1] = static_cast<char>(out[from + 1] & ~0x20);
    } else if (out[from] >= 'a' && out[from] <= 'z') {
        out[from] = static_cast<char>(out[from] & ~0x20);
    }
}

bool sentenceStartsAt(Text s, std::size_t i) {
    const std::size_t p = skipBlanksBack(s, i);
    if (p == 0) return true;
    const char c = s[p - 1];
    return isLineBreak(c) || c == '.' || c == '!' || c == '?';
}

// --- Said as a word ----------------------------------------------------------------------

bool isVowel(Text w, std::size_t k) {
    const char c = w[k];
    if (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y') return true;
    return c == '\xC3' && k + 1 < w.size() &&
           (w[k + 1] == '\xA4' || w[k + 1] == '\xB6' || w[k + 1] == '\xBC');
}

// How a German word may begin: one consonant or one of these.
constexpr auto kOnsets = std::to_array<Text>({
    "bl", "br",  "ch",  "dr", "fl",  "fr",   "gl",   "gn",   "gr",   "kl",   "kn", "kr", "pf", "ph",
    "pl", "pr",  "qu",  "sc", "sch", "schl", "schm", "schn", "schr", "schw", "sk", "sl", "sm", "sn",
    "sp", "spl", "spr", "st", "str", "sw",   "th",   "tr",   "ts",   "tsch", "wr", "zw",
});

// How a German word may end: one consonant or one of these.
constexpr auto kCodas = std::to_array<Text>({
    "ch",  "ck", "ff", "ll", "mm", "nn",  "ss",  "tt",  "ng",  "nk",  "nd",   "nt",  "ns",  "nz",
    "lt",  "ld", "lb", "lf", "lk", "lm",  "ls",  "lz",  "rb",  "rd",  "rf",   "rg",  "rk",  "rl",
    "rm",  "rn", "rs", "rt", "rz", "st",  "ft",  "pf",  "ps",  "ts",  "tz",   "sch", "cht", "chs",
    "mt",  "mp", "ht", "kt", "gt", "bt",  "pt",  "nf",  "rch", "lch", "nst",  "rst", "ngs", "nkt",
    "mpf", "xt", "rp", "rr", "pp", "rks", "nks", "lks", "mps", "rps", "tsch", "nds", "rds", "lds",
});

// A letter three times in a row: a word drawn out ("AAARGH", "SEEEHR"), said as a word.
bool drawnOut(Text w) {
    for (std::size_t k = 2; k < w.size(); ++k)
        if (w[k] == w[k - 1] && w[k] == w[k - 2]) return true;
    return false;
}

// A word in small letters the engine takes for one it can say, but whose vowels or
// consonants no German word has ("uuid": "uu"; "ieee": vowels alone). The engine judges by
// how a word begins, so only words that begin well are looked at. Of an initialism the word
// list knows only the consonants count: some are said as words with odd vowels ("ASCII").
bool beginsWellEndsBadly(Text w, bool listed) {
    std::size_t k = 0;
    while (k < w.size() && !isVowel(w, k)) ++k;
    if (k == w.size()) return false;
    if (k > 1 && !oneOf(w.substr(0, k), kOnsets)) return false;  // the engine spells it
    if (k == 0 && w.find_first_not_of("aeiouy") == Text::npos)
        return !listed && w.find_first_not_of(w[0]) != Text::npos;  // "ieee", not "aaaa"
    if (drawnOut(w)) return false;
    bool bad = false;
    std::size_t vowels = 0;
    std::size_t consonants = 0;
    for (; k < w.size(); ++k) {
        if (isVowel(w, k)) {
            consonants = 0;
            if (w[k] == '\xC3') ++k;
            ++vowels;
            const char c = w[k];
            if (!listed && vowels >= 2 && (c == 'u' || c == 'i' || c == 'y') && w[k - 1] == c)
                bad = true;
            if (!listed && vowels >= 4) bad = true;
        } else {
            vowels = 0;
            if (++consonants > 4) bad = true;
        }
    }
    if (consonants > 1 && !oneOf(w.substr(w.size() - consonants), kCodas)) bad = true;
    return bad;
}

// A short word in small letters with a vowel but consonants no German word begins or ends
// with ("usb", "cdu", "edv"; not "ufo", "dax"). One without a vowel ("pc", "lkw") the engine
// spells in any clause.
bool unsayableShort(Text w) {
    std::size_t onset = 0;
    while (onset < w.size() && !isVowel(w, onset)) ++onset;
    if (onset == w.size()) return false;
    if (onset > 1 && !oneOf(w.substr(0, onset), kOnsets)) return true;
    std::size_t coda = 0;
    while (coda < w.size() && !isVowel(w, w.size() - 1 - coda) &&
           static_cast<unsigned char>(w[w.size() - 1 - coda]) < 0x80)
        ++coda;
    return coda > 1 && !oneOf(w.substr(w.size() - coda), kCodas);
}

bool hasSs(Text w) { return w.find("ss") != Text::npos; }

}  // namespace

ListedAs germanWord(Text word) {
    if (word.empty() || word.size() > kLongestWord) return ListedAs::Absent;
    const std::vector<std::uint32_t>& starts = blockStarts();
    // The last block whose first word is not after `word`.
    auto block = std::upper_bound(starts.begin(), starts.end(), word,
                                  [](Text w, std::uint32_t start) { return w < headWord(start); });
    if (block == starts.begin()) return ListedAs::Absent;
    --block;
    const char* p = kCapitalWords + *block;
    const char* const end = block + 1 == starts.end() ? kCapitalWords + sizeof kCapitalWords - 1
                                                      : kCapitalWords + *(block + 1);
    char current[kLongestWord + 48];
    std::size_t size = 0;
    while (p < end) {
        size = std::min<std::size_t>(static_cast<unsigned char>(*p++) - '0', size);
        char mark = 0;
        while (p < end && *p != '\n') {
            if (isMark(*p)) {
                mark = *p;
            } else if (size < sizeof current) {
                current[size++] = *p;
            }
            ++p;
        }
        ++p;
        const Text w(current, size);
        if (w == word) return markOf(mark);
        if (w > word) break;
    }
    return ListedAs::Absent;
}

std::size_t tryCapitals(Text s, std::size_t i, std::string& out) {
    // Tried at every word: most fail at their first two letters.
    const std::size_t first = capitalLength(s, i);
    if (first == 0 || capitalLength(s, i + first) == 0) return 0;
    std::size_t letters = 0;
    const std::size_t end = capitalsEnd(s, i, letters);
    if (end == 0 || letters < 2 || end - i > kLongestWord || wordCharAt(s, end)) return 0;
    // Inside an address, a file or a name glued to signs: "#Debian.DE", "/USR", "%DATUM%".
    constexpr Text kGlue = "./@\\_#$&%{}<>=";
    if (i > 0 && kGlue.find(s[i - 1]) != Text::npos) return 0;
    if (end < s.size() && kGlue.substr(1).find(s[end]) != Text::npos) return 0;
    if (end + 1 < s.size() && s[end] == '.' && letterAt(s, end + 1)) return 0;
    const Text word = s.substr(i, end - i);
    const bool roman = romanValue(word) != 0;
    if (roman && letters <= 2) return 0;

    std::string small;
    appendSmall(small, word);
    ListedAs listed = germanWord(small);
    if (listed == ListedAs::Absent && hasSs(small)) {
        // Capitals have no "ß": "DRAUSSEN" is "draußen".
        for (std::size_t at = small.find("ss"); at != Text::npos && listed == ListedAs::Absent;
             at = small.find("ss", at + 1)) {
            std::string sharp = small;
            sharp.replace(at, 2, "\xC3\x9F");
            if ((listed = germanWord(sharp)) != ListedAs::Absent) small = sharp;
        }
    }
    if (listed != ListedAs::Absent && listed != ListedAs::Initialism) {
        const std::size_t from = out.size();
        out += small;
        if (listed == ListedAs::Capital || sentenceStartsAt(s, i)) capitalizeAt(out, from);
        return end;
    }
    if (roman) return 0;
    if (letters < 4 ? !unsayableShort(small)
                    : !beginsWellEndsBadly(small, listed == ListedAs::Initialism))
        return 0;
    // "U.U.I.D": the engine spells it so in any clause as it spells "USB" among small
    // words; in a clause of mostly capitals it reads "USB" as a word ("EDV und IBM").
    for (std::size_t k = 0; k < word.size(); k += capitalLength(word, k)) {
        if (k > 0) out += '.';
        out.append(word.substr(k, capitalLength(word, k)));
    }
    return end;
}

bool capitalsAhead(Text s, std::size_t i) {
    for (int words = 0; words < 3 && letterAt(s, i); ++words) {
        const std::size_t end = letterWordEnd(s, i);
        std::size_t letters = 0;
        const std::size_t capitals = capitalsEnd(s, i, letters);
        if (capitals == end && letters >= 1) return true;
        const std::size_t next = skipBlanks(s, end);
        if (next == end) return false;
        i = next;
    }
    return false;
}

}  // namespace vk::speechlib::normalizer
