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

// Characters of UTF-8 text: one for each byte of the Windows-1252 it was made of.
std::size_t characters(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

Span TextChunk::sourceSpan(std::size_t begin, std::size_t length) const {
    const Span utf8 = inputSpanOf(replaced, begin, length);
    const std::string_view before = std::string_view(written).substr(0, utf8.begin);
    const std::string_view inside = std::string_view(written).substr(before.size(), utf8.length);
    return {source + characters(before), characters(inside)};
}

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
        if (window_[i - 1] == '\n' || window_[i - 1] == '\r') return Boundary::Sentence;
        --i;
    }
    if (i == 0) return Boundary::Words;
    switch (window_[i - 1]) {
        case '.':
        case '!':
        case '?':
        case ':': return Boundary::Sentence;
        case ',':
        case ';':
        case ')':
        case '"': return Boundary::Clause;
        default: return Boundary::Words;
    }
}

// The best cut the normaliser allows between the wanted size and a little
// beyond; empty when it allows none in the text converted so far.
std::optional<std::size_t> TextChunker::chooseCut() const {
    const bool all = converted_ == input_.size();
    // Cuts near the end of what is converted may only look safe.
    const std::size_t trusted = all ? window_.size() : window_.size() - kLookahead;
    std::optional<std::size_t> best;
    Boundary bestBoundary = Boundary::Words;
    for (std::size_t cut = std::max(normalizerCutPoint(window_, target_), target_); cut <= trusted;
         cut = std::max(normalizerCutPoint(window_, cut + 1), cut + 1)) {
        if (cut >= window_.size()) return best ? best : std::optional(window_.size());
        const Boundary boundary = boundaryAt(cut);
        if (!best || boundary > bestBoundary) {
            best = cut;
            bestBoundary = boundary;
        }
        if (boundary == Boundary::Sentence || cut >= searchReach(target_)) break;
    }
    return best;
}

// Where a chunk ends that the normaliser allows no cut in: after the last
// blank within the limit, else at the limit, on a character's first byte.
std::size_t TextChunker::forcedCut() const {
    const std::size_t limit = std::min(window_.size(), kHardLimit);
    if (limit == window_.size()) return limit;
    for (std::size_t i = limit; i > 0; --i)
        if (isBlank(window_[i - 1])) return i;
    std::size_t cut = limit;
    while (cut > 1 && (static_cast<unsigned char>(window_[cut]) & 0xC0) == 0x80) --cut;
    return cut;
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
            if (chosen) {
                cut = *chosen;
            } else if (!all && window_.size() < kHardLimit + kLookahead) {
                // No cut allowed in what is converted: take in more text.
                convert(std::min(window_.size(), kHardLimit + kLookahead - window_.size()));
                continue;
            } else {
                cut = forcedCut();
            }
            if (cut > kHardLimit) cut = forcedCut();
        }
        TextChunk chunk;
        chunk.written = window_.substr(0, cut);
        chunk.text = normalizeGerman(chunk.written, chunk.replaced);
        chunk.source = windowFrom_;
        chunk.startsSentence = atSentence_;
        const Boundary boundary = cut < window_.size() ? boundaryAt(cut) : Boundary::Sentence;
        chunk.pauseAfter = cut < window_.size() && boundary != Boundary::Words;
        window_.erase(0, cut);
        windowFrom_ += characters(chunk.written);
        atSentence_ = boundary == Boundary::Sentence;
        target_ = std::min(target_ * 4, kLargestChunk);
        if (!chunk.text.empty()) {
            if (done()) chunk.pauseAfter = false;
            return chunk;
        }
    }
    return std::nullopt;
}

}  // namespace vk::speechlib
