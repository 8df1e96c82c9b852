#pragma once
// Cuts a Windows-1252 text into normalised UTF-8 chunks for the engine. Only as
// much of the text is converted as the next chunk needs, so a long text starts
// as fast as a short one. The first chunk is small, for a quick first sound;
// later ones grow, so that the engine seldom waits for the next. Cuts are made
// only where the normaliser allows them; among those, near the wanted size, a
// line break or punctuation is preferred to a blank between two words, since
// the engine ends every chunk as it ends a clause. Where the normaliser allows
// no cut for a long stretch (a run of digits, say), the chunk is cut at a
// blank, else between two characters: no chunk grows beyond kHardLimit, so
// memory and the time to first sound stay small whatever the text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "speechlib/GermanNormalizer.h"

namespace vk::speechlib {

struct TextChunk {
    std::string text;  // normalised UTF-8
    // The text goes on after a line break or punctuation: the engine pauses
    // there as within a text. Not so between two words, nor at the end.
    bool pauseAfter = false;

    // A sentence begins with it: it is the first, or the one before ended one.
    bool startsSentence = true;

    // Where it came from: the Windows-1252 input from `source` on, as UTF-8
    // before normalising, and what the normaliser replaced in it.
    std::size_t source = 0;
    std::string written;
    std::vector<Replaced> replaced;

    // The bytes of the Windows-1252 input that the stretch [begin, begin +
    // length) of `text` was made of (see inputSpanOf).
    Span sourceSpan(std::size_t begin, std::size_t length) const;
};

class TextChunker {
  public:
    // Where the first chunk should end, in UTF-8 bytes.
    static constexpr std::size_t kFirstChunk = 200;
    static constexpr std::size_t kLargestChunk = 64 * 1024;
    // Converted text kept beyond a cut, so that the normaliser never judges a
    // cut by a text that merely ends there because the rest is not converted.
    static constexpr std::size_t kLookahead = 1024;
    // The longest chunk, in UTF-8 bytes, and the most text converted ahead.
    static constexpr std::size_t kHardLimit = 2 * kLargestChunk;

    // `win1252` must outlive the chunker.
    explicit TextChunker(std::string_view win1252) : input_(win1252) {}

    // The next chunk; empty at the end of the text.
    std::optional<TextChunk> next();
    // True when next() has nothing more to give.
    bool done() const { return window_.empty() && converted_ == input_.size(); }
    // Bytes of the input converted so far.
    std::size_t converted() const { return converted_; }

  private:
    enum class Boundary { Words, Clause, Sentence };

    void convert(std::size_t bytes);
    std::optional<std::size_t> chooseCut() const;
    std::size_t forcedCut() const;
    Boundary boundaryAt(std::size_t cut) const;

    std::string_view input_;
    std::size_t converted_ = 0;
    std::string window_;         // converted, not yet handed out
    std::size_t windowFrom_ = 0;  // the input's byte that window_ begins with
    bool atSentence_ = true;      // the last cut ended a sentence
    std::size_t target_ = kFirstChunk;
};

}  // namespace vk::speechlib
