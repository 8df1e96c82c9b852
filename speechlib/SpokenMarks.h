#pragma once
// Which word and which sentence of the caller's text a stretch of audio is:
// the engine marks the words and sentences of each chunk it speaks (by
// character in the chunk's normalised text, at a sample), and these marks are
// turned into spans of the Windows-1252 text that PlaySpeech received, at a
// sample counted from the request's first one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "speechlib/TextChunker.h"

namespace vk::speechlib {

// As the engine tells it.
struct EngineMark {
    enum class Kind { Word, Sentence };
    Kind kind = Kind::Word;
    std::size_t character = 0;   // where it begins in the chunk's text, from 1
    std::size_t characters = 0;  // a word's length; a sentence's is not told
    std::uint64_t sample = 0;    // from the chunk's first sample
};

// In the caller's terms.
struct SpokenMark {
    enum class Kind { Word, Sentence };
    Kind kind = Kind::Word;
    std::size_t offset = 0;  // bytes of the caller's text
    std::size_t length = 0;
    std::uint64_t sample = 0;  // from the request's first sample
    bool operator==(const SpokenMark&) const = default;
};

class SpokenMarks {
  public:
    // A mark of a chunk whose first sample is `firstSample` of the request,
    // appended to `out` unless it leads nowhere. Words that are parts of one
    // replacement ("zwölften März ..." for "12.03.2025") give one mark. A
    // sentence runs to its full stop, question or exclamation mark, or line
    // break; one that a chunk goes on with is not marked again. Words are
    // marked in the order of the text, none twice. The marks of one chunk
    // come in the order of its text, and `chunk` lives while they come.
    void add(const TextChunk& chunk, const EngineMark& mark, std::uint64_t firstSample,
             std::vector<SpokenMark>& out);
    // All the marks of a chunk.
    void add(const TextChunk& chunk, std::span<const EngineMark> marks, std::uint64_t firstSample,
             std::vector<SpokenMark>& out);

  private:
    // Byte offsets of characters in UTF-8 text, asked for in rising order.
    class CharacterIndex {
      public:
        void reset(std::string_view text);
        // The byte where character `n` (from 0) begins; the text's size past its end.
        std::size_t byteOf(std::size_t n);

      private:
        std::string_view text_;
        std::size_t character_ = 0;
        std::size_t byte_ = 0;
    };

    // The chunk `index_` is of: where it came from and its text, since a new
    // chunk may take an old one's place in memory.
    std::size_t chunkSource_ = 0;
    std::string_view chunkText_;
    bool indexed_ = false;
    CharacterIndex index_;
    std::size_t wordsUpTo_ = 0;  // the end of the words marked so far, in the caller's text
};

}  // namespace vk::speechlib
