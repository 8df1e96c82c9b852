#include "speechlib/TextChunker.h"

#include <algorithm>

#include "platform/text/Win1252.h"
#include "speechlib/GermanNormalizer.h"

namespace vk::speechlib {

void TextChunker::convert(std::size_t bytes) {
    const std::size_t from = window_.size();
    const std::string_view part = input_.substr(converted_, bytes);
    window_ += text::win1252ToUtf8(part);
    converted_ += part.size();
    // The length counts, not a terminating zero: a zero byte inside the text
    // would end the engine's reading, so it becomes a blank.
    std::replace(window_.begin() + static_cast<std::ptrdiff_t>(from), window_.end(), '\0', ' ');
}

std::optional<std::string> TextChunker::next() {
    while (!done()) {
        const bool all = converted_ == input_.size();
        if (!all && window_.size() < target_ + kLookahead) {
            convert(target_ + kLookahead - window_.size());
            continue;
        }
        std::size_t cut = window_.size();
        if (window_.size() > target_) {
            cut = std::clamp<std::size_t>(normalizerCutPoint(window_, target_), target_,
                                          window_.size());
            if (!all && cut + kLookahead > window_.size()) {
                // No safe cut in what is converted: take in more text.
                convert(window_.size());
                continue;
            }
        }
        std::string chunk = normalizeGerman(std::string_view(window_).substr(0, cut));
        window_.erase(0, cut);
        target_ = std::min(target_ * 4, kLargestChunk);
        if (!chunk.empty()) return chunk;
    }
    return std::nullopt;
}

}  // namespace vk::speechlib
