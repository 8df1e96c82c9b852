#include "speechlib/SpokenMarks.h"

#include <algorithm>

namespace vk::speechlib {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the sentence that begins at `begin` ends: after its full stop,
// question or exclamation mark (before a blank or the end), or at a line
// break; else at the text's end. Trailing blanks are not part of it.
std::size_t sentenceEnd(std::string_view text, std::size_t begin) {
    std::size_t end = text.size();
    for (std::size_t i = begin; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            end = i;
            break;
        }
        if ((c == '.' || c == '!' || c == '?') && (i + 1 == text.size() || isBlank(text[i + 1]))) {
            end = i + 1;
            break;
        }
    }
    while (end > begin && isBlank(text[end - 1])) --end;
    return end;
}

}  // namespace

void SpokenMarks::CharacterIndex::reset(std::string_view text) {
    text_ = text;
    character_ = byte_ = 0;
}

std::size_t SpokenMarks::CharacterIndex::byteOf(std::size_t n) {
    if (n < character_) character_ = byte_ = 0;  // asked out of order: from the start
    while (character_ < n && byte_ < text_.size()) {
        ++byte_;
        while (byte_ < text_.size() && (static_cast<unsigned char>(text_[byte_]) & 0xC0) == 0x80)
            ++byte_;
        ++character_;
    }
    return byte_;
}

void SpokenMarks::add(const TextChunk& chunk, const EngineMark& mark, std::uint64_t firstSample,
                      std::vector<SpokenMark>& out) {
    const std::string_view chunkText = chunk.text;
    if (!indexed_ || chunkSource_ != chunk.source || chunkText_.data() != chunkText.data() ||
        chunkText_.size() != chunkText.size()) {
        indexed_ = true;
        chunkSource_ = chunk.source;
        chunkText_ = chunkText;
        index_.reset(chunkText);
    }
    const std::string_view text = chunk.text;
    if (mark.character == 0) return;
    const std::size_t begin = index_.byteOf(mark.character - 1);
    if (begin >= text.size()) return;
    std::size_t end = 0;
    if (mark.kind == EngineMark::Kind::Word) {
        end = index_.byteOf(mark.character - 1 + mark.characters);
    } else {
        // A sentence that the chunk goes on with from the one before is
        // marked there already.
        if (begin == 0 && !chunk.startsSentence) return;
        end = sentenceEnd(text, begin);
    }
    if (end <= begin) return;
    const Span span = chunk.sourceSpan(begin, end - begin);
    if (span.length == 0) return;
    if (mark.kind == EngineMark::Kind::Word) {
        // The engine marks the parts of a long number apart, overlapping
        // ("56." as "56" and "6."); a replacement's words all lead to what it
        // replaced. Either way: the word marked already.
        const std::size_t spanEnd = span.begin + span.length;
        if (span.begin < wordsUpTo_) {
            wordsUpTo_ = std::max(wordsUpTo_, spanEnd);
            return;
        }
        wordsUpTo_ = spanEnd;
    }
    out.push_back({mark.kind == EngineMark::Kind::Word ? SpokenMark::Kind::Word
                                                       : SpokenMark::Kind::Sentence,
                   span.begin, span.length, firstSample + mark.sample});
}

void SpokenMarks::add(const TextChunk& chunk, std::span<const EngineMark> marks,
                      std::uint64_t firstSample, std::vector<SpokenMark>& out) {
    for (const EngineMark& mark : marks) add(chunk, mark, firstSample, out);
}

}  // namespace vk::speechlib
