#pragma once
// A plain-text edit for long lines: the view of a TextDocument laid out by a
// TextLayout, which draws only what is visible, so a book pasted as one line
// scrolls and takes keys at once.
//
// No wrap, both scroll bars always shown, no length limit, Tab typed as text,
// undo and redo, selection, clipboard, input methods, the system's colours and
// font; screen readers get the full text and editable-text interfaces.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <QTextCursor>
#include <utility>

#include "platform/toolkit/QtEditableText.h"
#include "platform/toolkit/QtTextDocument.h"
#include "platform/toolkit/QtTextLayout.h"

namespace vk::toolkit::qt {

class TextArea : public QAbstractScrollArea, public EditableText {
    Q_OBJECT
  public:
    explicit TextArea(QWidget* parent = nullptr);
    ~TextArea() override;

    // The text, its lines, cursor and undo. Edit through the area, which
    // keeps the cursor in view; listen to it for changes.
    TextDocument& document() { return doc_; }
    const TextDocument& document() const override { return doc_; }

    // The whole text; line breaks are '\n'. Setting it clears undo and redo
    // and puts the cursor at the start.
    void setPlainText(const QString& text);
    const QString& toPlainText() const { return doc_.text(); }
    // Replaces the whole text as the program does, as one undo step (see
    // TextDocument::replaceAll); the cursor goes to the start.
    void replaceAll(const QString& text);

    // Replaces the selection, as typing or pasting it would (undoable).
    void insertPlainText(const QString& text);
    // Replaces [start, end) (undoable); the cursor goes behind the new text.
    void replaceRange(qsizetype start, qsizetype end, const QString& text) override;

    void cut();
    void copy();
    void paste();
    void selectAll();
    void undo();
    void redo();

    qsizetype cursorPosition() const { return doc_.cursor(); }
    qsizetype anchorPosition() const { return doc_.anchor(); }
    bool hasSelection() const { return doc_.hasSelection(); }
    qsizetype selectionStart() const { return doc_.selectionStart(); }
    qsizetype selectionEnd() const { return doc_.selectionEnd(); }
    QString selectedText() const;
    // Selects from anchor to position (the cursor); both clamped to the text.
    void setSelection(qsizetype anchor, qsizetype position) override;
    void setCursorPosition(qsizetype position) { setSelection(position, position); }
    void moveCursor(QTextCursor::MoveOperation operation,
                    QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);

    // Where the cursor is drawn, in viewport coordinates.
    QRect cursorRect() const;
    // The rectangle of the character at a position, in viewport coordinates.
    QRect characterRect(qsizetype position) const override;
    // The position nearest a point in viewport coordinates.
    qsizetype positionAt(QPoint point) const override;
    void ensureVisible(qsizetype position) override;
    QWidget* textViewport() const override { return viewport(); }

    // Marks a word strongly and its sentence lightly ([start, end) each,
    // empty for none), drawn under the selection; cursor, selection and undo
    // stay. Only the lines whose marks changed are drawn again. The view
    // follows the word unless the previous one was scrolled out of view. A
    // change of the text takes them away.
    using Span = std::pair<qsizetype, qsizetype>;
    void setMarks(Span word, Span sentence);
    Span markedWord() const { return word_; }
    Span markedSentence() const { return sentence_; }
    QString attributesAt(qsizetype position, qsizetype* start, qsizetype* end) const override;

    qsizetype lineCount() const { return doc_.lineCount(); }
    qsizetype lineOf(qsizetype position) const { return doc_.lineOf(position); }
    qsizetype lineStart(qsizetype line) const { return doc_.lineStart(line); }
    qsizetype lineLength(qsizetype line) const { return doc_.lineLength(line); }
    qreal tabStopDistance() const { return layout_.tabStop(); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  signals:
    void textChanged();
    void cursorPositionChanged();
    void selectionChanged();

  protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void aboutToChange(qsizetype pos, qsizetype length);
    void changed(const TextChange& change);
    void replace(qsizetype pos, qsizetype length, const QString& text, bool typing);
    void remeasureAll();
    void takeEditorLook();
    void updateScrollBars();
    void updateLines(Span span);
    QColor markColour(bool word) const;
    // Some of it in view, or with `whole` all of it.
    bool inView(Span span, bool whole = false) const;
    int visibleLines() const;
    QPoint contentOffset() const;

    void moveTo(qsizetype position, bool keepAnchor);
    void cursorMoved(qsizetype oldCursor, qsizetype oldAnchor);
    qsizetype lineMove(qsizetype position, qsizetype lines);
    void restartBlink();
    void repaintCursorLine();
    void setSelectionClipboard();
    bool handleKey(QKeyEvent* event, bool apply);

    TextDocument doc_;
    TextLayout layout_{doc_};
    // What the change under way removes, for a screen reader.
    QString removed_;
    bool tellReader_ = false;

    double wantedX_ = -1;  // kept over up and down moves
    QString preedit_;
    int preeditCursor_ = 0;

    Span word_{0, 0};
    Span sentence_{0, 0};

    QBasicTimer blink_;
    bool caretShown_ = false;
    QBasicTimer dragScroll_;
    bool selecting_ = false;
    QPoint lastMouse_;
};

}  // namespace vk::toolkit::qt
