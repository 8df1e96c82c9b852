#pragma once
// Cuts a Windows-1252 text into normalised UTF-8 chunks for the engine. Only as
// much of the text is converted as the next chunk needs, so a long text starts
// as fast as a short one. The first chunk is small, for a quick first sound;
// later ones grow, so that the engine seldom waits for the next.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vk::speechlib {

class TextChunker {
  public:
    // Where the first chunk should end, in UTF-8 bytes; the normaliser chooses
    // the exact cut at or after it.
    static constexpr std::size_t kFirstChunk = 200;
    static constexpr std::size_t kLargestChunk = 64 * 1024;
    // Converted text kept beyond a cut, so that the normaliser never judges a
    // cut by a text that merely ends there because the rest is not converted.
    static constexpr std::size_t kLookahead = 1024;

    // `win1252` must outlive the chunker.
    explicit TextChunker(std::string_view win1252) : input_(win1252) {}

    // The next chunk, normalised; empty at the end of the text.
    std::optional<std::string> next();
    // True when next() has nothing more to give.
    bool done() const { return window_.empty() && converted_ == input_.size(); }
    // Bytes of the input converted so far.
    std::size_t converted() const { return converted_; }

  private:
    void convert(std::size_t bytes);

    std::string_view input_;
    std::size_t converted_ = 0;
    std::string window_;  // converted, not yet handed out
    std::size_t target_ = kFirstChunk;
};

}  // namespace vk::speechlib
