#pragma once
// Where the characters of a TextDocument stand on their lines. Qt lays out
// every line whole, which takes seconds for a book pasted as one line; here
// each line is measured once, a long one in pieces whose widths are kept, so
// that an edit measures one piece again and a point finds its character by a
// search over the pieces.
#include <QFont>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/toolkit/QtTextDocument.h"

class QPainter;

namespace vk::toolkit::qt {

class TextLayout {
  public:
    explicit TextLayout(const TextDocument& document);

    // Measures everything again in this font (kerning off, so that each
    // character is as wide wherever it stands).
    void setFont(const QFont& font);
    const QFont& font() const { return font_; }
    int lineHeight() const { return lineHeight_; }
    int ascent() const { return ascent_; }
    qreal tabStop() const { return tabStop_; }

    // Follows a change of the document: only the lines it touched, within a
    // long line only the pieces, are measured again.
    void update(const TextChange& change);

    // The widest line, for the horizontal scroll bar.
    double maxWidth() const;
    // x of a position on its line, from the line's start.
    double xOf(qsizetype line, qsizetype position) const;
    // The position on a line nearest x.
    qsizetype positionIn(qsizetype line, double x) const;
    // What of a line [from, to) must be drawn to cover [left, right) in x;
    // relative to the line's start.
    std::pair<qsizetype, qsizetype> visibleRange(qsizetype line, double left, double right) const;
    // Draws [from, to) of a line (relative) with its left at x, piece by piece
    // at their measured places, so glyphs and cursor agree.
    void drawRun(QPainter& painter, qsizetype line, qsizetype from, qsizetype to, double x,
                 int y) const;

    float measure(const QChar* text, qsizetype length) const;
    float advance(QChar c) const;

  private:
    // A stretch of a line measured once: text without tabs, or one tab, whose
    // width depends on where it starts. Position and x are within the line.
    struct Piece {
        qsizetype pos = 0;
        double x = 0;
        float width = 0;  // negative for a tab
        std::int32_t length = 0;
    };
    struct Line {
        double width = 0;
        // None for a short line without tabs: one piece, the whole line.
        std::unique_ptr<std::vector<Piece>> pieces;
    };

    Line buildLine(qsizetype line) const;
    void chunk(const QChar* text, qsizetype from, qsizetype to, std::vector<Piece>& out) const;
    void placePieces(std::vector<Piece>& pieces, double* width) const;
    double nextTab(double x) const;

    const TextDocument& document_;
    std::vector<Line> lines_;
    mutable double maxWidth_ = 0;
    mutable bool maxWidthValid_ = true;

    QFont font_;
    mutable std::vector<float> advances_;  // per UTF-16 unit, measured on first use
    int lineHeight_ = 1;
    int ascent_ = 0;
    qreal tabStop_ = 80;
};

}  // namespace vk::toolkit::qt
