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

#include "platform/text/TextBuffer.h"
#include "platform/toolkit/QtText.h"
#include "platform/toolkit/QtTextAreaAccessible.h"

namespace vk::toolkit::qt {
namespace {

// Text starts this far from the viewport's edges, as in Qt's own edits.
constexpr int kMargin = 4;
// Lines longer than this are kept in pieces of about this length, so that an
// edit measures one piece again, not the whole line.
constexpr qsizetype kPieceLength = 256;
// What an input method is shown around the cursor of a long line.
constexpr qsizetype kSurrounding = 1024;

bool isBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// Every line break as '\n': "\r\n", a lone "\r" and the Unicode separators.
QString withNewlines(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    const QChar* p = text.constData();
    while (i < n && (p[i] == u'\n' || !isBreak(p[i]))) ++i;
    if (i == n) return text;
    QString out;
    out.reserve(n);
    out.append(p, i);
    for (; i < n; ++i) {
        if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n') continue;
        out.append(isBreak(p[i]) ? QChar(u'\n') : p[i]);
    }
    return out;
}

enum class CharClass { Space, Word, Other, Newline };

CharClass classOf(QChar c) {
    if (c == u'\n') return CharClass::Newline;
    if (c.isSpace()) return CharClass::Space;
    if (c.isLetterOrNumber() || c.isMark() || c == u'_') return CharClass::Word;
    return CharClass::Other;
}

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

TextArea::TextArea(QWidget* parent) : QAbstractScrollArea(parent) {
    installTextAreaAccessibility();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    takeEditorLook();
    lines_.push_back({});
    remeasureAll();
}

// The desktop may give Qt's plain-text edits a font and colours of their own
// (an editor font, say); this edit looks the same.
void TextArea::takeEditorLook() {
    const QFont editorFont = QApplication::font("QPlainTextEdit");
    if (editorFont != QApplication::font()) setFont(editorFont);
    const QPalette editorColours = QApplication::palette("QPlainTextEdit");
    if (editorColours != QApplication::palette()) setPalette(editorColours);
}

TextArea::~TextArea() = default;

// --- Measuring

float TextArea::advance(QChar c) const {
    float& a = advances_[c.unicode()];
    if (a < 0) {
        if (c.isMark() || c.isSurrogate())
            a = 0;  // measured with what they belong to
        else
            a = static_cast<float>(QFontMetricsF(drawFont_).horizontalAdvance(c));
    }
    return a;
}

float TextArea::measure(const QChar* text, qsizetype length) const {
    double sum = 0;
    for (qsizetype i = 0; i < length; ++i) {
        QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < length && text[i + 1].isLowSurrogate()) {
            sum += QFontMetricsF(drawFont_).horizontalAdvance(QString(text + i, 2));
            ++i;
            continue;
        }
        sum += advance(c);
    }
    return static_cast<float>(sum);
}

double TextArea::nextTab(double x) const {
    return (std::floor(x / tabStop_ + 1e-9) + 1) * tabStop_;
}

void TextArea::chunk(const QChar* text, qsizetype from, qsizetype to,
                     std::vector<Piece>& out) const {
    qsizetype i = from;
    while (i < to) {
        if (text[i] == u'\t') {
            out.push_back({0, 1, 0, -1});
            ++i;
            continue;
        }
        qsizetype end = i;
        const qsizetype limit = std::min(to, i + kPieceLength);
        while (end < limit && text[end] != u'\t') ++end;
        // Never between the halves of a pair, nor before a combining mark.
        while (end < to && end > i && text[end] != u'\t' &&
               (text[end - 1].isHighSurrogate() || text[end].isMark()))
            ++end;
        out.push_back({0, end - i, 0, measure(text + i, end - i)});
        i = end;
    }
}

void TextArea::placePieces(Line& line) const {
    qsizetype pos = 0;
    double x = 0;
    for (Piece& p : line.pieces) {
        p.pos = pos;
        p.x = x;
        pos += p.length;
        x = p.width < 0 ? nextTab(x) : x + p.width;
    }
    line.width = x;
}

void TextArea::buildLine(Line& line) const {
    const QChar* text = text_.constData() + line.start;
    line.pieces.clear();
    bool simple = line.length <= kPieceLength;
    for (qsizetype i = 0; simple && i < line.length; ++i) simple = text[i] != u'\t';
    if (simple) {
        line.width = measure(text, line.length);
        return;
    }
    chunk(text, 0, line.length, line.pieces);
    placePieces(line);
}

void TextArea::remeasureAll() {
    drawFont_ = font();
    drawFont_.setKerning(false);  // each character as wide wherever it stands
    advances_.assign(0x10000, -1.0f);
    QFontMetricsF metrics(drawFont_);
    lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics.height())));
    ascent_ = static_cast<int>(std::ceil(metrics.ascent()));
    for (Line& line : lines_) buildLine(line);
    maxWidthValid_ = false;
    updateScrollBars();
    viewport()->update();
}

double TextArea::xOf(qsizetype line, qsizetype position) const {
    const Line& l = lines_[line];
    const qsizetype r = std::clamp<qsizetype>(position - l.start, 0, l.length);
    const QChar* text = text_.constData() + l.start;
    if (l.pieces.empty()) return measure(text, r);
    auto it = std::upper_bound(l.pieces.begin(), l.pieces.end(), r,
                               [](qsizetype v, const Piece& p) { return v < p.pos; });
    const Piece& p = *(it - 1);
    if (r == p.pos) return p.x;
    if (p.width < 0) return nextTab(p.x);
    return p.x + measure(text + p.pos, r - p.pos);
}

qsizetype TextArea::positionIn(qsizetype line, double x) const {
    const Line& l = lines_[line];
    const QChar* text = text_.constData() + l.start;
    qsizetype from = 0, to = l.length;
    double left = 0;
    if (!l.pieces.empty()) {
        auto it = std::upper_bound(l.pieces.begin(), l.pieces.end(), x,
                                   [](double v, const Piece& p) { return v < p.x; });
        if (it == l.pieces.begin()) return l.start;
        const Piece& p = *(it - 1);
        if (p.width < 0) {
            double right = nextTab(p.x);
            return l.start + p.pos + (x >= (p.x + right) / 2 && p.pos + 1 <= l.length ? 1 : 0);
        }
        from = p.pos;
        to = p.pos + p.length;
        left = p.x;
    }
    for (qsizetype i = from; i < to; ++i) {
        qsizetype next = i + 1;
        double w = 0;
        if (text[i].isHighSurrogate() && next < to && text[next].isLowSurrogate()) {
            w = QFontMetricsF(drawFont_).horizontalAdvance(QString(text + i, 2));
            ++next;
        } else {
            w = advance(text[i]);
        }
        while (next < to && text[next].isMark()) ++next;
        if (x < left + w / 2) return l.start + i;
        left += w;
        i = next - 1;
    }
    return l.start + to;
}

// --- Lines

qsizetype TextArea::lineOf(qsizetype position) const {
    auto it = std::upper_bound(lines_.begin(), lines_.end(), position,
                               [](qsizetype v, const Line& l) { return v < l.start; });
    return std::max<qsizetype>(0, (it - lines_.begin()) - 1);
}

void TextArea::setPlainText(const QString& text) {
    const QString old = QAccessible::isActive() ? text_ : QString();
    text_ = withNewlines(text);
    lines_.clear();
    const QStringView view(text_);
    qsizetype start = 0;
    for (;;) {
        qsizetype end = view.indexOf(u'\n', start);
        if (end < 0) end = text_.size();
        lines_.push_back({start, end - start, 0, {}});
        buildLine(lines_.back());
        if (end == text_.size()) break;
        start = end + 1;
    }
    win1252Valid_ = false;
    maxWidthValid_ = false;
    steps_.clear();
    undoCount_ = 0;
    preedit_.clear();
    const qsizetype oldCursor = cursor_, oldAnchor = anchor_;
    cursor_ = anchor_ = 0;
    wantedX_ = -1;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent update(this, 0, old, text_);
        QAccessible::updateAccessibility(&update);
    }
    emit textChanged();
    if (oldCursor != 0 || oldAnchor != 0) {
        emit cursorPositionChanged();
        if (oldCursor != oldAnchor) emit selectionChanged();
    }
}

const std::string& TextArea::win1252Text() const {
    if (!win1252Valid_) {
        vk::text::clearForReuse(win1252_, static_cast<std::size_t>(text_.size() + lineCount()));
        win1252Exact_ = appendWin1252Exactly(text_, win1252_);
        if (!win1252Exact_) win1252_ = toWin1252Lines(text_);
        win1252Valid_ = true;
    }
    return win1252_;
}

// The one place that changes the text: lines measured again only where it
// changed, within a long line only the pieces that the change touches.
void TextArea::edit(qsizetype pos, qsizetype length, const QString& text) {
    const qsizetype first = lineOf(pos), last = lineOf(pos + length);
    const bool tellReader = QAccessible::isActive();
    const QString removed = tellReader ? text_.mid(pos, length) : QString();
    double oldWidest = 0;
    for (qsizetype i = first; i <= last; ++i) oldWidest = std::max(oldWidest, lines_[i].width);
    if (win1252Valid_ && win1252Exact_) {
        // A position on line k stands k bytes further on: each break before
        // it is two bytes there.
        const auto at = [&](qsizetype p) { return static_cast<std::size_t>(p + lineOf(p)); };
        std::string bytes;
        if (appendWin1252Exactly(text, bytes))
            win1252_.replace(at(pos), at(pos + length) - at(pos), bytes);
        else
            win1252Valid_ = false;
    } else {
        win1252Valid_ = false;
    }

    if (pos == 0 && length == text_.size())
        text_ = text;  // shared: a book pasted into an empty field is not held twice
    else
        text_.replace(pos, length, text);
    const qsizetype delta = text.size() - length;
    qsizetype changed = first;  // the last line that was measured again
    Line& line = lines_[first];
    if (first == last && !line.pieces.empty() && !text.contains(u'\n')) {
        const qsizetype r = pos - line.start, e = r + length;
        auto byPos = [](qsizetype v, const Piece& p) { return v < p.pos; };
        auto k = std::upper_bound(line.pieces.begin(), line.pieces.end(), r, byPos) - 1;
        auto m = std::upper_bound(line.pieces.begin(), line.pieces.end(), e, byPos) - 1;
        const qsizetype from = k->pos, to = m->pos + m->length + delta;
        std::vector<Piece> fresh;
        chunk(text_.constData() + line.start, from, to, fresh);
        auto at = line.pieces.erase(k, m + 1);
        line.pieces.insert(at, fresh.begin(), fresh.end());
        line.length += delta;
        placePieces(line);
        changed = first;
    } else {
        const qsizetype start = line.start;
        const qsizetype end = lines_[last].start + lines_[last].length + delta;
        std::vector<Line> fresh;
        const QStringView view(text_);
        for (qsizetype s = start;;) {
            qsizetype n = view.indexOf(u'\n', s);
            if (n < 0 || n > end) n = end;
            fresh.push_back({s, n - s, 0, {}});
            buildLine(fresh.back());
            if (n == end) break;
            s = n + 1;
        }
        auto at = lines_.erase(lines_.begin() + first, lines_.begin() + last + 1);
        lines_.insert(at, std::make_move_iterator(fresh.begin()),
                      std::make_move_iterator(fresh.end()));
        changed = first + static_cast<qsizetype>(fresh.size()) - 1;
    }
    for (auto it = lines_.begin() + changed + 1; it != lines_.end(); ++it) it->start += delta;
    double newWidest = 0;
    for (qsizetype i = first; i <= changed; ++i) newWidest = std::max(newWidest, lines_[i].width);
    if (maxWidthValid_) {
        if (newWidest >= maxWidth_)
            maxWidth_ = newWidest;
        else if (oldWidest >= maxWidth_)
            maxWidthValid_ = false;
    }
    updateScrollBars();
    viewport()->update();

    if (tellReader) {
        if (removed.isEmpty()) {
            QAccessibleTextInsertEvent insert(this, static_cast<int>(pos), text);
            QAccessible::updateAccessibility(&insert);
        } else if (text.isEmpty()) {
            QAccessibleTextRemoveEvent remove(this, static_cast<int>(pos), removed);
            QAccessible::updateAccessibility(&remove);
        } else {
            QAccessibleTextUpdateEvent update(this, static_cast<int>(pos), removed, text);
            QAccessible::updateAccessibility(&update);
        }
    }
    emit textChanged();
}

// --- Editing with undo

void TextArea::replace(qsizetype pos, qsizetype length, const QString& raw, bool typing) {
    pos = std::clamp<qsizetype>(pos, 0, text_.size());
    length = std::clamp<qsizetype>(length, 0, text_.size() - pos);
    const QString text = withNewlines(raw);
    if (length == 0 && text.isEmpty()) return;
    const qsizetype oldCursor = cursor_, oldAnchor = anchor_;
    steps_.resize(undoCount_);
    Step* last = steps_.empty() ? nullptr : &steps_.back();
    if (typing && length == 0 && last && last->typing && last->removed.isEmpty() &&
        last->pos + last->insertedLength == pos && cursor_ == pos) {
        last->insertedLength += text.size();
    } else {
        steps_.push_back({pos, text_.mid(pos, length), text.size(), {}, cursor_, anchor_, typing});
        undoCount_ = steps_.size();
    }
    edit(pos, length, text);
    cursor_ = anchor_ = pos + text.size();
    wantedX_ = -1;
    cursorMoved(oldCursor, oldAnchor);
}

void TextArea::insertPlainText(const QString& text) {
    replace(selectionStart(), selectionEnd() - selectionStart(), text, false);
}

void TextArea::replaceRange(qsizetype start, qsizetype end, const QString& text) {
    start = std::clamp<qsizetype>(start, 0, text_.size());
    end = std::clamp<qsizetype>(end, start, text_.size());
    replace(start, end - start, text, false);
}

void TextArea::undo() {
    if (undoCount_ == 0) return;
    Step& s = steps_[--undoCount_];
    const qsizetype oldCursor = cursor_, oldAnchor = anchor_;
    s.inserted = text_.mid(s.pos, s.insertedLength);
    edit(s.pos, s.insertedLength, s.removed);
    cursor_ = std::min(s.cursorBefore, text_.size());
    anchor_ = std::min(s.anchorBefore, text_.size());
    wantedX_ = -1;
    cursorMoved(oldCursor, oldAnchor);
}

void TextArea::redo() {
    if (undoCount_ >= steps_.size()) return;
    Step& s = steps_[undoCount_++];
    const qsizetype oldCursor = cursor_, oldAnchor = anchor_;
    QString text = std::move(s.inserted);
    s.inserted.clear();
    edit(s.pos, s.removed.size(), text);
    cursor_ = anchor_ = s.pos + s.insertedLength;
    wantedX_ = -1;
    cursorMoved(oldCursor, oldAnchor);
}

QString TextArea::selectedText() const {
    return text_.mid(selectionStart(), selectionEnd() - selectionStart());
}

void TextArea::cut() {
    if (!hasSelection()) return;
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

void TextArea::selectAll() { setSelection(0, text_.size()); }

void TextArea::setSelectionClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// --- Cursor

void TextArea::setSelection(qsizetype anchor, qsizetype position) {
    const qsizetype oldCursor = cursor_, oldAnchor = anchor_;
    anchor_ = std::clamp<qsizetype>(anchor, 0, text_.size());
    cursor_ = std::clamp<qsizetype>(position, 0, text_.size());
    wantedX_ = -1;
    cursorMoved(oldCursor, oldAnchor);
}

void TextArea::moveTo(qsizetype position, bool keepAnchor) {
    const qsizetype oldCursor = cursor_, oldAnchor = anchor_;
    cursor_ = std::clamp<qsizetype>(position, 0, text_.size());
    if (!keepAnchor) anchor_ = cursor_;
    cursorMoved(oldCursor, oldAnchor);
}

void TextArea::cursorMoved(qsizetype oldCursor, qsizetype oldAnchor) {
    ensureVisible(cursor_);
    restartBlink();
    viewport()->update();
    const bool moved = oldCursor != cursor_;
    const bool selection = !(oldCursor == oldAnchor && cursor_ == anchor_) &&
                           (oldCursor != cursor_ || oldAnchor != anchor_);
    if (QAccessible::isActive()) {
        if (moved) {
            QAccessibleTextCursorEvent event(this, static_cast<int>(cursor_));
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
    if (moved || selection) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

qsizetype TextArea::nextCharacter(qsizetype p) const {
    const qsizetype n = text_.size();
    if (p >= n) return n;
    if (text_[p].isHighSurrogate() && p + 1 < n && text_[p + 1].isLowSurrogate()) ++p;
    ++p;
    while (p < n && text_[p].isMark()) ++p;
    return p;
}

qsizetype TextArea::previousCharacter(qsizetype p) const {
    if (p <= 0) return 0;
    --p;
    while (p > 0 && text_[p].isMark() && text_[p - 1] != u'\n') --p;
    if (p > 0 && text_[p].isLowSurrogate() && text_[p - 1].isHighSurrogate()) --p;
    return p;
}

qsizetype TextArea::nextWord(qsizetype p) const {
    const qsizetype n = text_.size();
    if (p >= n) return n;
    CharClass c = classOf(text_[p]);
    if (c == CharClass::Newline) return p + 1;
    if (c != CharClass::Space)
        while (p < n && classOf(text_[p]) == c) ++p;
    while (p < n && classOf(text_[p]) == CharClass::Space) ++p;
    return p;
}

qsizetype TextArea::previousWord(qsizetype p) const {
    while (p > 0 && classOf(text_[p - 1]) == CharClass::Space) --p;
    if (p == 0) return 0;
    CharClass c = classOf(text_[p - 1]);
    if (c == CharClass::Newline) return p - 1;
    while (p > 0 && classOf(text_[p - 1]) == c) --p;
    return p;
}

void TextArea::wordAt(qsizetype p, qsizetype* start, qsizetype* end) const {
    const qsizetype n = text_.size();
    qsizetype s = p, e = p;
    CharClass c = p < n ? classOf(text_[p]) : CharClass::Newline;
    if (c == CharClass::Newline && p > 0) {
        c = classOf(text_[p - 1]);
        if (c == CharClass::Newline) c = CharClass::Space;
    }
    if (c != CharClass::Newline) {
        while (s > 0 && classOf(text_[s - 1]) == c) --s;
        while (e < n && classOf(text_[e]) == c) ++e;
    }
    *start = s;
    *end = e;
}

qsizetype TextArea::lineMove(qsizetype p, qsizetype count) {
    const qsizetype line = lineOf(p);
    if (wantedX_ < 0) wantedX_ = xOf(line, p);
    const qsizetype target = line + count;
    if (target < 0) return 0;
    if (target >= lineCount()) return text_.size();
    return positionIn(target, wantedX_);
}

void TextArea::moveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode) {
    const bool keep = mode == QTextCursor::KeepAnchor;
    const qsizetype line = lineOf(cursor_);
    const double wanted = wantedX_;
    qsizetype to = cursor_;
    bool vertical = false;
    switch (operation) {
        case QTextCursor::Start: to = 0; break;
        case QTextCursor::End: to = text_.size(); break;
        case QTextCursor::StartOfLine:
        case QTextCursor::StartOfBlock: to = lines_[line].start; break;
        case QTextCursor::EndOfLine:
        case QTextCursor::EndOfBlock: to = lines_[line].start + lines_[line].length; break;
        case QTextCursor::Left:
        case QTextCursor::PreviousCharacter: to = previousCharacter(cursor_); break;
        case QTextCursor::Right:
        case QTextCursor::NextCharacter: to = nextCharacter(cursor_); break;
        case QTextCursor::WordLeft:
        case QTextCursor::PreviousWord: to = previousWord(cursor_); break;
        case QTextCursor::WordRight:
        case QTextCursor::NextWord: to = nextWord(cursor_); break;
        case QTextCursor::Up:
        case QTextCursor::PreviousBlock:
            to = lineMove(cursor_, -1);
            vertical = true;
            break;
        case QTextCursor::Down:
        case QTextCursor::NextBlock:
            to = lineMove(cursor_, 1);
            vertical = true;
            break;
        default: return;
    }
    moveTo(to, keep);
    wantedX_ = vertical ? (wanted >= 0 ? wanted : wantedX_) : -1;
}

// --- Keys

// Handles the key when `apply`; either way tells whether it is one of the
// edit's own keys, which a window's shortcut must not take.
bool TextArea::handleKey(QKeyEvent* e, bool apply) {
    using K = QKeySequence;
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
        if (apply) moveCursor(m.op, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        return true;
    }
    const bool pageDown = e->matches(K::MoveToNextPage), pageUp = e->matches(K::MoveToPreviousPage);
    const bool selPageDown = e->matches(K::SelectNextPage),
               selPageUp = e->matches(K::SelectPreviousPage);
    if (pageDown || pageUp || selPageDown || selPageUp) {
        if (apply) {
            const int page = std::max(1, visibleLines() - 1);
            const qsizetype count = (pageDown || selPageDown) ? page : -page;
            const double wanted = wantedX_;
            qsizetype to = lineMove(cursor_, count);
            const double keptX = wantedX_;
            verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(count));
            moveTo(to, selPageDown || selPageUp);
            wantedX_ = wanted >= 0 ? wanted : keptX;
        }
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
    auto erase = [&](qsizetype to) {
        if (hasSelection())
            insertPlainText(QString());
        else if (to != cursor_)
            replace(std::min(to, cursor_), std::abs(to - cursor_), QString(), false);
    };
    if (e->matches(K::DeleteStartOfWord)) {
        if (apply) erase(previousWord(cursor_));
        return true;
    }
    if (e->matches(K::DeleteEndOfWord)) {
        if (apply) erase(nextWord(cursor_));
        return true;
    }
    if (e->matches(K::Delete)) {
        if (apply) erase(nextCharacter(cursor_));
        return true;
    }
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (e->key() == Qt::Key_Backspace && mods == Qt::NoModifier) {
        // One code point back: a combining mark typed last goes first.
        if (apply) {
            qsizetype to = cursor_ > 0 ? cursor_ - 1 : 0;
            if (to > 0 && text_[to].isLowSurrogate() && text_[to - 1].isHighSurrogate()) --to;
            erase(to);
        }
        return true;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        if (apply) replace(selectionStart(), selectionEnd() - selectionStart(), "\n", false);
        return true;
    }
    if (e->key() == Qt::Key_Tab && e->modifiers() == Qt::NoModifier) {
        if (apply) replace(selectionStart(), selectionEnd() - selectionStart(), "\t", true);
        return true;
    }
    // As a shortcut only plain typing is the edit's: Alt+letter stays a menu's.
    const Qt::KeyboardModifiers typed =
        Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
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
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (handleKey(key, false)) {
            key->accept();
            return true;
        }
    }
    if (event->type() == QEvent::ApplicationFontChange ||
        event->type() == QEvent::ApplicationPaletteChange) {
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
            start = std::clamp<qsizetype>(start + event->replacementStart(), 0, text_.size());
            end = std::clamp<qsizetype>(start + event->replacementLength(), start, text_.size());
        }
        replace(start, end - start, commit, true);
    }
    preedit_ = event->preeditString();
    preeditCursor_ = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) preeditCursor_ = a.start;
    }
    viewport()->update();
    event->accept();
}

QVariant TextArea::inputMethodQuery(Qt::InputMethodQuery query) const {
    // A window of the cursor's line: a long line would be copied whole.
    const qsizetype line = lineOf(cursor_);
    const qsizetype from = std::max(lines_[line].start, cursor_ - kSurrounding);
    const qsizetype to = std::min(lines_[line].start + lines_[line].length, cursor_ + kSurrounding);
    const QPoint offset = viewport()->geometry().topLeft();
    switch (query) {
        case Qt::ImEnabled: return true;
        case Qt::ImReadOnly: return false;
        case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
        case Qt::ImFont: return font();
        case Qt::ImCursorRectangle: return cursorRect().translated(offset);
        case Qt::ImAnchorRectangle: return characterRect(anchor_).translated(offset);
        case Qt::ImSurroundingText: return text_.mid(from, to - from);
        case Qt::ImCursorPosition: return static_cast<int>(cursor_ - from);
        case Qt::ImAnchorPosition: return static_cast<int>(std::clamp(anchor_, from, to) - from);
        case Qt::ImCurrentSelection: return selectedText();
        case Qt::ImTextBeforeCursor: return text_.mid(from, cursor_ - from);
        case Qt::ImTextAfterCursor: return text_.mid(cursor_, to - cursor_);
        case Qt::ImAbsolutePosition: return static_cast<qlonglong>(cursor_);
        default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- Geometry and scrolling

QPoint TextArea::contentOffset() const {
    return {kMargin - horizontalScrollBar()->value(),
            kMargin - verticalScrollBar()->value() * lineHeight_};
}

int TextArea::visibleLines() const {
    return std::max(1, (viewport()->height() - kMargin) / lineHeight_);
}

void TextArea::updateScrollBars() {
    if (!maxWidthValid_) {
        maxWidth_ = 0;
        for (const Line& l : lines_) maxWidth_ = std::max(maxWidth_, l.width);
        maxWidthValid_ = true;
    }
    const int lines = visibleLines();
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, static_cast<int>(std::max<qsizetype>(0, lineCount() - lines)));
    v->setPageStep(lines);
    v->setSingleStep(1);
    const int width = viewport()->width();
    const double content = std::min(maxWidth_ + 2 * kMargin + 1, 2e9);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, static_cast<int>(std::ceil(content)) - width));
    h->setPageStep(width);
    h->setSingleStep(std::max(1, QFontMetrics(drawFont_).averageCharWidth() * 2));
}

void TextArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TextArea::scrollContentsBy(int, int) { viewport()->update(); }

QRect TextArea::characterRect(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, text_.size());
    const qsizetype line = lineOf(position);
    const QPoint o = contentOffset();
    const double x = xOf(line, position);
    double w = 1;
    const Line& l = lines_[line];
    if (position < l.start + l.length) w = xOf(line, nextCharacter(position)) - x;
    return QRect(o.x() + static_cast<int>(std::floor(x)),
                 o.y() + static_cast<int>(line) * lineHeight_,
                 std::max(1, static_cast<int>(std::ceil(w))), lineHeight_);
}

QRect TextArea::cursorRect() const {
    const qsizetype line = lineOf(cursor_);
    const QPoint o = contentOffset();
    double x = xOf(line, cursor_);
    if (!preedit_.isEmpty())
        x += measure(preedit_.constData(), std::min<qsizetype>(preeditCursor_, preedit_.size()));
    return QRect(o.x() + static_cast<int>(std::floor(x)),
                 o.y() + static_cast<int>(line) * lineHeight_, 1, lineHeight_);
}

qsizetype TextArea::positionAt(QPoint point) const {
    const QPoint o = contentOffset();
    const int y = point.y() - o.y();
    qsizetype line = y < 0 ? 0 : y / lineHeight_;
    line = std::clamp<qsizetype>(line, 0, lineCount() - 1);
    return positionIn(line, point.x() - o.x());
}

void TextArea::ensureVisible(qsizetype position) {
    updateScrollBars();
    const qsizetype line = lineOf(position);
    QScrollBar* v = verticalScrollBar();
    const int lines = visibleLines();
    if (line < v->value())
        v->setValue(static_cast<int>(line));
    else if (line >= v->value() + lines)
        v->setValue(static_cast<int>(line - lines + 1));
    QScrollBar* h = horizontalScrollBar();
    const double x = xOf(line, position) + kMargin;
    const int width = viewport()->width();
    // A jump of a third of the width, so that typing does not scroll on every key.
    if (x < h->value() + kMargin)
        h->setValue(static_cast<int>(std::max(0.0, x - kMargin - width / 3.0)));
    else if (x > h->value() + width - kMargin - 1)
        h->setValue(static_cast<int>(x - width * 2.0 / 3.0));
}

// --- Painting

void TextArea::drawRun(QPainter& painter, qsizetype line, qsizetype from, qsizetype to, double x,
                       int y) const {
    // Draws [from, to) of the line (relative positions) at the given left x,
    // piece by piece at their measured places, so glyphs and cursor agree.
    const Line& l = lines_[line];
    const QChar* text = text_.constData() + l.start;
    const double base = xOf(line, l.start + from);
    auto draw = [&](qsizetype a, qsizetype b) {
        if (b <= a) return;
        const double at = x + xOf(line, l.start + a) - base;
        painter.drawText(QPointF(at, y + ascent_), QString::fromRawData(text + a, b - a));
    };
    if (l.pieces.empty()) {
        draw(from, to);
        return;
    }
    auto it = std::upper_bound(l.pieces.begin(), l.pieces.end(), from,
                               [](qsizetype v, const Piece& p) { return v < p.pos; }) -
              1;
    for (; it != l.pieces.end() && it->pos < to; ++it) {
        if (it->width < 0) continue;
        draw(std::max(from, it->pos), std::min(to, it->pos + it->length));
    }
}

void TextArea::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.setClipRect(area);
    painter.setFont(drawFont_);
    const QPalette& pal = palette();
    const QPoint o = contentOffset();
    const double left = area.left() - o.x(), right = area.right() - o.x();
    const qsizetype first = std::max<qsizetype>(0, (area.top() - o.y()) / lineHeight_);
    const qsizetype last =
        std::min<qsizetype>(lineCount() - 1, (area.bottom() - o.y()) / lineHeight_);
    const qsizetype selStart = selectionStart(), selEnd = selectionEnd();
    const qsizetype cursorLine = lineOf(cursor_);
    const double preeditWidth = measure(preedit_.constData(), preedit_.size());

    for (qsizetype i = first; i <= last; ++i) {
        const Line& l = lines_[i];
        const int y = o.y() + static_cast<int>(i) * lineHeight_;
        // The visible stretch of the line.
        qsizetype from = positionIn(i, left - tabStop_ - 2 * lineHeight_) - l.start;
        qsizetype to = positionIn(i, right + tabStop_ + 2 * lineHeight_) - l.start;
        from = std::max<qsizetype>(0, from - 2);
        to = std::min(l.length, to + 2);
        auto at = [&](qsizetype r) { return o.x() + xOf(i, l.start + r); };

        const qsizetype a = std::clamp(selStart - l.start, qsizetype(0), l.length + 1);
        const qsizetype b = std::clamp(selEnd - l.start, qsizetype(0), l.length + 1);
        if (a < b) {
            // A selected line break shows as a blank's width.
            double x1 = at(std::min(b, l.length));
            if (b > l.length) x1 += advance(u' ');
            // Kept near the painted area: a selected book is millions of pixels wide.
            const double x0 = std::max<double>(at(std::min(a, l.length)), area.left() - 1);
            x1 = std::min<double>(x1, area.right() + 2);
            if (x0 < x1)
                painter.fillRect(QRectF(QPointF(x0, y), QPointF(x1, y + lineHeight_)),
                                 pal.brush(QPalette::Highlight));
        }
        const bool shifted = i == cursorLine && !preedit_.isEmpty();
        const qsizetype split = shifted ? cursor_ - l.start : l.length;
        auto run = [&](qsizetype r0, qsizetype r1, bool selected) {
            r0 = std::max(r0, from);
            r1 = std::min(r1, to);
            if (r1 <= r0) return;
            painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
            if (r0 < split) drawRun(painter, i, r0, std::min(r1, split), at(r0), y);
            if (r1 > split) {
                const qsizetype s = std::max(r0, split);
                drawRun(painter, i, s, r1, at(s) + preeditWidth, y);
            }
        };
        run(0, a, false);
        run(a, b, true);
        run(b, l.length, false);

        if (shifted) {
            const double px = at(split);
            painter.setPen(pal.color(QPalette::Text));
            painter.drawText(QPointF(px, y + ascent_), preedit_);
            painter.drawLine(QPointF(px, y + lineHeight_ - 1),
                             QPointF(px + preeditWidth, y + lineHeight_ - 1));
        }
    }
    if (hasFocus() && caretShown_) painter.fillRect(cursorRect(), pal.color(QPalette::Text));
}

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
    caretShown_ = false;
    viewport()->update();
}

void TextArea::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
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
        wantedX_ = -1;
        moveTo(positionAt(at), event->modifiers() & Qt::ShiftModifier);
        selecting_ = true;
        lastMouse_ = at;
        event->accept();
    } else if (event->button() == Qt::MiddleButton &&
               QGuiApplication::clipboard()->supportsSelection()) {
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

void TextArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    selecting_ = false;
    dragScroll_.stop();
    setSelectionClipboard();
}

void TextArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    qsizetype start = 0, end = 0;
    wordAt(positionAt(event->position().toPoint()), &start, &end);
    setSelection(start, end);
    setSelectionClipboard();
}

}  // namespace vk::toolkit::qt
