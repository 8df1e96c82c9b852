/*
 * Keeps a width for each line of the document and turns positions into x and back. setFont() comes
 * first: it sets up the table of character widths on which the measuring relies and builds the
 * lines; after that, update() must follow each edit, because lines_ runs parallel to the
 * document's lines. Long or tabbed lines go through chunk(), which cuts and measures, and then
 * placePieces(), which assigns places without measuring. xOf(), positionIn() and drawRun() read
 * those places, so the cursor, mouse hits and glyphs share one set of numbers.
 */
#include "platform/toolkit/QtTextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vk::toolkit::qt {
namespace {

// Lines longer than this are kept in pieces of about this length, so that an
// edit measures one piece again, not the whole line.
constexpr qsizetype kPieceLength = 256;
// A piece grows past kPieceLength only over combining marks; never this far.
constexpr qsizetype kLongestPiece = qsizetype{1} << 30;

}  // namespace

// One line entry to begin with. advances_ is still empty, so nothing may be measured before
// setFont().
TextLayout::TextLayout(const TextDocument& document) : document_(document) { lines_.resize(1); }

// --- Measuring

float TextLayout::advance(QChar c) const {
    // A negative entry means not measured yet. The table has 65536 entries, one for each value a
    // QChar can hold, so the index needs no check.
    float& a = advances_[c.unicode()];
    if (a < 0) {
        if (c.isMark() || c.isSurrogate())
            a = 0;  // measured with what they belong to
        else
            a = static_cast<float>(QFontMetricsF(font_).horizontalAdvance(c));
    }
    return a;
}

float TextLayout::measure(const QChar* text, qsizetype length) const {
    // Summed as a double, so that rounding does not pile up over a long run; only the result is
    // narrowed to float.
    double sum = 0;
    for (qsizetype i = 0; i < length; ++i) {
        QChar c = text[i];
        // A pair is one glyph and has no place in the table by single units, so it is measured as
        // a string each time. A lone half falls through to advance() and counts 0.
        if (c.isHighSurrogate() && i + 1 < length && text[i + 1].isLowSurrogate()) {
            sum += QFontMetricsF(font_).horizontalAdvance(QString(text + i, 2));
            ++i;
            continue;
        }
        sum += advance(c);
    }
    return static_cast<float>(sum);
}

// The first stop strictly right of x: with stops every 80, x = 100 gives 160, and x = 80 gives 160
// too. The small addend makes an x that rounding left just short of a stop count as on it.
double TextLayout::nextTab(double x) const {
    return (std::floor(x / tabStop_ + 1e-9) + 1) * tabStop_;
}

// Appends pieces for [from, to) in order, with pos and x left at 0 for placePieces() to fill in.
// 600 plain characters become pieces of 256, 256 and 88. An empty range adds none.
void TextLayout::chunk(const QChar* text, qsizetype from, qsizetype to,
                       std::vector<Piece>& out) const {
    qsizetype i = from;
    while (i < to) {
        if (text[i] == u'\t') {
            // The width -1 marks a tab; its real width depends on its x and is worked out wherever
            // it is needed.
            out.push_back({0, 0, -1, 1});
            ++i;
            continue;
        }
        qsizetype end = i;
        const qsizetype limit = std::min(to, i + kPieceLength);
        while (end < limit && text[end] != u'\t') ++end;
        // Never between the halves of a pair, nor before a combining mark.
        const qsizetype longest = std::min(to, i + kLongestPiece);
        while (end < longest && end > i && text[end] != u'\t' &&
               (text[end - 1].isHighSurrogate() || text[end].isMark()))
            ++end;
        out.push_back({0, 0, measure(text + i, end - i), static_cast<std::int32_t>(end - i)});
        i = end;
    }
}

// Runs over all pieces after each edit, since a change of width moves whatever follows and may
// alter the width of later tabs. A tab at x = 30 puts the next piece at 80.
void TextLayout::placePieces(std::vector<Piece>& pieces, double* width) const {
    qsizetype pos = 0;
    double x = 0;
    for (Piece& p : pieces) {
        p.pos = pos;
        p.x = x;
        pos += p.length;
        x = p.width < 0 ? nextTab(x) : x + p.width;
    }
    *width = x;
}

TextLayout::Line TextLayout::buildLine(qsizetype line) const {
    const qsizetype length = document_.lineLength(line);
    const QChar* text = document_.text().constData() + document_.lineStart(line);
    const QStringView view(text, length);
    const qsizetype tabs = view.count(u'\t');
    Line out;
    if (length <= kPieceLength && tabs == 0) {
        out.width = measure(text, length);
        return out;
    }
    // Room for every piece at once: a book's line has tens of thousands.
    out.pieces = std::make_unique<std::vector<Piece>>();
    // An upper bound: each tab adds itself and at most one more stretch of text, and the length
    // adds the cuts within stretches.
    out.pieces->reserve(static_cast<std::size_t>(2 * tabs + 2 + length / kPieceLength));
    chunk(text, 0, length, *out.pieces);
    placePieces(*out.pieces, &out.width);
    return out;
}

void TextLayout::setFont(const QFont& font) {
    font_ = font;
    font_.setKerning(false);  // each character as wide wherever it stands
    // The widths of the former font are void, so the table is reset before buildLine() measures
    // with it.
    advances_.assign(0x10000, -1.0f);
    QFontMetricsF metrics(font_);
    lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.height())));
    ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
    // Assigns into existing entries, so lines_ must already match the document's line count.
    for (qsizetype i = 0; i < document_.lineCount(); ++i) lines_[i] = buildLine(i);
    maxWidthValid_ = false;
}

// Called after the document has changed, while lines_ still describes the old text: first to
// oldLastLine index the old lines, first to newLastLine the new ones.
void TextLayout::update(const TextChange& change) {
    const qsizetype first = change.firstLine, last = change.oldLastLine;
    if (change.whole) {
        std::vector<Line> lines;
        lines.reserve(static_cast<std::size_t>(document_.lineCount()));
        for (qsizetype i = 0; i < document_.lineCount(); ++i) lines.push_back(buildLine(i));
        lines_.swap(lines);
        maxWidthValid_ = false;
        return;
    }
    double oldWidest = 0;
    for (qsizetype i = first; i <= last; ++i) oldWidest = std::max(oldWidest, lines_[i].width);
    const qsizetype delta = change.insertedLength - change.removedLength;
    Line& line = lines_[first];
    if (first == last && change.newLastLine == first && line.pieces) {
        std::vector<Piece>& pieces = *line.pieces;
        // Old offsets within the line. The edit lies at or after the line's start, so the new
        // document gives the same start.
        const qsizetype r = change.pos - document_.lineStart(first), e = r + change.removedLength;
        auto byPos = [](qsizetype v, const Piece& p) { return v < p.pos; };
        auto k = std::upper_bound(pieces.begin(), pieces.end(), r, byPos) - 1;
        auto m = std::upper_bound(pieces.begin(), pieces.end(), e, byPos) - 1;
        // The end is moved into the new text. With pieces at 0 and 256, each 256 long, inserting 3
        // characters at 300 cuts [256, 515) again and leaves the first piece alone.
        const qsizetype from = k->pos, to = m->pos + m->length + delta;
        std::vector<Piece> fresh;
        chunk(document_.text().constData() + document_.lineStart(first), from, to, fresh);
        auto at = pieces.erase(k, m + 1);
        pieces.insert(at, fresh.begin(), fresh.end());
        placePieces(pieces, &line.width);
        if (pieces.empty()) line.pieces.reset();  // measured whole from now on
    } else {
        std::vector<Line> fresh;
        fresh.reserve(static_cast<std::size_t>(change.newLastLine - first + 1));
        for (qsizetype i = first; i <= change.newLastLine; ++i) fresh.push_back(buildLine(i));
        // A Line owns its pieces through a unique_ptr, so the new lines are moved in, not copied.
        auto at = lines_.erase(lines_.begin() + first, lines_.begin() + last + 1);
        lines_.insert(at, std::make_move_iterator(fresh.begin()),
                      std::make_move_iterator(fresh.end()));
    }
    double newWidest = 0;
    for (qsizetype i = first; i <= change.newLastLine; ++i)
        newWidest = std::max(newWidest, lines_[i].width);
    // If the widest line was 500 and shrank to 480, another line may now be the widest, so
    // maxWidth() must search again. When a narrower line changes and stays below 500, the maximum
    // still holds.
    if (maxWidthValid_) {
        if (newWidest >= maxWidth_)
            maxWidth_ = newWidest;
        else if (oldWidest >= maxWidth_)
            maxWidthValid_ = false;
    }
}

double TextLayout::maxWidth() const {
    if (!maxWidthValid_) {
        maxWidth_ = 0;
        for (const Line& l : lines_) maxWidth_ = std::max(maxWidth_, l.width);
        maxWidthValid_ = true;
    }
    return maxWidth_;
}

// --- Between positions and x

double TextLayout::xOf(qsizetype line, qsizetype position) const {
    const Line& l = lines_[line];
    const qsizetype start = document_.lineStart(line);
    const qsizetype r = std::clamp<qsizetype>(position - start, 0, document_.lineLength(line));
    const QChar* text = document_.text().constData() + start;
    if (!l.pieces) return measure(text, r);
    auto it = std::upper_bound(l.pieces->begin(), l.pieces->end(), r,
                               [](qsizetype v, const Piece& p) { return v < p.pos; });
    // The first piece starts at 0 and r is at least 0, so there is a piece before the one found.
    const Piece& p = *(it - 1);
    if (r == p.pos) return p.x;
    // Past a tab but in no later piece: the tab ends the line.
    if (p.width < 0) return nextTab(p.x);
    return p.x + measure(text + p.pos, r - p.pos);
}

qsizetype TextLayout::positionIn(qsizetype line, double x) const {
    const Line& l = lines_[line];
    const qsizetype start = document_.lineStart(line), length = document_.lineLength(line);
    const QChar* text = document_.text().constData() + start;
    qsizetype from = 0, to = length;
    double left = 0;
    if (l.pieces) {
        auto it = std::upper_bound(l.pieces->begin(), l.pieces->end(), x,
                                   [](double v, const Piece& p) { return v < p.x; });
        if (it == l.pieces->begin()) return start;
        const Piece& p = *(it - 1);
        if (p.width < 0) {
            double right = nextTab(p.x);
            // The nearer side of the tab: one from 30 to 80 has its middle at 55, so x = 54 gives
            // the position before it and x = 55 the one after.
            return start + p.pos + (x >= (p.x + right) / 2 && p.pos + 1 <= length ? 1 : 0);
        }
        from = p.pos;
        to = p.pos + p.length;
        left = p.x;
    }
    // Steps over a pair, or a character with its combining marks, as one unit, so that a click
    // never lands inside it. In a line with pieces only the one piece is walked.
    for (qsizetype i = from; i < to; ++i) {
        qsizetype next = i + 1;
        double w = 0;
        if (text[i].isHighSurrogate() && next < to && text[next].isLowSurrogate()) {
            w = QFontMetricsF(font_).horizontalAdvance(QString(text + i, 2));
            ++next;
        } else {
            w = advance(text[i]);
        }
        while (next < to && text[next].isMark()) ++next;
        if (x < left + w / 2) return start + i;
        left += w;
        i = next - 1;
    }
    return start + to;
}

std::pair<qsizetype, qsizetype> TextLayout::visibleRange(qsizetype line, double left,
                                                         double right) const {
    // A margin of a tab and a few glyphs either side, for glyphs that reach
    // beyond their advance.
    const qsizetype start = document_.lineStart(line);
    const qsizetype from = positionIn(line, left - tabStop_ - 2 * lineHeight_) - start;
    const qsizetype to = positionIn(line, right + tabStop_ + 2 * lineHeight_) - start;
    return {std::max<qsizetype>(0, from - 2), std::min(document_.lineLength(line), to + 2)};
}

void TextLayout::drawRun(QPainter& painter, qsizetype line, qsizetype from, qsizetype to, double x,
                         int y) const {
    const Line& l = lines_[line];
    const qsizetype start = document_.lineStart(line);
    const QChar* text = document_.text().constData() + start;
    // drawRun() expects the painter to have font() set already. Offsets are taken from the run's
    // own start, so that it begins exactly at x.
    const double base = xOf(line, start + from);
    auto draw = [&](qsizetype a, qsizetype b) {
        if (b <= a) return;
        const double at = x + xOf(line, start + a) - base;
        // y is the top of the line, but drawText() wants the baseline, hence the ascent.
        // fromRawData() does not copy: the string borrows the document's text for this call.
        painter.drawText(QPointF(at, y + ascent_), QString::fromRawData(text + a, b - a));
    };
    if (!l.pieces) {
        draw(from, to);
        return;
    }
    auto it = std::upper_bound(l.pieces->begin(), l.pieces->end(), from,
                               [](qsizetype v, const Piece& p) { return v < p.pos; }) -
              1;
    for (; it != l.pieces->end() && it->pos < to; ++it) {
        // A tab has no glyph; its room shows in the x of the piece after it.
        if (it->width < 0) continue;
        draw(std::max(from, it->pos), std::min(to, it->pos + it->length));
    }
}

}  // namespace vk::toolkit::qt
