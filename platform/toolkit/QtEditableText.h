#pragma once
// What a screen reader's side of an edit asks of it: the text, lines, cursor
// and selection through its document, and the edit's own moves, edits and
// geometry. The edit implements it; its accessible side knows only this.
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/toolkit/QtTextDocument.h"

class QWidget;

namespace vk::toolkit::qt {

class EditableText {
  public:
    virtual const TextDocument& document() const = 0;
    // Where positions are measured from, and what global points are mapped into.
    virtual QWidget* textViewport() const = 0;
    // Selects from anchor to position (the cursor); both clamped to the text.
    virtual void setSelection(qsizetype anchor, qsizetype position) = 0;
    // Replaces [start, end) (undoable); the cursor goes behind the new text.
    virtual void replaceRange(qsizetype start, qsizetype end, const QString& text) = 0;
    // The rectangle of the character at a position, in viewport coordinates.
    virtual QRect characterRect(qsizetype position) const = 0;
    // The position nearest a point in viewport coordinates.
    virtual qsizetype positionAt(QPoint point) const = 0;
    virtual void ensureVisible(qsizetype position) = 0;
    // The text attributes at a position ("name:value;" pairs, empty for
    // plain text) and the run [start, end) they hold for: the marks.
    virtual QString attributesAt(qsizetype position, qsizetype* start, qsizetype* end) const = 0;

  protected:
    ~EditableText() = default;
};

}  // namespace vk::toolkit::qt
