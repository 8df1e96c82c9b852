/*
 * Draws and edits a large plain text in a scrolling widget that paints just the lines in view.
 * Keys, mouse and input methods end either in replace(), which changes doc_, or in moveTo() and
 * setSelection(), which change the cursor and anchor. doc_ reports a change through
 * aboutToChange() and changed(), which bring layout_, scroll bars, screen readers and marks up to
 * date; cursorMoved() then scrolls, restarts the caret and emits the cursor signals, so it needs a
 * layout that is already current. Geometry comes from layout_ and the scroll bars, the vertical
 * one counting lines and the horizontal one pixels. Callers of doc_ read the cursor and anchor
 * before the call, since cursorMoved() works out what to tell from the old and new values.
 */
#include "platform/toolkit/QtTextArea.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>
#include <cmath>
#include <vector>

namespace vk::toolkit::qt {
namespace {

// Text starts this far from the viewport's edges, as in Qt's own edits.
constexpr int kMargin = 4;
// What an input method is shown around the cursor of a long line.
constexpr qsizetype kSurrounding = 1024;

// Tells whether a key press carries text to be typed. A tab passes although it is a control
// character; one other control character, such as the "\r" of Return or the "\x1b" of Escape,
// refuses the whole text, so those keys need branches of their own in handleKey().
bool isInsertable(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    // Ctrl with a letter is a command; AltGr may arrive as Ctrl+Alt.
    Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) return false;
    for (QChar c : text) {
        if (c == u'\t') continue;
        if (c.category() == QChar::Other_Control) return false;
    }
    return true;
}

}  // namespace

// With both scroll bars on at all times the viewport's size does not depend on the text, so
// setting their ranges cannot resize the viewport and start another round of layout.
TextArea::TextArea(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // Both signals are needed: the first comes while the old text can still be read, the second
    // when layout_ can be measured against the new one.
    connect(&doc_, &TextDocument::aboutToChange, this, &TextArea::aboutToChange);
    connect(&doc_, &TextDocument::changed, this, &TextArea::changed);
    takeEditorLook();
    // Called here as well as from changeEvent(), because takeEditorLook() sets a font only if the
    // editor font differs, and layout_ needs one in either case.
    remeasureAll();
}

// The desktop may give Qt's plain-text edits a font and colours of their own
// (an editor font, say); this edit looks the same.
void TextArea::takeEditorLook() {
    // Qt answers with the application's font when the class has none of its own. Setting only a
    // font that differs leaves the widget inheriting in the usual way otherwise; the palette is
    // treated alike.
    const QFont editorFont = QApplication::font("QPlainTextEdit");
    if (editorFont != QApplication::font()) setFont(editorFont);
    const QPalette editorColours = QApplication::palette("QPlainTextEdit");
    if (editorColours != QApplication::palette()) setPalette(editorColours);
}

TextArea::~TextArea() = default;

void TextArea::remeasureAll() {
    // The font goes in first: the scroll bar ranges below are computed from the line height and
    // widths that layout_ measures with it.
    layout_.setFont(font());
    updateScrollBars();
    viewport()->update();
}

// --- Changes of the text

void TextArea::setPlainText(const QString& text) {
    const qsizetype oldCursor = doc_.cursor(), oldAnchor = doc_.anchor();
    doc_.setText(text);
    if (oldCursor != 0 || oldAnchor != 0) {
        emit cursorPositionChanged();
        if (oldCursor != oldAnchor) emit selectionChanged();
    }
}

// Replaces the whole text but, unlike setPlainText(), ends in cursorMoved(), so the view is
// brought to wherever doc_ leaves the cursor, even after changed() has scrolled to the top.
void TextArea::replaceAll(const QString& text) {
    const qsizetype oldCursor = doc_.cursor(), oldAnchor = doc_.anchor();
    if (doc_.replaceAll(text)) cursorMoved(oldCursor, oldAnchor);
}

// Keeps what is about to go, for the event that changed() sends to a screen reader. It is copied
// only while one is listening, as the piece may be the whole text.
void TextArea::aboutToChange(qsizetype pos, qsizetype length) {
    tellReader_ = QAccessible::isActive();
    if (tellReader_) removed_ = doc_.text().mid(pos, length);
}

// Every change of the text, by whatever edit, ends here: measured again where
// it changed, drawn, and told.
void TextArea::changed(const TextChange& change) {
    // Must come before all else here: the scroll bars, the painting and any slot of textChanged
    // ask layout_ for positions in the new text.
    layout_.update(change);
    // The marks hold positions in the old text. They are dropped, not shifted, until setMarks() is
    // called again.
    word_ = sentence_ = {0, 0};
    if (change.whole) {
        preedit_.clear();
        wantedX_ = -1;
    }
    updateScrollBars();
    if (change.whole) {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    }
    viewport()->update();
    // Both conditions count: tellReader_ says that removed_ was filled before the change,
    // isActive() that somebody still listens. If a reader was started in between, removed_ would
    // be empty and a replacement would be told as a mere insertion.
    if (tellReader_ && QAccessible::isActive()) {
        const int pos = static_cast<int>(change.pos);
        const QString inserted = doc_.text().mid(change.pos, change.insertedLength);
        // The kind of event follows from which side is empty. Replacing "ab" at 5 by "c" gives
        // removed "ab" and inserted "c", hence an update at 5; with nothing removed it is an
        // insertion, with nothing inserted a removal.
        if (change.whole) {
            QAccessibleTextUpdateEvent update(this, 0, removed_, inserted);
            QAccessible::updateAccessibility(&update);
        } else if (removed_.isEmpty()) {
            QAccessibleTextInsertEvent insert(this, pos, inserted);
            QAccessible::updateAccessibility(&insert);
        } else if (inserted.isEmpty()) {
            QAccessibleTextRemoveEvent remove(this, pos, removed_);
            QAccessible::updateAccessibility(&remove);
        } else {
            QAccessibleTextUpdateEvent update(this, pos, removed_, inserted);
            QAccessible::updateAccessibility(&update);
        }
    }
    removed_.clear();  // a replaced book is not kept here
    tellReader_ = false;
    // Sent last, when layout, scroll bars and the reader's state are settled, so that a slot may
    // query the edit or change it again. The cursor signals of the same edit follow later, from
    // cursorMoved().
    emit textChanged();
}

// --- Editing with undo

void TextArea::replace(qsizetype pos, qsizetype length, const QString& text, bool typing) {
    const qsizetype oldCursor = doc_.cursor(), oldAnchor = doc_.anchor();
    if (!doc_.replace(pos, length, text, typing)) return;
    wantedX_ = -1;
    cursorMoved(oldCursor, oldAnchor);
}

// Takes the place of the selection, or goes in at the cursor if there is none. With an empty text
// it just deletes the selection, which is how cut() and the delete keys use it.
void TextArea::insertPlainText(const QString& text) {
    replace(selectionStart(), selectionEnd() - selectionStart(), text, false);
}

void TextArea::replaceRange(qsizetype start, qsizetype end, const QString& text) {
    // `end` is clamped against the clamped `start`, so the length cannot be negative. In a text of
    // 10 characters, start 12 and end 4 both become 10, and the text is inserted at the end.
    start = std::clamp<qsizetype>(start, 0, doc_.size());
    end = std::clamp<qsizetype>(end, start, doc_.size());
    replace(start, end - start, text, false);
}

// doc_ puts the cursor where the undone edit was, so the column remembered for Up and Down no
// longer holds; cursorMoved() scrolls to the place. redo() works the same way.
void TextArea::undo() {
    const qsizetype oldCursor = doc_.cursor(), oldAnchor = doc_.anchor();
    if (!doc_.undo()) return;
    wantedX_ = -1;
    cursorMoved(oldCursor, oldAnchor);
}

void TextArea::redo() {
    const qsizetype oldCursor = doc_.cursor(), oldAnchor = doc_.anchor();
    if (!doc_.redo()) return;
    wantedX_ = -1;
    cursorMoved(oldCursor, oldAnchor);
}

QString TextArea::selectedText() const {
    return doc_.text().mid(selectionStart(), selectionEnd() - selectionStart());
}

void TextArea::cut() {
    if (!hasSelection()) return;
    // Copied before the deletion, which takes the selection with it. Without a selection the
    // clipboard keeps what it had.
    copy();
    insertPlainText(QString());
}

void TextArea::copy() {
    if (hasSelection()) QGuiApplication::clipboard()->setText(selectedText());
}

void TextArea::paste() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (mime && mime->hasText()) insertPlainText(mime->text());
}

// The cursor lands at the end of the text, so cursorMoved() scrolls the view there.
void TextArea::selectAll() { setSelection(0, doc_.size()); }

// Fills the separate clipboard that X11 has for selected text, pasted with the middle button;
// elsewhere it does nothing. It is called at the end of a mouse selection, not during the drag, so
// that a long selection is not copied at every mouse move.
void TextArea::setSelectionClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// --- Cursor

void TextArea::setSelection(qsizetype anchor, qsizetype position) {
    const qsizetype oldCursor = doc_.cursor(), oldAnchor = doc_.anchor();
    doc_.setSelection(anchor, position);
    wantedX_ = -1;
    cursorMoved(oldCursor, oldAnchor);
}

// Moves the cursor, and the anchor with it unless `keepAnchor`, which ends any selection. It
// leaves wantedX_ alone: callers that move sideways must reset it, callers that move by lines must
// keep it.
void TextArea::moveTo(qsizetype position, bool keepAnchor) {
    const qsizetype oldCursor = doc_.cursor(), oldAnchor = doc_.anchor();
    const qsizetype to = std::clamp<qsizetype>(position, 0, doc_.size());
    doc_.setSelection(keepAnchor ? doc_.anchor() : to, to);
    cursorMoved(oldCursor, oldAnchor);
}

// Common end of edits and cursor moves. It also runs its first three steps when nothing moved, so
// that any such key brings the cursor back into view and shows the caret at once.
void TextArea::cursorMoved(qsizetype oldCursor, qsizetype oldAnchor) {
    ensureVisible(doc_.cursor());
    restartBlink();
    viewport()->update();
    const bool moved = oldCursor != doc_.cursor();
    // A plain cursor move changes the anchor too, but is no change of selection: from 3/3 to 7/7
    // there was none before and none after. From a selection 3 to 7 to a cursor at 7 the anchor
    // changes and the signal is due.
    const bool selection = !(oldCursor == oldAnchor && doc_.cursor() == doc_.anchor()) &&
                           (oldCursor != doc_.cursor() || oldAnchor != doc_.anchor());
    if (QAccessible::isActive()) {
        if (moved) {
            QAccessibleTextCursorEvent event(this, static_cast<int>(doc_.cursor()));
            QAccessible::updateAccessibility(&event);
        }
        if (selection) {
            QAccessibleTextSelectionEvent event(this, static_cast<int>(selectionStart()),
                                                static_cast<int>(selectionEnd()));
            QAccessible::updateAccessibility(&event);
        }
    }
    if (moved) emit cursorPositionChanged();
    if (selection) emit selectionChanged();
    // The input method keeps its own copy of the cursor's place and the text around it; without
    // this it would show its window at the old spot.
    if (moved || selection) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

qsizetype TextArea::lineMove(qsizetype p, qsizetype count) {
    const qsizetype line = lineOf(p);
    if (wantedX_ < 0) wantedX_ = layout_.xOf(line, p);
    const qsizetype target = line + count;
    if (target < 0) return 0;
    if (target >= lineCount()) return doc_.size();
    return layout_.positionIn(target, wantedX_);
}

// Works out the target, then leaves the move and its signals to moveTo(). An operation not listed
// returns early and changes nothing.
void TextArea::moveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode) {
    const bool keep = mode == QTextCursor::KeepAnchor;
    const qsizetype line = lineOf(doc_.cursor());
    const double wanted = wantedX_;
    qsizetype to = doc_.cursor();
    bool vertical = false;
    switch (operation) {
        case QTextCursor::Start: to = 0; break;
        case QTextCursor::End: to = doc_.size(); break;
        // Lines are not wrapped, so a line and a block are the same thing here.
        case QTextCursor::StartOfLine:
        case QTextCursor::StartOfBlock: to = doc_.lineStart(line); break;
        case QTextCursor::EndOfLine:
        case QTextCursor::EndOfBlock: to = doc_.lineEnd(line); break;
        case QTextCursor::Left:
        case QTextCursor::PreviousCharacter: to = doc_.previousCharacter(doc_.cursor()); break;
        case QTextCursor::Right:
        case QTextCursor::NextCharacter: to = doc_.nextCharacter(doc_.cursor()); break;
        case QTextCursor::WordLeft:
        case QTextCursor::PreviousWord: to = doc_.previousWord(doc_.cursor()); break;
        case QTextCursor::WordRight:
        case QTextCursor::NextWord: to = doc_.nextWord(doc_.cursor()); break;
        case QTextCursor::Up:
        case QTextCursor::PreviousBlock:
            to = lineMove(doc_.cursor(), -1);
            vertical = true;
            break;
        case QTextCursor::Down:
        case QTextCursor::NextBlock:
            to = lineMove(doc_.cursor(), 1);
            vertical = true;
            break;
        default: return;
    }
    moveTo(to, keep);
    // Set after moveTo(), whose signals may lead a slot to reset wantedX_. A column remembered
    // from before this move wins over the one lineMove() has just taken; a sideways move forgets
    // it.
    wantedX_ = vertical ? (wanted >= 0 ? wanted : wantedX_) : -1;
}

// --- Keys

// Handles the key when `apply`; either way tells whether it is one of the
// edit's own keys, which a window's shortcut must not take.
bool TextArea::handleKey(QKeyEvent* e, bool apply) {
    using K = QKeySequence;
    // Each row pairs the key that moves with the key that selects; both run the same operation and
    // differ only in whether the anchor stays.
    struct Move {
        K::StandardKey move, select;
        QTextCursor::MoveOperation op;
    };
    static const Move moves[] = {
        {K::MoveToNextChar, K::SelectNextChar, QTextCursor::Right},
        {K::MoveToPreviousChar, K::SelectPreviousChar, QTextCursor::Left},
        {K::MoveToNextWord, K::SelectNextWord, QTextCursor::WordRight},
        {K::MoveToPreviousWord, K::SelectPreviousWord, QTextCursor::WordLeft},
        {K::MoveToNextLine, K::SelectNextLine, QTextCursor::Down},
        {K::MoveToPreviousLine, K::SelectPreviousLine, QTextCursor::Up},
        {K::MoveToStartOfLine, K::SelectStartOfLine, QTextCursor::StartOfLine},
        {K::MoveToEndOfLine, K::SelectEndOfLine, QTextCursor::EndOfLine},
        {K::MoveToStartOfBlock, K::SelectStartOfBlock, QTextCursor::StartOfLine},
        {K::MoveToEndOfBlock, K::SelectEndOfBlock, QTextCursor::EndOfLine},
        {K::MoveToStartOfDocument, K::SelectStartOfDocument, QTextCursor::Start},
        {K::MoveToEndOfDocument, K::SelectEndOfDocument, QTextCursor::End},
    };
    for (const Move& m : moves) {
        const bool select = e->matches(m.select);
        if (!select && !e->matches(m.move)) continue;
        // Everything that changes state in this function stands behind `apply`, here and below:
        // event() asks with false for a key that may still be delivered afterwards, and the key
        // would otherwise act twice.
        if (apply) moveCursor(m.op, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        return true;
    }
    const bool pageDown = e->matches(K::MoveToNextPage), pageUp = e->matches(K::MoveToPreviousPage);
    const bool selPageDown = e->matches(K::SelectNextPage),
               selPageUp = e->matches(K::SelectPreviousPage);
    if (pageDown || pageUp || selPageDown || selPageUp) {
        if (apply) {
            // One line less than fits, so that a line of the old page stays in view: 20 visible
            // lines give a step of 19. It is at least 1, or the key would do nothing in a very low
            // window.
            const int page = std::max(1, visibleLines() - 1);
            const qsizetype count = (pageDown || selPageDown) ? page : -page;
            const double wanted = wantedX_;
            // The target is found first, which also sets wantedX_. Scrolling by the same count
            // then keeps the cursor at its height on the screen, except near the ends of the text,
            // where the scroll bar stops.
            qsizetype to = lineMove(doc_.cursor(), count);
            const double keptX = wantedX_;
            verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(count));
            moveTo(to, selPageDown || selPageUp);
            // As in moveCursor(), the column is put back after the signals of the scrolling and
            // the move.
            wantedX_ = wanted >= 0 ? wanted : keptX;
        }
        return true;
    }
    // Ctrl+Z, and both redo keys (Ctrl+Shift+Z, Ctrl+Y) whatever the desktop's
    // scheme binds, so that the redo key known from elsewhere works too.
    const Qt::KeyboardModifiers held = e->modifiers() & ~Qt::KeypadModifier;
    // Compared as a whole, not bit by bit, so that Ctrl+Alt+Z is not taken for undo.
    const bool ctrl = held == Qt::ControlModifier,
               ctrlShift = held == (Qt::ControlModifier | Qt::ShiftModifier);
    if (e->key() == Qt::Key_Z && ctrl) {
        if (apply) undo();
        return true;
    }
    if ((e->key() == Qt::Key_Z && ctrlShift) || (e->key() == Qt::Key_Y && ctrl)) {
        if (apply) redo();
        return true;
    }
    struct Command {
        K::StandardKey key;
        void (TextArea::*run)();
    };
    static const Command commands[] = {
        {K::Undo, &TextArea::undo},   {K::Redo, &TextArea::redo},
        {K::Cut, &TextArea::cut},     {K::Copy, &TextArea::copy},
        {K::Paste, &TextArea::paste}, {K::SelectAll, &TextArea::selectAll},
    };
    for (const Command& c : commands) {
        if (!e->matches(c.key)) continue;
        if (apply) (this->*c.run)();
        return true;
    }
    // Shared by the delete keys. A selection goes as a whole, whatever the key; otherwise the text
    // between the cursor and `to`, on either side, is removed. With the cursor at 8 and a word
    // start at 3, five characters from 3 go. At the edge of the text `to` equals the cursor and
    // nothing happens.
    auto erase = [&](qsizetype to) {
        if (hasSelection())
            insertPlainText(QString());
        else if (to != doc_.cursor())
            replace(std::min(to, doc_.cursor()), std::abs(to - doc_.cursor()), QString(), false);
    };
    if (e->matches(K::DeleteStartOfWord)) {
        if (apply) erase(doc_.previousWord(doc_.cursor()));
        return true;
    }
    if (e->matches(K::DeleteEndOfWord)) {
        if (apply) erase(doc_.nextWord(doc_.cursor()));
        return true;
    }
    if (e->matches(K::Delete)) {
        if (apply) erase(doc_.nextCharacter(doc_.cursor()));
        return true;
    }
    // Shift and the keypad flag are ignored, so Shift+Backspace, Shift+Return and the keypad's
    // Enter act like the plain keys.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (e->key() == Qt::Key_Backspace && mods == Qt::NoModifier) {
        // One code point back: a combining mark typed last goes first.
        if (apply) {
            // A character outside the basic plane takes two UTF-16 units, and deleting one would
            // leave a broken half. In "a" plus an emoji the cursor stands at 3; unit 2 is the low
            // half and unit 1 the high one, so `to` becomes 1 and both go.
            qsizetype to = doc_.cursor() > 0 ? doc_.cursor() - 1 : 0;
            if (to > 0 && doc_.text()[to].isLowSurrogate() && doc_.text()[to - 1].isHighSurrogate())
                --to;
            erase(to);
        }
        return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (apply) replace(selectionStart(), selectionEnd() - selectionStart(), "\n", false);
        return true;
    }
    // Inserted from the key itself, whatever text the event carries. With a modifier held it is
    // not handled here, though the general branch below may still take it.
    if (e->key() == Qt::Key_Tab && e->modifiers() == Qt::NoModifier) {
        if (apply) replace(selectionStart(), selectionEnd() - selectionStart(), "\t", true);
        return true;
    }
    // As a shortcut only plain typing is the edit's: Alt+letter stays a menu's.
    const Qt::KeyboardModifiers typed =
        Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
    // A real key press may carry Alt, since AltGr characters can arrive that way. When only asked
    // about a shortcut, Alt+F is refused here, so the menu gets it before it could be typed.
    if (isInsertable(e) && (apply || !(e->modifiers() & ~typed))) {
        if (apply) replace(selectionStart(), selectionEnd() - selectionStart(), e->text(), true);
        return true;
    }
    return false;
}

void TextArea::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event, true))
        event->accept();
    else
        event->ignore();
}

bool TextArea::event(QEvent* event) {
    // Qt asks with this event before it runs a shortcut. Accepting it makes the key arrive as an
    // ordinary key press, which keyPressEvent() then carries out.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(key, false)) {
            key->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ApplicationFontChange ||
        event->type() == QEvent::ApplicationPaletteChange) {
        // The base class goes first, so that it does not undo the look set after it. A font set
        // there comes back as a FontChange, and changeEvent() measures again.
        const bool handled = QAbstractScrollArea::event(event);
        takeEditorLook();
        return handled;
    }
    return QAbstractScrollArea::event(event);
}

// Tab is typed as text, so it never moves the focus on.
bool TextArea::focusNextPrevChild(bool) { return false; }

// --- Input methods

void TextArea::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    if (!commit.isEmpty() || event->replacementLength() > 0) {
        qsizetype start = selectionStart(), end = selectionEnd();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            // The replacement counts from the start of the selection. With the cursor at 10, a
            // start of -3 and a length of 3, the text from 7 to 10 is replaced. Clamping keeps the
            // range within the text, whatever the input method sends.
            start = std::clamp<qsizetype>(start + event->replacementStart(), 0, doc_.size());
            end = std::clamp<qsizetype>(start + event->replacementLength(), start, doc_.size());
        }
        replace(start, end - start, commit, true);
    }
    preedit_ = event->preeditString();
    // The caret stands behind the composed text unless a Cursor attribute places it elsewhere.
    preeditCursor_ = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) preeditCursor_ = a.start;
    }
    viewport()->update();
    event->accept();
}

QVariant TextArea::inputMethodQuery(Qt::InputMethodQuery query) const {
    // A window of the cursor's line: a long line would be copied whole.
    const qsizetype line = lineOf(doc_.cursor());
    // Positions given to the input method count from `from`, not from the start of the line. With
    // a line start of 5000 and the cursor at 9000, `from` is 7976 and the cursor is reported as
    // 1024; an anchor outside the window is reported at its nearer edge. The text and positions
    // must keep this same origin to match.
    const qsizetype from = std::max(doc_.lineStart(line), doc_.cursor() - kSurrounding);
    const qsizetype to = std::min(doc_.lineEnd(line), doc_.cursor() + kSurrounding);
    // The rectangles are in the viewport's coordinates, the answer is expected in the widget's,
    // which include the frame.
    const QPoint offset = viewport()->geometry().topLeft();
    switch (query) {
        case Qt::ImEnabled: return true;
        case Qt::ImReadOnly: return false;
        case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
        case Qt::ImFont: return font();
        case Qt::ImCursorRectangle: return cursorRect().translated(offset);
        case Qt::ImAnchorRectangle: return characterRect(doc_.anchor()).translated(offset);
        case Qt::ImSurroundingText: return doc_.text().mid(from, to - from);
        case Qt::ImCursorPosition: return static_cast<int>(doc_.cursor() - from);
        case Qt::ImAnchorPosition:
            return static_cast<int>(std::clamp(doc_.anchor(), from, to) - from);
        case Qt::ImCurrentSelection: return selectedText();
        case Qt::ImTextBeforeCursor: return doc_.text().mid(from, doc_.cursor() - from);
        case Qt::ImTextAfterCursor: return doc_.text().mid(doc_.cursor(), to - doc_.cursor());
        case Qt::ImAbsolutePosition: return static_cast<qlonglong>(doc_.cursor());
        default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- Geometry and scrolling

QPoint TextArea::contentOffset() const {
    return {kMargin - horizontalScrollBar()->value(),
            kMargin - verticalScrollBar()->value() * layout_.lineHeight()};
}

int TextArea::visibleLines() const {
    // Counts whole lines only, at least one: a viewport 205 pixels high with lines of 20 shows
    // (205 - 4) / 20 = 10.
    return std::max(1, (viewport()->height() - kMargin) / layout_.lineHeight());
}

void TextArea::updateScrollBars() {
    const int lines = visibleLines();
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, static_cast<int>(std::max<qsizetype>(0, lineCount() - lines)));
    v->setPageStep(lines);
    v->setSingleStep(1);
    const int width = viewport()->width();
    // The extra pixel leaves room for the caret behind the longest line. The cap keeps the value
    // within an int, where a larger double could not be converted.
    const double content = std::min(layout_.maxWidth() + 2 * kMargin + 1, 2e9);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, static_cast<int>(std::ceil(content)) - width));
    h->setPageStep(width);
    h->setSingleStep(std::max(1, QFontMetrics(layout_.font()).averageCharWidth() * 2));
}

void TextArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Nothing is shifted on the screen: paintEvent() reads the scroll bars through contentOffset() and
// draws everything at its new place.
void TextArea::scrollContentsBy(int, int) { viewport()->update(); }

// Box of one character in the viewport's coordinates, which may lie outside the visible part. At a
// line's end there is no character to measure and the box is one pixel wide.
QRect TextArea::characterRect(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, doc_.size());
    const qsizetype line = lineOf(position);
    const QPoint o = contentOffset();
    const double x = layout_.xOf(line, position);
    double w = 1;
    if (position < doc_.lineEnd(line)) w = layout_.xOf(line, doc_.nextCharacter(position)) - x;
    return QRect(o.x() + static_cast<int>(std::floor(x)),
                 o.y() + static_cast<int>(line) * layout_.lineHeight(),
                 std::max(1, static_cast<int>(std::ceil(w))), layout_.lineHeight());
}

QRect TextArea::cursorRect() const {
    const qsizetype line = lineOf(doc_.cursor());
    const QPoint o = contentOffset();
    double x = layout_.xOf(line, doc_.cursor());
    // While text is being composed the caret belongs inside it, so the width of its part before
    // preeditCursor_ is added. The minimum guards against a caret position beyond the string.
    if (!preedit_.isEmpty())
        x += layout_.measure(preedit_.constData(),
                             std::min<qsizetype>(preeditCursor_, preedit_.size()));
    return QRect(o.x() + static_cast<int>(std::floor(x)),
                 o.y() + static_cast<int>(line) * layout_.lineHeight(), 1, layout_.lineHeight());
}

// Maps any point to a position, also one outside the viewport, which dragging relies on: above the
// text counts as the first line, below it as the last. The clamp needs lineCount() to be at least
// 1, for an empty text too.
qsizetype TextArea::positionAt(QPoint point) const {
    const QPoint o = contentOffset();
    const int y = point.y() - o.y();
    qsizetype line = y < 0 ? 0 : y / layout_.lineHeight();
    line = std::clamp<qsizetype>(line, 0, lineCount() - 1);
    return layout_.positionIn(line, point.x() - o.x());
}

void TextArea::ensureVisible(qsizetype position) {
    // A scroll bar cuts a value to its range, so a range left from a shorter text would stop the
    // scrolling too early.
    updateScrollBars();
    const qsizetype line = lineOf(position);
    QScrollBar* v = verticalScrollBar();
    const int lines = visibleLines();
    if (line < v->value())
        v->setValue(static_cast<int>(line));
    else if (line >= v->value() + lines)
        v->setValue(static_cast<int>(line - lines + 1));
    QScrollBar* h = horizontalScrollBar();
    const double x = layout_.xOf(line, position) + kMargin;
    // In a viewport 600 pixels wide at scroll value 0, an x of 650 lies beyond the edge and sets
    // the bar to 250, so the cursor appears at 400, two thirds across.
    const int width = viewport()->width();
    // A jump of a third of the width, so that typing does not scroll on every key.
    if (x < h->value() + kMargin)
        h->setValue(static_cast<int>(std::max(0.0, x - kMargin - width / 3.0)));
    else if (x > h->value() + width - kMargin - 1)
        h->setValue(static_cast<int>(x - width * 2.0 / 3.0));
}

// --- Marks

void TextArea::setMarks(Span word, Span sentence) {
    // Marks come from the caller and may not fit the text. In 50 characters, 45 to 60 is cut to 45
    // to 50, while 60 to 70 becomes empty. Every empty span is made {0, 0}, so that two empty ones
    // compare equal and cause no repaint.
    auto clamp = [&](Span s) {
        s.first = std::clamp<qsizetype>(s.first, 0, doc_.size());
        s.second = std::clamp<qsizetype>(s.second, s.first, doc_.size());
        return s.first == s.second ? Span{0, 0} : s;
    };
    word = clamp(word);
    sentence = clamp(sentence);
    // The user scrolled the word away: the view stays where they put it.
    const bool follow = word_.first == word_.second || inView(word_);
    if (word != word_) {
        // Both the old lines and the new ones are repainted, the former to wipe the colour off.
        updateLines(word_);
        updateLines(word);
    }
    if (sentence != sentence_) {
        updateLines(sentence_);
        updateLines(sentence);
    }
    word_ = word;
    sentence_ = sentence;
    // Followed until the whole word shows, not just a piece of it at the edge.
    if (follow && word.first != word.second && !inView(word, true)) {
        // The end first and the start last: if the word does not fit the view as a whole, its
        // start is what shows.
        ensureVisible(word.second);
        ensureVisible(word.first);
    }
}

// Tests the box around the first and last character of the span. `second` is exclusive, hence the
// - 1; the maximum keeps an empty span from reaching before its start.
bool TextArea::inView(Span span, bool whole) const {
    const QRect first = characterRect(span.first);
    const QRect last = characterRect(std::max(span.first, span.second - 1));
    const QRect covered = first.united(last);
    return whole ? viewport()->rect().contains(covered) : viewport()->rect().intersects(covered);
}

// The lines a span covers, as far as they are in view.
void TextArea::updateLines(Span span) {
    if (span.first == span.second) return;
    const int top = contentOffset().y();
    const int height = layout_.lineHeight();
    const qsizetype first = lineOf(span.first), last = lineOf(span.second);
    const QRect view = viewport()->rect();
    // Cut to the view before turning lines into pixels, so a sentence over thousands of lines asks
    // for no more than the screen. A span wholly above or below leaves `from` greater than `to`.
    const qsizetype from = std::max<qsizetype>(first, (view.top() - top) / height);
    const qsizetype to = std::min<qsizetype>(last, (view.bottom() - top) / height);
    if (from > to) return;
    viewport()->update(QRect(0, top + static_cast<int>(from) * height, view.width(),
                             static_cast<int>(to - from + 1) * height));
}

// The word in the highlight colour blended well into the base, its sentence
// lightly: the text keeps its colour, and the selection shows over both.
QColor TextArea::markColour(bool word) const {
    const QPalette& pal = palette();
    const QColor base = pal.color(QPalette::Base), light = pal.color(QPalette::Highlight);
    // On a white base, a highlight with no red gives a red share of 1 - 0.45 = 0.55 for the word
    // and 0.85 for its sentence.
    const double share = word ? 0.45 : 0.15;
    return QColor::fromRgbF(
        static_cast<float>(base.redF() + (light.redF() - base.redF()) * share),
        static_cast<float>(base.greenF() + (light.greenF() - base.greenF()) * share),
        static_cast<float>(base.blueF() + (light.blueF() - base.blueF()) * share));
}

// Describes the run of equal look around a position for assistive technology. `start` and `end`
// are written even where no mark lies and the result is empty, so both pointers must be valid.
QString TextArea::attributesAt(qsizetype position, qsizetype* start, qsizetype* end) const {
    // The runs: outside the sentence, the sentence around the word, the word.
    std::vector<qsizetype> cuts{0, doc_.size()};
    for (Span s : {word_, sentence_})
        if (s.first != s.second) cuts.insert(cuts.end(), {s.first, s.second});
    // Neighbouring cuts bound a run. With 100 characters, a sentence 20 to 60 and a word 30 to 35,
    // the cuts are 0, 20, 30, 35, 60, 100: position 32 gives the run 30 to 35, position 40 gives
    // 35 to 60. The 0 in the list ensures that there is a cut at or before the position.
    std::sort(cuts.begin(), cuts.end());
    // The end of the text belongs to the last run.
    position = std::clamp<qsizetype>(position, 0, std::max<qsizetype>(0, doc_.size() - 1));
    auto next = std::upper_bound(cuts.begin(), cuts.end(), position);
    *end = next == cuts.end() ? doc_.size() : *next;
    *start = *std::prev(next);
    // Testing the run's start is enough, because no run crosses the edge of a mark.
    auto inside = [&](Span s) { return s.first <= *start && *start < s.second; };
    const bool word = inside(word_);
    if (!word && !inside(sentence_)) return {};
    // Qt's AT-SPI bridge passes on the colour alone (as bg-color "r,g,b"),
    // which tells the word from its sentence; the mark's name is for the rest.
    const QColor colour = markColour(word);
    return QStringLiteral("background-color:rgb(%1,%2,%3);vokarion-mark:%4;")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(word ? QStringLiteral("word") : QStringLiteral("sentence"));
}

// --- Painting

void TextArea::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.setClipRect(area);
    painter.setFont(layout_.font());
    const QPalette& pal = palette();
    const QPoint o = contentOffset();
    // The painted area in the text's own coordinates, as layout_ knows nothing of scrolling.
    const double left = area.left() - o.x(), right = area.right() - o.x();
    const qsizetype first = std::max<qsizetype>(0, (area.top() - o.y()) / layout_.lineHeight());
    const qsizetype last =
        std::min<qsizetype>(lineCount() - 1, (area.bottom() - o.y()) / layout_.lineHeight());
    const qsizetype selStart = selectionStart(), selEnd = selectionEnd();
    const qsizetype cursorLine = lineOf(doc_.cursor());
    const double preeditWidth = layout_.measure(preedit_.constData(), preedit_.size());

    for (qsizetype i = first; i <= last; ++i) {
        const qsizetype start = doc_.lineStart(i), length = doc_.lineLength(i);
        const int y = o.y() + static_cast<int>(i) * layout_.lineHeight();
        // The visible stretch of the line.
        const std::pair<qsizetype, qsizetype> visible = layout_.visibleRange(i, left, right);
        const qsizetype from = visible.first, to = visible.second;
        // Turns an offset within the line into an x in the viewport, leaving composed text out of
        // account.
        auto at = [&](qsizetype r) { return o.x() + layout_.xOf(i, start + r); };

        // The marks, under the selection.
        for (const auto& [span, word] : {std::pair{sentence_, false}, std::pair{word_, true}}) {
            // Span positions made relative to the line and cut to it. For a line that starts at
            // 100 with 40 characters, a sentence from 120 to 170 gives 20 to 40; a span that
            // misses the line gives two equal ends and is skipped.
            const qsizetype m0 = std::clamp(span.first - start, qsizetype(0), length);
            const qsizetype m1 = std::clamp(span.second - start, qsizetype(0), length);
            if (m0 >= m1) continue;
            const double x0 = std::max<double>(at(m0), area.left() - 1);
            const double x1 = std::min<double>(at(m1), area.right() + 2);
            if (x0 < x1)
                painter.fillRect(QRectF(QPointF(x0, y), QPointF(x1, y + layout_.lineHeight())),
                                 markColour(word));
        }
        // The line break counts as one more place, hence length + 1. In a line at 100 with 10
        // characters, a selection from 105 to 111 gives 5 and 11, and 11 > 10 says that the break
        // is selected too.
        const qsizetype a = std::clamp(selStart - start, qsizetype(0), length + 1);
        const qsizetype b = std::clamp(selEnd - start, qsizetype(0), length + 1);
        if (a < b) {
            // A selected line break shows as a blank's width.
            double x1 = at(std::min(b, length));
            if (b > length) x1 += layout_.advance(u' ');
            // Kept near the painted area: a selected book is millions of pixels wide.
            const double x0 = std::max<double>(at(std::min(a, length)), area.left() - 1);
            x1 = std::min<double>(x1, area.right() + 2);
            if (x0 < x1)
                painter.fillRect(QRectF(QPointF(x0, y), QPointF(x1, y + layout_.lineHeight())),
                                 pal.brush(QPalette::Highlight));
        }
        const bool shifted = i == cursorLine && !preedit_.isEmpty();
        // On the cursor's line the text behind the cursor moves right to make room for the
        // composed text. On all others the split lies at the line's end, so nothing moves.
        const qsizetype split = shifted ? doc_.cursor() - start : length;
        // Draws one stretch in one colour, cut to the visible part, in two pieces if the split
        // falls inside it; only the piece behind the split is moved by preeditWidth.
        auto run = [&](qsizetype r0, qsizetype r1, bool selected) {
            r0 = std::max(r0, from);
            r1 = std::min(r1, to);
            if (r1 <= r0) return;
            painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
            if (r0 < split) layout_.drawRun(painter, i, r0, std::min(r1, split), at(r0), y);
            if (r1 > split) {
                const qsizetype s = std::max(r0, split);
                layout_.drawRun(painter, i, s, r1, at(s) + preeditWidth, y);
            }
        };
        // Text before, in and after the selection. Without one, `a` equals `b` and the middle call
        // draws nothing; if the break is selected, `b` lies past the length and the last call
        // draws nothing.
        run(0, a, false);
        run(a, b, true);
        run(b, length, false);

        // The composed text fills the gap, underlined to show that it is not yet part of the text.
        if (shifted) {
            const double px = at(split);
            painter.setPen(pal.color(QPalette::Text));
            painter.drawText(QPointF(px, y + layout_.ascent()), preedit_);
            painter.drawLine(QPointF(px, y + layout_.lineHeight() - 1),
                             QPointF(px + preeditWidth, y + layout_.lineHeight() - 1));
        }
    }
    if (hasFocus() && caretShown_) painter.fillRect(cursorRect(), pal.color(QPalette::Text));
}

// Shows the caret and starts a fresh interval, so that it does not vanish while the cursor moves.
// The flash time covers one full cycle, so 1000 ms switches it every 500. Below 2 the half would
// be 0; the timer then stops and the caret stays lit.
void TextArea::restartBlink() {
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash >= 2)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void TextArea::repaintCursorLine() { viewport()->update(cursorRect().adjusted(-1, 0, 1, 0)); }

void TextArea::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        repaintCursorLine();
    } else if (event->timerId() == dragScroll_.timerId()) {
        // Dragging a selection past the edge scrolls on.
        const QRect inside = viewport()->rect();
        // A mouse held still outside the viewport sends no events, so the timer goes on with the
        // last known point. It scrolls first and then extends the selection to the text now under
        // that point.
        if (lastMouse_.y() < inside.top())
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (lastMouse_.y() > inside.bottom())
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        if (lastMouse_.x() < inside.left())
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (lastMouse_.x() > inside.right())
            horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        moveTo(positionAt(lastMouse_), true);
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void TextArea::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TextArea::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    // Off together with the timer; focusInEvent() turns both on again through restartBlink().
    caretShown_ = false;
    viewport()->update();
}

void TextArea::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A new font changes every width, so all is measured again. The other changes touch colours at
    // most, as when a window loses activation, and need only a repaint.
    if (event->type() == QEvent::FontChange)
        remeasureAll();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
             event->type() == QEvent::ActivationChange)
        viewport()->update();
}

// --- Mouse

void TextArea::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // moveTo() leaves the remembered column alone, so a click must drop it. With Shift the
        // anchor stays and the click extends the selection.
        wantedX_ = -1;
        moveTo(positionAt(at), event->modifiers() & Qt::ShiftModifier);
        selecting_ = true;
        lastMouse_ = at;
        event->accept();
    } else if (event->button() == Qt::MiddleButton &&
               QGuiApplication::clipboard()->supportsSelection()) {
        // Fetched before the cursor moves to the clicked point, where the text is then inserted.
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        setCursorPosition(positionAt(at));
        if (!text.isEmpty()) insertPlainText(text);
        event->accept();
    } else {
        event->ignore();
    }
}

void TextArea::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    lastMouse_ = event->position().toPoint();
    moveTo(positionAt(lastMouse_), true);
    if (viewport()->rect().contains(lastMouse_))
        dragScroll_.stop();
    else if (!dragScroll_.isActive())
        dragScroll_.start(50, this);
}

// Ends the drag in both its forms, mouse moves and timer, before the finished selection is offered
// for pasting.
void TextArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    selecting_ = false;
    dragScroll_.stop();
    setSelectionClipboard();
}

void TextArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    qsizetype start = 0, end = 0;
    doc_.wordAt(positionAt(event->position().toPoint()), &start, &end);
    // The anchor goes to the word's start and the cursor to its end, so a later Shift+click
    // extends from the start. selecting_ stays as it was, so moving the mouse now does not drag
    // the selection.
    setSelection(start, end);
    setSelectionClipboard();
}

}  // namespace vk::toolkit::qt
