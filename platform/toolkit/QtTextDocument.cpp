/*
 * Holds a text as one string beside a table of line starts, and changes both together. Setting,
 * replacing, undo and redo all go through edit, which signals before and after the change; the
 * callers place cursor and anchor once it returns, so listeners to changed still find the old
 * ones. New text first gets its line breaks turned into '\n', the only break the table knows. Undo
 * and redo walk one list of steps, each trading its kept text with the piece in the document.
 */
#include "platform/toolkit/QtTextDocument.h"

#include <algorithm>
#include <utility>

namespace vk::toolkit::qt {
namespace {

bool isBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// Every line break as '\n': "\r\n", a lone "\r" and the Unicode separators.
QString withNewlines(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    const QChar* p = text.constData();
    while (i < n && (p[i] == u'\n' || !isBreak(p[i]))) ++i;
    // Nothing to convert, so the string goes back shared: one scan and no copy.
    if (i == n) return text;
    QString out;
    out.reserve(n);
    out.append(p, i);
    for (; i < n; ++i) {
        // Drops the '\r' of a pair, as its '\n' comes next: "a\r\nb\rc" becomes "a\nb\nc".
        if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n') continue;
        out.append(isBreak(p[i]) ? QChar(u'\n') : p[i]);
    }
    return out;
}

// Appends where the lines after each '\n' of text[from, to) start, growing
// `starts` only once: a book of short lines has a hundred thousand of them.
void appendStartsAfterBreaks(const QString& text, qsizetype from, qsizetype to,
                             std::vector<qsizetype>& starts) {
    const QStringView part = QStringView(text).mid(from, to - from);
    starts.reserve(starts.size() + static_cast<std::size_t>(part.count(u'\n')));
    // A break at the very end starts an empty line: "ab\ncd\n" gives 3 and 6.
    for (qsizetype i = part.indexOf(u'\n'); i >= 0; i = part.indexOf(u'\n', i + 1))
        starts.push_back(from + i + 1);
}

enum class CharClass { Space, Word, Other, Newline };

CharClass classOf(QChar c) {
    // Tested before isSpace, which is true for '\n' as well.
    if (c == u'\n') return CharClass::Newline;
    if (c.isSpace()) return CharClass::Space;
    if (c.isLetterOrNumber() || c.isMark() || c == u'_') return CharClass::Word;
    return CharClass::Other;
}

}  // namespace

TextDocument::TextDocument() : starts_{0} {}

qsizetype TextDocument::lineOf(qsizetype position) const {
    auto it = std::upper_bound(starts_.begin(), starts_.end(), position);
    return std::max<qsizetype>(0, (it - starts_.begin()) - 1);
}

void TextDocument::setText(const QString& text) {
    steps_.clear();  // before the new text comes in: steps may hold a book
    undoCount_ = 0;
    edit(0, text_.size(), withNewlines(text), true);
    cursor_ = anchor_ = 0;
}

bool TextDocument::replaceAll(const QString& raw) {
    const QString text = withNewlines(raw);
    if (text == text_) return false;
    // A new change drops the undone steps, whose positions fit a text that can no longer come
    // back.
    steps_.resize(undoCount_);
    Step* last = steps_.empty() ? nullptr : &steps_.back();
    if (text_.isEmpty() && last && last->whole) {
        if (last->kept == text) {
            // Emptied and filled again with what it held: as if untouched.
            const qsizetype cursor = last->cursorBefore, anchor = last->anchorBefore;
            edit(0, 0, last->kept, true);
            // Removed only after edit has read last->kept. This ends the step `last` points to,
            // hence the copies of cursor and anchor above.
            steps_.pop_back();
            undoCount_ = steps_.size();
            setSelection(anchor, cursor);
            return true;
        }
        edit(0, 0, text, true);
        // The rest of the step still describes the old text: 5 characters emptied and then 8 put
        // in make one step, removed 5 and inserted 8.
        last->insertedLength = text.size();
    } else {
        // The old text is shared, not copied: it leaves the field into the step.
        steps_.push_back({0, text_.size(), text.size(), text_, cursor_, anchor_, false, true});
        undoCount_ = steps_.size();
        try {
            edit(0, text_.size(), text, true);
        } catch (...) {
            steps_.pop_back();  // the text is still the old one
            undoCount_ = steps_.size();
            throw;
        }
    }
    cursor_ = anchor_ = 0;
    return true;
}

// The one place that changes the text.
void TextDocument::edit(qsizetype pos, qsizetype length, const QString& text, bool whole) {
    emit aboutToChange(pos, length);
    // Both lines are looked up in the old table, before anything moves.
    const qsizetype first = lineOf(pos), last = lineOf(pos + length);
    if (whole) {
        // The table first: should memory run out, the text stays as it was.
        std::vector<qsizetype> starts{0};
        appendStartsAfterBreaks(text, 0, text.size(), starts);
        text_ = text;
        starts_.swap(starts);  // a much shorter text lets the old table go
        emit changed({0, length, text_.size(), 0, last, lineCount() - 1, true});
        return;
    }
    if (pos == 0 && length == text_.size())
        text_ = text;  // shared: a book pasted into an empty field is not held twice
    else
        text_.replace(pos, length, text);
    const qsizetype delta = text.size() - length;
    std::vector<qsizetype> fresh;
    appendStartsAfterBreaks(text_, pos, pos + text.size(), fresh);
    // Line `first` keeps its entry, as it starts at or before pos; those up to `last` lose the
    // break before them and go. Replacing "b\nc" in "ab\ncd\nef" by "X" turns {0, 3, 6} into {0,
    // 6}, and the shift by delta, -2, makes it {0, 4}.
    const auto from = starts_.begin() + first + 1;
    const auto at =
        starts_.insert(starts_.erase(from, from + (last - first)), fresh.begin(), fresh.end());
    for (auto it = at + static_cast<std::ptrdiff_t>(fresh.size()); it != starts_.end(); ++it)
        *it += delta;
    emit changed({pos, length, text.size(), first, last,
                  first + static_cast<qsizetype>(fresh.size()), false});
}

bool TextDocument::replace(qsizetype pos, qsizetype length, const QString& raw, bool typing) {
    pos = std::clamp<qsizetype>(pos, 0, text_.size());
    // Uses pos as already clamped: in 10 characters, pos 8 and length 5 leave 2.
    length = std::clamp<qsizetype>(length, 0, text_.size() - pos);
    const QString text = withNewlines(raw);
    if (length == 0 && text.isEmpty()) return false;
    steps_.resize(undoCount_);
    Step* last = steps_.empty() ? nullptr : &steps_.back();
    // Only pure insertions join: "a" typed at 4 and "b" at 5 become one step of length 2. Typing
    // over a selection starts a step that takes no more in.
    if (typing && length == 0 && last && last->typing && last->removedLength == 0 &&
        last->pos + last->insertedLength == pos && cursor_ == pos) {
        last->insertedLength += text.size();
    } else {
        steps_.push_back(
            {pos, length, text.size(), text_.mid(pos, length), cursor_, anchor_, typing, false});
        undoCount_ = steps_.size();
    }
    edit(pos, length, text);
    cursor_ = anchor_ = pos + text.size();
    return true;
}

bool TextDocument::undo() {
    if (undoCount_ == 0) return false;
    Step& s = steps_[undoCount_ - 1];
    // Taken out before edit removes it, and put into the step only after edit has read the old
    // kept. Undoing "XY" typed behind "ab" leaves "ab" in the text and "XY" in the step for redo.
    QString inserted = text_.mid(s.pos, s.insertedLength);
    edit(s.pos, s.insertedLength, s.kept, s.whole);
    s.kept = std::move(inserted);
    --undoCount_;
    cursor_ = std::min(s.cursorBefore, text_.size());
    anchor_ = std::min(s.anchorBefore, text_.size());
    return true;
}

bool TextDocument::redo() {
    if (undoCount_ >= steps_.size()) return false;
    Step& s = steps_[undoCount_];
    QString removed = text_.mid(s.pos, s.removedLength);
    edit(s.pos, s.removedLength, s.kept, s.whole);
    s.kept = std::move(removed);
    ++undoCount_;
    // The cursor lands where the change first left it: at the start for a whole replacement, else
    // behind the new text.
    cursor_ = anchor_ = s.whole ? 0 : s.pos + s.insertedLength;
    return true;
}

void TextDocument::setSelection(qsizetype anchor, qsizetype cursor) {
    anchor_ = std::clamp<qsizetype>(anchor, 0, text_.size());
    cursor_ = std::clamp<qsizetype>(cursor, 0, text_.size());
}

// --- Moving over the text

qsizetype TextDocument::nextCharacter(qsizetype p) const {
    const qsizetype n = text_.size();
    if (p >= n) return n;
    if (text_[p].isHighSurrogate() && p + 1 < n && text_[p + 1].isLowSurrogate()) ++p;
    ++p;
    while (p < n && text_[p].isMark()) ++p;
    return p;
}

// Goes back over combining marks to their base, then over both halves of a surrogate pair. A mark
// right behind a '\n' stops the walk, so the break is not taken along.
qsizetype TextDocument::previousCharacter(qsizetype p) const {
    if (p <= 0) return 0;
    --p;
    while (p > 0 && text_[p].isMark() && text_[p - 1] != u'\n') --p;
    if (p > 0 && text_[p].isLowSurrogate() && text_[p - 1].isHighSurrogate()) --p;
    return p;
}

qsizetype TextDocument::nextWord(qsizetype p) const {
    const qsizetype n = text_.size();
    if (p >= n) return n;
    // The class at p decides what is skipped before the blanks: from 0, "foo  bar" gives 5, but
    // "foo, bar" gives 3, as the comma is of another class.
    CharClass c = classOf(text_[p]);
    if (c == CharClass::Newline) return p + 1;
    if (c != CharClass::Space)
        while (p < n && classOf(text_[p]) == c) ++p;
    while (p < n && classOf(text_[p]) == CharClass::Space) ++p;
    return p;
}

qsizetype TextDocument::previousWord(qsizetype p) const {
    while (p > 0 && classOf(text_[p - 1]) == CharClass::Space) --p;
    if (p == 0) return 0;
    CharClass c = classOf(text_[p - 1]);
    // Blanks are passed first, so from 4 in "a\n  b" the stop is 1, in front of the break.
    if (c == CharClass::Newline) return p - 1;
    while (p > 0 && classOf(text_[p - 1]) == c) --p;
    return p;
}

void TextDocument::wordAt(qsizetype p, qsizetype* start, qsizetype* end) const {
    const qsizetype n = text_.size();
    qsizetype s = p, e = p;
    CharClass c = p < n ? classOf(text_[p]) : CharClass::Newline;
    // At the end of a line or of the text, the character before decides: position 3 in "foo\nbar"
    // selects "foo". On an empty line the range stays empty.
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

}  // namespace vk::toolkit::qt
