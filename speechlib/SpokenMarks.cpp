#include "speechlib/SpokenMarks.h"

#include <algorithm>

namespace vk::speechlib {

namespace {

// Byte offsets of characters in UTF-8 text, asked for in rising order.
class CharacterIndex {
  public:
    explicit CharacterIndex(std::string_view text) : text_(text) {}
    // The byte where character `n` (from 0) begins; the text's size past its end.
    std::size_t byteOf(std::size_t n) {
        if (n < character_) character_ = byte_ = 0;  // asked out of order: from the start
        while (character_ < n && byte_ < text_.size()) {
            ++byte_;
            while (byte_ < text_.size() && (static_cast<unsigned char>(text_[byte_]) & 0xC0) == 0x80)
                ++byte_;
            ++character_;
        }
        return byte_;
    }

  private:
    std::string_view text_;
    std::size_t character_ = 0;
    std::size_t byte_ = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void SpokenMarks::add(const TextChunk& chunk, std::span<const EngineMark> marks,
                      std::uint64_t firstSample, std::vector<SpokenMark>& out) {
    const std::string_view text = chunk.text;
    CharacterIndex index(text);
    CharacterIndex ends(text);  // of sentences: ahead of the marks, in rising order too
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const EngineMark& mark = marks[k];
        if (mark.character == 0) continue;
        const std::size_t begin = index.byteOf(mark.character - 1);
        if (begin >= text.size()) continue;
        std::size_t end = 0;
        if (mark.kind == EngineMark::Kind::Word) {
            end = index.byteOf(mark.character - 1 + mark.characters);
        } else {
            // A sentence that the chunk goes on with from the one before is
            // marked there already.
            if (begin == 0 && !chunk.startsSentence) continue;
            end = text.size();
            for (std::size_t j = k + 1; j < marks.size(); ++j) {
                if (marks[j].kind != EngineMark::Kind::Sentence || marks[j].character == 0) continue;
                end = std::max(begin, ends.byteOf(marks[j].character - 1));
                break;
            }
            while (end > begin && isBlank(text[end - 1])) --end;
        }
        if (end <= begin) continue;
        const Span span = chunk.sourceSpan(begin, end - begin);
        if (span.length == 0) continue;
        if (mark.kind == EngineMark::Kind::Word) {
            // The engine marks the parts of a long number apart, overlapping
            // ("56." as "56" and "6."); a replacement's words all lead to
            // what it replaced. Either way: the word marked already.
            const std::size_t end = span.begin + span.length;
            if (span.begin < wordsUpTo_) {
                wordsUpTo_ = std::max(wordsUpTo_, end);
                continue;
            }
            wordsUpTo_ = end;
        }
        out.push_back({mark.kind == EngineMark::Kind::Word ? SpokenMark::Kind::Word
                                                           : SpokenMark::Kind::Sentence,
                       span.begin, span.length, firstSample + mark.sample});
    }
}

}  // namespace vk::speechlib
