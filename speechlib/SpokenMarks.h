#pragma once
// Which word and which sentence of the caller's text a stretch of audio is:
// the engine marks the words and sentences of each chunk it speaks (by
// character in the chunk's normalised text, at a sample), and these marks are
// turned into spans of the Windows-1252 text that PlaySpeech received, at a
// sample counted from the request's first one.
#include <cstddef>
#include <cstdint>
#include <span>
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
    // The marks of a chunk whose first sample is `firstSample` of the request,
    // appended to `out` in the order they sound. Words that are parts of one
    // replacement ("zwölften März ..." for "12.03.2025") give one mark. A
    // sentence runs to the next one or to the chunk's end; one that a chunk
    // goes on with is not marked again. Words are marked in the order of the
    // text, none twice.
    void add(const TextChunk& chunk, std::span<const EngineMark> marks,
             std::uint64_t firstSample, std::vector<SpokenMark>& out);

  private:
    std::size_t wordsUpTo_ = 0;  // the end of the words marked so far, in the caller's text
};

}  // namespace vk::speechlib
