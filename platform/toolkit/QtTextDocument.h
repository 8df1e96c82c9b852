#pragma once
// The text of the input field without its window: one string with a table of
// lines, edits with undo and redo, and the cursor and anchor. The cursor
// belongs here because undo restores the selection that an edit replaced and
// typing joins the previous step only while the cursor stayed behind it; so
// editing can be checked without a display. Line breaks are '\n' throughout.
#include <QObject>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <vector>

namespace vk::toolkit::qt {

// What one change of the text did, told after it happened.
struct TextChange {
    qsizetype pos = 0;
    qsizetype removedLength = 0;
    qsizetype insertedLength = 0;
    // The lines [firstLine, oldLastLine] before the change stand as
    // [firstLine, newLastLine] after it; the lines behind moved on.
    qsizetype firstLine = 0;
    qsizetype oldLastLine = 0;
    qsizetype newLastLine = 0;
    // The whole text replaced at once: set anew, replaced by the program, or
    // such a replacement undone or redone.
    bool whole = false;
};

class TextDocument : public QObject {
    Q_OBJECT
  public:
    TextDocument();

    const QString& text() const { return text_; }
    qsizetype size() const { return text_.size(); }

    // Sets the whole text (every kind of line break made '\n'); clears undo
    // and redo and puts cursor and anchor at the start.
    void setText(const QString& text);
    // Replaces the whole text as the program does (a template, a file, an
    // emptied field) as one undo step, which brings back the old text with its
    // cursor and selection; cursor and anchor go to the start. A step that
    // emptied the text right before takes this one in: opening a file empties
    // the field before it reads, and an empty text is nothing to go back to;
    // when that gives the old text back, no step is left. False, and nothing
    // done, when the text stays the same.
    bool replaceAll(const QString& text);
    // Replaces [pos, pos + length), both clamped to the text, as one undo
    // step; typing joins the step before when that was typing too and the
    // cursor stayed at its end. Cursor and anchor go behind the new text.
    // False, and nothing done, when nothing is removed or inserted.
    bool replace(qsizetype pos, qsizetype length, const QString& text, bool typing);
    // Each gives whether there was a step to take.
    bool undo();
    bool redo();
    bool canUndo() const { return undoCount_ > 0; }
    bool canRedo() const { return undoCount_ < steps_.size(); }

    qsizetype cursor() const { return cursor_; }
    qsizetype anchor() const { return anchor_; }
    qsizetype selectionStart() const { return std::min(cursor_, anchor_); }
    qsizetype selectionEnd() const { return std::max(cursor_, anchor_); }
    bool hasSelection() const { return cursor_ != anchor_; }
    // Both clamped to the text.
    void setSelection(qsizetype anchor, qsizetype cursor);

    qsizetype lineCount() const { return static_cast<qsizetype>(starts_.size()); }
    qsizetype lineOf(qsizetype position) const;
    qsizetype lineStart(qsizetype line) const { return starts_[line]; }
    // Without its '\n'.
    qsizetype lineEnd(qsizetype line) const {
        return line + 1 < lineCount() ? starts_[line + 1] - 1 : text_.size();
    }
    qsizetype lineLength(qsizetype line) const { return lineEnd(line) - starts_[line]; }

    // Moves over a character with its combining marks (a pair of surrogates
    // is one), and over words as Ctrl+arrow does: a word and the blanks after
    // it; a line break is a stop of its own.
    qsizetype nextCharacter(qsizetype position) const;
    qsizetype previousCharacter(qsizetype position) const;
    qsizetype nextWord(qsizetype position) const;
    qsizetype previousWord(qsizetype position) const;
    // The word (or run of blanks or other signs) around a position, as a
    // double click selects it.
    void wordAt(qsizetype position, qsizetype* start, qsizetype* end) const;

  signals:
    // Before [pos, pos + length) is replaced; the text is still the old one.
    void aboutToChange(qsizetype pos, qsizetype length);
    // After the change; cursor and anchor may still stand where they were.
    void changed(const vk::toolkit::qt::TextChange& change);

  private:
    struct Step {
        qsizetype pos = 0;
        qsizetype removedLength = 0;
        qsizetype insertedLength = 0;
        // While done what the step removed, while undone what it inserted:
        // the other side is in the text, and a book is held once, shared.
        QString kept;
        qsizetype cursorBefore = 0, anchorBefore = 0;
        bool typing = false;
        bool whole = false;  // the program's replacement of the whole text
    };

    void edit(qsizetype pos, qsizetype length, const QString& text, bool whole = false);

    QString text_;
    std::vector<qsizetype> starts_;  // where each line starts
    qsizetype cursor_ = 0;
    qsizetype anchor_ = 0;
    std::vector<Step> steps_;
    std::size_t undoCount_ = 0;  // steps_[0, undoCount_) can be undone
};

}  // namespace vk::toolkit::qt
