/*
 * Answers a screen reader's questions about an edit from its TextDocument, and sends selections
 * and edits back through EditableText, so they take the same path as the widget's own. Offsets
 * count QChars from the start of the whole text and are narrowed to int for Qt's interfaces. The
 * three queries around an offset share unitAt, which finds a unit's bounds, and result, which
 * reports them and cuts out the text. No text or offset is kept between calls, so each answer fits
 * the document as it stands.
 */
#include "platform/toolkit/QtTextAreaAccessible.h"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>
#include <QWidget>
#include <algorithm>

#include "platform/toolkit/QtEditableText.h"

namespace vk::toolkit::qt {
namespace {

// How far around an offset a word or sentence is looked for: a book pasted as
// one line is never handed whole to the boundary finder.
constexpr qsizetype kWindow = 4096;

class TextAreaAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
  public:
    TextAreaAccessible(QWidget* widget, EditableText* edit)
        : QAccessibleWidget(widget, QAccessible::EditableText), edit_(edit) {}

    // The pointer leaves as void*, so it must first be cast to the very interface asked for: with
    // several base classes each one can lie at a different address within the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        return s;
    }

    // Only the value is the text; name, description and the rest come from the widget.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return doc().text();
        return QAccessibleWidget::text(t);
    }

    // --- Selection and cursor

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !doc().hasSelection()) return;
        *start = static_cast<int>(doc().selectionStart());
        *end = static_cast<int>(doc().selectionEnd());
    }
    int selectionCount() const override { return doc().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Drops the selection by moving the anchor to the cursor, which stays put.
    void removeSelection(int index) override {
        if (index == 0) area()->setSelection(doc().cursor(), doc().cursor());
    }
    // start becomes the anchor and end the cursor, so an end before start puts the cursor in
    // front.
    void setSelection(int index, int start, int end) override {
        if (index == 0) area()->setSelection(start, end);
    }
    int cursorPosition() const override { return static_cast<int>(doc().cursor()); }
    void setCursorPosition(int position) override { area()->setSelection(position, position); }

    // --- Text

    int characterCount() const override { return static_cast<int>(doc().text().size()); }

    QString text(int start, int end) const override {
        const QString& all = doc().text();
        const qsizetype s = std::clamp<qsizetype>(start, 0, all.size());
        // A negative end means the end of the text. The lower bound is s, so a reversed range
        // comes out empty: with 10 characters, start 8 and end 3 give s = e = 8.
        const qsizetype e = std::clamp<qsizetype>(end < 0 ? all.size() : end, s, all.size());
        return all.mid(s, e - s);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        qsizetype s = 0, e = 0;
        unitAt(offset, boundary, &s, &e);
        return result(s, e, start, end);
    }

    // Finds the unit around the offset, then the one holding the character just before it. For
    // words in "ab cd", offset 4 lies in [3, 5), so the second look is at offset 2 and gives [0,
    // 3), "ab ".
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        qsizetype s = 0, e = 0;
        unitAt(offset, boundary, &s, &e);
        if (s <= 0) return result(0, 0, start, end);
        unitAt(static_cast<int>(s - 1), boundary, &s, &e);
        return result(s, e, start, end);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        qsizetype s = 0, e = 0;
        const qsizetype n = doc().text().size();
        unitAt(offset, boundary, &s, &e);
        // The unit reaches the end of the text, so the answer is an empty range there.
        if (e >= n) return result(n, n, start, end);
        unitAt(static_cast<int>(e), boundary, &s, &e);
        return result(s, e, start, end);
    }

    // --- Geometry

    QRect characterRect(int offset) const override {
        QRect r = area()->characterRect(offset);
        return QRect(area()->textViewport()->mapToGlobal(r.topLeft()), r.size());
    }

    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = area()->textViewport()->mapFromGlobal(point);
        // positionAt gives the nearest position for a point, so points outside the viewport have
        // to be turned away first.
        if (!area()->textViewport()->rect().contains(local)) return -1;
        return static_cast<int>(area()->positionAt(local));
    }

    // The start is asked for last, so that it has the final say when the range does not fit the
    // view.
    void scrollToSubstring(int start, int end) override {
        area()->ensureVisible(end);
        area()->ensureVisible(start);
    }

    QString attributes(int offset, int* start, int* end) const override {
        // One font and colour throughout, but for the marks' backgrounds.
        qsizetype from = 0, to = 0;
        const QString attributes = area()->attributesAt(offset, &from, &to);
        *start = static_cast<int>(from);
        *end = static_cast<int>(to);
        return attributes;
    }

    // --- Editing

    void deleteText(int start, int end) override { area()->replaceRange(start, end, QString()); }
    // An empty range removes nothing. Deleting and replacing use the same call, so all three can
    // be undone.
    void insertText(int offset, const QString& text) override {
        area()->replaceRange(offset, offset, text);
    }
    void replaceText(int start, int end, const QString& text) override {
        area()->replaceRange(start, end, text);
    }

  private:
    // Not owned; the same object as the widget given to the base class, and valid only as long as
    // that lives.
    EditableText* edit_;

    EditableText* area() const { return edit_; }
    const TextDocument& doc() const { return edit_->document(); }

    QString result(qsizetype s, qsizetype e, int* start, int* end) const {
        *start = static_cast<int>(s);
        *end = static_cast<int>(e);
        return doc().text().mid(s, e - s);
    }

    // The unit of text around an offset: [*s, *e).
    void unitAt(int offset, QAccessible::TextBoundaryType boundary, qsizetype* s,
                qsizetype* e) const {
        const QString& all = doc().text();
        const qsizetype n = all.size();
        const qsizetype at = std::clamp<qsizetype>(offset, 0, n);
        const qsizetype line = doc().lineOf(at);
        const qsizetype lineStart = doc().lineStart(line);
        const qsizetype lineEnd = doc().lineEnd(line);
        switch (boundary) {
            case QAccessible::NoBoundary:
                *s = 0;
                *e = n;
                return;
            // The last line has no break to include, hence the min: in "ab\ncd", offset 1 gives
            // [0, 3) and offset 4 gives [3, 5).
            case QAccessible::LineBoundary:
            case QAccessible::ParagraphBoundary:
                // A line with its line break, as screen readers count lines.
                *s = lineStart;
                *e = std::min(n, lineEnd + 1);
                return;
            case QAccessible::CharBoundary: {
                *s = at;
                *e = at;
                if (at >= n) return;
                qsizetype next = at + 1;
                // A surrogate pair counts as one character, and combining marks behind it belong
                // to it: "e" followed by U+0301 gives two units from offset 0.
                if (all[at].isHighSurrogate() && next < n && all[next].isLowSurrogate()) ++next;
                while (next < n && all[next].isMark()) ++next;
                *e = next;
                return;
            }
            case QAccessible::WordBoundary:
            case QAccessible::SentenceBoundary: break;
        }
        // Words and sentences within the line, near the offset.
        if (at >= lineEnd) {
            // On the line break itself (or at the very end): a unit of its own.
            *s = at;
            *e = std::min(n, at + 1);
            return;
        }
        // Cut to the line and to kWindow on either side: offset 50000 in a line [0, 100000) looks
        // at [45904, 54096). The finder counts from the window's start, so positions go in less
        // `from` and come out with it added.
        const qsizetype from = std::max(lineStart, at - kWindow);
        const qsizetype to = std::min(lineEnd, at + kWindow);
        const QStringView window = QStringView(all).mid(from, to - from);
        qsizetype start = 0, end = 0;
        if (boundary == QAccessible::SentenceBoundary) {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, window.data(), window.size());
            finder.setPosition(at - from);
            start = finder.isAtBoundary() ? at - from : finder.toPreviousBoundary();
            // Looking for the start may have moved the finder, so the search for the end begins at
            // the offset again.
            finder.setPosition(at - from);
            end = finder.toNextBoundary();
        } else {
            // From the start of a word to the start of the next, blanks and
            // punctuation after it included, as screen readers take a word.
            QTextBoundaryFinder finder(QTextBoundaryFinder::Word, window.data(), window.size());
            // A word's end is a boundary too, so the reason has to be checked: "ab cd" has
            // boundaries at 0, 2, 3 and 5, but words start only at 0 and 3.
            auto startsWord = [&] {
                return finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem;
            };
            finder.setPosition(at - from);
            start = at - from;
            if (!(finder.isAtBoundary() && startsWord())) {
                do start = finder.toPreviousBoundary();
                while (start > 0 && !startsWord());
            }
            finder.setPosition(at - from);
            // Behind the last word no other starts, so the window's end stops the search.
            do end = finder.toNextBoundary();
            while (end >= 0 && end < window.size() && !startsWord());
        }
        *s = from + start;
        *e = from + end;
    }
};

}  // namespace

// EditableText is reached by a cast across the object's bases, which needs the run-time check of
// dynamic_cast. A null object fails both casts. The new interface is handed over; nothing here
// keeps or deletes it.
QAccessibleInterface* textAreaAccessible(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    auto* edit = dynamic_cast<EditableText*>(object);
    if (!widget || !edit) return nullptr;
    return new TextAreaAccessible(widget, edit);
}

}  // namespace vk::toolkit::qt
