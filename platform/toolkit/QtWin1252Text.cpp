/*
 * Keeps a document's text as Windows-1252 bytes, each line break taking two, and converts between
 * document positions and byte offsets. The bytes are made on the first request. While every
 * character maps exactly, edits are patched in and offsets follow from line numbers alone;
 * otherwise an edit only marks the bytes stale, and conversions walk the text from remembered
 * places. Each conversion calls text() first, since that settles which of the two ways applies.
 */
#include "platform/toolkit/QtWin1252Text.h"

#include <algorithm>

#include "platform/text/TextBuffer.h"
#include "platform/toolkit/QtText.h"

namespace vk::toolkit::qt {
namespace {

// Bounds the walk of a lookup to roughly this many UTF-16 units, at the price of one kept pair per
// stretch.
constexpr qsizetype kPlaceEvery = 1024;

// A character as the conversion takes it: a line break, a pair of
// surrogates, a letter with the combining marks after it. Its length and
// the bytes it becomes in text().
std::pair<qsizetype, std::size_t> unitAt(const QString& text, qsizetype pos, std::string& scratch) {
    const qsizetype size = text.size();
    if (text[pos] == u'\n') return {1, 2};
    qsizetype end = pos + 1;
    if (text[pos].isHighSurrogate() && end < size && text[end].isLowSurrogate()) ++end;
    while (end < size && text[end].isMark()) ++end;
    scratch.clear();
    if (end == pos + 1 && appendWin1252Exactly(QStringView(text).mid(pos, 1), scratch))
        return {1, 1};
    // Measured with the conversion text() itself falls back on, so the sums agree with its bytes.
    return {end - pos, toWin1252Lines(text.mid(pos, end - pos)).size()};
}

}  // namespace

// One converter per document, found again among its children. The document owns it, so the
// reference lasts as long as the document does.
Win1252Text& Win1252Text::of(TextDocument& document) {
    if (auto* kept = document.findChild<Win1252Text*>(QString(), Qt::FindDirectChildrenOnly))
        return *kept;
    return *new Win1252Text(document);
}

Win1252Text::Win1252Text(TextDocument& document) : QObject(&document), document_(document) {
    connect(&document, &TextDocument::changed, this, &Win1252Text::follow);
}

const std::string& Win1252Text::text() const {
    if (!valid_) {
        const QString& text = document_.text();
        // Room for the exact case: "a\nb" has 3 units on 2 lines, giving 5 for the 4 bytes needed.
        vk::text::clearForReuse(bytes_,
                                static_cast<std::size_t>(text.size() + document_.lineCount()));
        exact_ = appendWin1252Exactly(text, bytes_);
        // Replaces whatever the failed exact attempt had already appended.
        if (!exact_) bytes_ = toWin1252Lines(text);
        places_.clear();
        valid_ = true;
    }
    return bytes_;
}

void Win1252Text::follow(const TextChange& change) {
    places_.clear();
    // Patching relies on the old bytes being current and exact; without that, the offsets below
    // would point at the wrong bytes.
    if (change.whole || !valid_ || !exact_) {
        valid_ = false;
        return;
    }
    // A position on line k stands k bytes further on: each break before it
    // is two bytes there.
    const auto from = static_cast<std::size_t>(change.pos + change.firstLine);
    const auto to =
        static_cast<std::size_t>(change.pos + change.removedLength + change.oldLastLine);
    std::string bytes;
    if (appendWin1252Exactly(QStringView(document_.text()).mid(change.pos, change.insertedLength),
                             bytes))
        bytes_.replace(from, to - from, bytes);
    else
        valid_ = false;
}

qsizetype Win1252Text::lineAtByte(std::size_t byte) const {
    // The last line whose start, in bytes (each break before it two), is at or before it.
    qsizetype low = 0, high = document_.lineCount() - 1;
    while (low < high) {
        // Rounded up: with low 0 and high 1, a mid of 0 could leave low unchanged and never end
        // the loop.
        const qsizetype mid = low + (high - low + 1) / 2;
        if (static_cast<std::size_t>(document_.lineStart(mid) + mid) <= byte)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

std::size_t Win1252Text::byteOf(qsizetype position) const {
    text();
    position = std::clamp<qsizetype>(position, 0, document_.size());
    if (exact_) return static_cast<std::size_t>(position + document_.lineOf(position));
    keepPlaces();
    auto place = std::partition_point(places_.begin(), places_.end(),
                                      [&](const auto& p) { return p.first <= position; });
    // There is always a previous place, as the list starts with position 0 at byte 0.
    qsizetype pos = std::prev(place)->first;
    std::size_t byte = std::prev(place)->second;
    std::string scratch;
    while (pos < position) {
        const auto [length, bytes] = unitAt(document_.text(), pos, scratch);
        // A position inside a unit, such as between a letter and its mark, gives the byte where
        // the unit starts.
        if (pos + length > position) break;
        pos += length;
        byte += bytes;
    }
    return byte;
}

qsizetype Win1252Text::positionOf(std::size_t byte) const {
    text();
    if (!exact_) return walkTo(byte, false);
    const qsizetype line = lineAtByte(byte);
    const qsizetype pos = static_cast<qsizetype>(byte) - line;
    // Rounds down: in "ab\ncd" byte 3 lies between CR and LF and gives 2, before the break, where
    // positionAfter() gives 3.
    return std::min(pos, document_.lineEnd(line));
}

qsizetype Win1252Text::positionAfter(std::size_t byte) const {
    text();
    if (!exact_) return walkTo(byte, true);
    const qsizetype line = lineAtByte(byte);
    const qsizetype pos = static_cast<qsizetype>(byte) - line;
    // Between CR and LF: behind the break.
    if (pos > document_.lineEnd(line))
        return std::min(document_.lineEnd(line) + 1, document_.size());
    return pos;
}

void Win1252Text::keepPlaces() const {
    if (!places_.empty()) return;
    const QString& text = document_.text();
    places_.emplace_back(0, 0);
    std::string scratch;
    qsizetype pos = 0, kept = 0;
    std::size_t byte = 0;
    while (pos < text.size()) {
        const auto [length, bytes] = unitAt(text, pos, scratch);
        pos += length;
        byte += bytes;
        // Places fall only on unit boundaries, so a stretch can run slightly past the limit.
        if (pos - kept >= kPlaceEvery) {
            places_.emplace_back(pos, byte);
            kept = pos;
        }
    }
    if (kept != pos) places_.emplace_back(pos, byte);
}

qsizetype Win1252Text::walkTo(std::size_t byte, bool after) const {
    keepPlaces();
    auto place = std::partition_point(places_.begin(), places_.end(),
                                      [&](const auto& p) { return p.second <= byte; });
    qsizetype pos = std::prev(place)->first;
    std::size_t at = std::prev(place)->second;
    const QString& text = document_.text();
    std::string scratch;
    while (pos < text.size() && at < byte) {
        const auto [length, bytes] = unitAt(text, pos, scratch);
        // The byte lies within this unit. With the unit at byte 10 and two bytes long, byte 11
        // gives its start, or its end when after is set.
        if (at + bytes > byte) return after ? pos + length : pos;
        pos += length;
        at += bytes;
    }
    return pos;
}

}  // namespace vk::toolkit::qt
