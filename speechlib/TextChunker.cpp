#include "speechlib/TextChunker.h"

#include <algorithm>

#include "platform/text/Win1252.h"
#include "speechlib/GermanNormalizer.h"

namespace vk::speechlib {

namespace {

// How far past the wanted size a better cut is looked for.
std::size_t searchReach(std::size_t target) {
    return target + std::max<std::size_t>(target / 2, 128);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void TextChunker::convert(std::size_t bytes) {
    const std::size_t from = window_.size();
    const std::string_view part = input_.substr(converted_, bytes);
    window_ += text::win1252ToUtf8(part);
    converted_ += part.size();
    // The length counts, not a terminating zero: a zero byte inside the text
    // would end the engine's reading, so it becomes a blank.
    std::replace(window_.begin() + static_cast<std::ptrdiff_t>(from), window_.end(), '\0', ' ');
}

TextChunker::Boundary TextChunker::boundaryAt(std::size_t cut) const {
    std::size_t i = cut;
    while (i > 0 && isBlank(window_[i - 1])) {
        if (window_[i - 1] == '\n' || window_[i - 1] == '\r') return Boundary::kSentence;
        --i;
    }
    if (i == 0) return Boundary::kWords;
    switch (window_[i - 1]) {
        case '.':
        case '!':
        case '?':
        case ':':
            return Boundary::kSentence;
        case ',':
        case ';':
        case ')':
        case '"':
            return Boundary::kClause;
        default:
            return Boundary::kWords;
    }
}

// The best cut the normaliser allows between the wanted size and a little
// beyond; empty when it allows none in the text converted so far.
std::optional<std::size_t> TextChunker::chooseCut() const {
    const bool all = converted_ == input_.size();
    // Cuts near the end of what is converted may only look safe.
    const std::size_t trusted = all ? window_.size() : window_.size() - kLookahead;
    std::optional<std::size_t> best;
    Boundary bestBoundary = Boundary::kWords;
    for (std::size_t cut = std::max(normalizerCutPoint(window_, target_), target_); cut <= trusted;
         cut = std::max(normalizerCutPoint(window_, cut + 1), cut + 1)) {
        if (cut >= window_.size()) return best ? best : std::optional(window_.size());
        const Boundary boundary = boundaryAt(cut);
        if (!best || boundary > bestBoundary) {
            best = cut;
            bestBoundary = boundary;
        }
        if (boundary == Boundary::kSentence || cut >= searchReach(target_)) break;
    }
    return best;
}

std::optional<TextChunk> TextChunker::next() {
    while (!done()) {
        const bool all = converted_ == input_.size();
        const std::size_t wanted = searchReach(target_) + kLookahead;
        if (!all && window_.size() < wanted) {
            convert(wanted - window_.size());
            continue;
        }
        std::size_t cut = window_.size();
        if (window_.size() > target_) {
            const auto chosen = chooseCut();
            if (!chosen) {
                // No cut allowed in what is converted: take in more text.
                convert(window_.size());
                continue;
            }
            cut = *chosen;
        }
        TextChunk chunk{normalizeGerman(std::string_view(window_).substr(0, cut)), false};
        chunk.pauseAfter = cut < window_.size() && boundaryAt(cut) != Boundary::kWords;
        window_.erase(0, cut);
        target_ = std::min(target_ * 4, kLargestChunk);
        if (!chunk.text.empty()) {
            if (done()) chunk.pauseAfter = false;
            return chunk;
        }
    }
    return std::nullopt;
}

}  // namespace vk::speechlib
