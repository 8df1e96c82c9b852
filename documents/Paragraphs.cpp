#include "documents/Paragraphs.h"

#include <array>

namespace vk::documents {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Lower case letters of ASCII and Latin-1 (UTF-8): ä ö ü ß and their kin.
bool StartsLowercase(std::string_view s) {
    if (s.empty()) return false;
    const auto c = static_cast<unsigned char>(s[0]);
    if (c >= 'a' && c <= 'z') return true;
    if (c == 0xC3 && s.size() > 1) {
        const auto d = static_cast<unsigned char>(s[1]);
        return d >= 0x9F && d != 0xB7;
    }
    return false;
}

bool IsLetterAt(std::string_view s, std::size_t end) {
    // The character that ends at `end` (exclusive): ASCII or a two-byte letter.
    if (end == 0) return false;
    const auto c = static_cast<unsigned char>(s[end - 1]);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return c >= 0x80 && c <= 0xBF && end >= 2 && static_cast<unsigned char>(s[end - 2]) == 0xC3;
}

// Words after which a hyphen stands for a word left out: "Ein- und Ausgang".
bool IsConjunction(std::string_view after) {
    static constexpr std::array<std::string_view, 8> words = {
        "und", "oder", "bis", "sowie", "bzw.", "beziehungsweise", "als", "wie"};
    for (std::string_view word : words) {
        if (after.starts_with(word) && (after.size() == word.size() ||
                                        IsSpace(after[word.size()]) || after[word.size()] == ',')) {
            return true;
        }
    }
    return false;
}

constexpr std::string_view kSoftHyphen = "\xC2\xAD";

}  // namespace

std::string JoinLines(std::string_view before, std::string_view after) {
    before = Trimmed(before);
    after = Trimmed(after);
    std::string out(before);
    if (before.empty() || after.empty()) return out += after;
    if (before.ends_with(kSoftHyphen)) {
        out.resize(out.size() - kSoftHyphen.size());
        return out += after;
    }
    // A hyphen after a letter or digit: the word goes on in the next line.
    if (before.size() > 1 && before.ends_with('-') && !IsSpace(before[before.size() - 2])) {
        if (IsConjunction(after)) return out + ' ' + std::string(after);
        if (IsLetterAt(before, before.size() - 1) && StartsLowercase(after)) out.pop_back();
        return out += after;
    }
    out += ' ';
    return out += after;
}

void Paragraphs::AddLine(std::string_view line) {
    line = Trimmed(line);
    if (line.empty()) return;
    if (!open_) {
        text_ += line;
        open_ = true;
        return;
    }
    // Only the last word of the paragraph so far can change in the join.
    std::size_t wordStart = text_.find_last_of(" \n");
    wordStart = wordStart == std::string::npos ? 0 : wordStart + 1;
    const std::string joined = JoinLines(std::string_view(text_).substr(wordStart), line);
    text_.resize(wordStart);
    text_ += joined;
}

void Paragraphs::EndParagraph() {
    if (open_) text_ += '\n';
    open_ = false;
}

}  // namespace vk::documents
