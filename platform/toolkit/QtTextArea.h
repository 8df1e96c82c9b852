#pragma once
// A plain-text edit for long lines. Qt's own edits lay out every line whole,
// which freezes the window for seconds on a book pasted as one line; this one
// keeps the text as one string with a table of lines, measures each line once
// in pieces (their widths cached) and lays out and draws only what is visible.
//
// No wrap, both scroll bars always shown, no length limit, Tab typed as text,
// undo and redo, selection, clipboard, input methods, the system's colours and
// font; screen readers get the full text and editable-text interfaces.
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <QTextCursor>
#include <string>
#include <vector>

namespace vk::toolkit::qt {

class TextArea : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TextArea(QWidget* parent = nullptr);
    ~TextArea() override;

    // The whole text; line breaks are '\n'. Setting it clears undo and redo
    // and puts the cursor at the start.
    void setPlainText(const QString& text);
    const QString& toPlainText() const { return text_; }
    // The text as Windows-1252 with CR LF line breaks, converted once per
    // change, so that reading it again costs nothing.
    const std::string& win1252Text() const;

    // Replaces the selection, as typing or pasting it would (undoable).
    void insertPlainText(const QString& text);
    // Replaces [start, end) (undoable); the cursor goes behind the new text.
    void replaceRange(qsizetype start, qsizetype end, const QString& text);

    void cut();
    void copy();
    void paste();
    void selectAll();
    void undo();
    void redo();
    bool isUndoAvailable() const { return undoCount_ > 0; }
    bool isRedoAvailable() const { return undoCount_ < steps_.size(); }

    qsizetype cursorPosition() const { return cursor_; }
    qsizetype anchorPosition() const { return anchor_; }
    bool hasSelection() const { return cursor_ != anchor_; }
    qsizetype selectionStart() const { return std::min(cursor_, anchor_); }
    qsizetype selectionEnd() const { return std::max(cursor_, anchor_); }
    QString selectedText() const;
    // Selects from anchor to position (the cursor); both clamped to the text.
    void setSelection(qsizetype anchor, qsizetype position);
    void setCursorPosition(qsizetype position) { setSelection(position, position); }
    void moveCursor(QTextCursor::MoveOperation operation,
                    QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);

    // Where the cursor is drawn, in viewport coordinates.
    QRect cursorRect() const;
    // The rectangle of the character at a position, in viewport coordinates.
    QRect characterRect(qsizetype position) const;
    // The position nearest a point in viewport coordinates.
    qsizetype positionAt(QPoint point) const;
    void ensureVisible(qsizetype position);

    qsizetype lineCount() const { return static_cast<qsizetype>(lines_.size()); }
    qsizetype lineOf(qsizetype position) const;
    qsizetype lineStart(qsizetype line) const { return lines_[line].start; }
    qsizetype lineLength(qsizetype line) const { return lines_[line].length; }
    qreal tabStopDistance() const { return tabStop_; }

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
    // A stretch of a line measured once: text without tabs, or one tab, whose
    // width depends on where it starts. Position and x are within the line.
    struct Piece {
        qsizetype pos = 0;
        qsizetype length = 0;
        double x = 0;
        float width = 0;  // negative for a tab
    };
    struct Line {
        qsizetype start = 0;
        qsizetype length = 0;  // without the '\n'
        double width = 0;
        // Empty for a short line without tabs: one piece, the whole line.
        std::vector<Piece> pieces;
    };
    struct Step {
        qsizetype pos = 0;
        QString removed;
        qsizetype insertedLength = 0;
        QString inserted;  // kept only while undone
        qsizetype cursorBefore = 0, anchorBefore = 0;
        bool typing = false;
    };

    void replace(qsizetype pos, qsizetype length, const QString& text, bool typing);
    void edit(qsizetype pos, qsizetype length, const QString& text);
    void rebuildLines(qsizetype first, qsizetype last, qsizetype delta);
    void buildLine(Line& line) const;
    void placePieces(Line& line) const;
    void chunk(const QChar* text, qsizetype from, qsizetype to, std::vector<Piece>& out) const;
    float measure(const QChar* text, qsizetype length) const;
    float advance(QChar c) const;
    double nextTab(double x) const;
    double xOf(qsizetype line, qsizetype position) const;
    qsizetype positionIn(qsizetype line, double x) const;
    void remeasureAll();
    void takeEditorLook();
    void updateScrollBars();
    int visibleLines() const;
    int lineHeight() const { return lineHeight_; }
    QPoint contentOffset() const;

    void moveTo(qsizetype position, bool keepAnchor);
    void cursorMoved(qsizetype oldCursor, qsizetype oldAnchor);
    qsizetype nextCharacter(qsizetype position) const;
    qsizetype previousCharacter(qsizetype position) const;
    qsizetype nextWord(qsizetype position) const;
    qsizetype previousWord(qsizetype position) const;
    qsizetype lineMove(qsizetype position, qsizetype lines);
    void wordAt(qsizetype position, qsizetype* start, qsizetype* end) const;
    void restartBlink();
    void repaintCursorLine();
    void setSelectionClipboard();
    bool handleKey(QKeyEvent* event, bool apply);
    void drawRun(QPainter& painter, qsizetype line, qsizetype from, qsizetype to, double x,
                 int y) const;

    QString text_;
    std::vector<Line> lines_;
    mutable std::string win1252_;
    mutable bool win1252Valid_ = true;
    // Each character is one byte of win1252_ (a break two), so edits are made
    // in it too instead of converting the whole text again on the next read.
    mutable bool win1252Exact_ = true;
    double maxWidth_ = 0;
    bool maxWidthValid_ = true;

    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0;
    double wantedX_ = -1;  // kept over up and down moves
    QString preedit_;
    int preeditCursor_ = 0;

    std::vector<Step> steps_;
    std::size_t undoCount_ = 0;  // steps_[0, undoCount_) can be undone

    QFont drawFont_;
    mutable std::vector<float> advances_;  // per UTF-16 unit, measured on first use
    int lineHeight_ = 1;
    int ascent_ = 0;
    qreal tabStop_ = 80;

    QBasicTimer blink_;
    bool caretShown_ = false;
    QBasicTimer dragScroll_;
    bool selecting_ = false;
    QPoint lastMouse_;
};

}  // namespace vk::toolkit::qt
