// The long-line text edit behind the input field, on Qt's offscreen platform:
// its line and piece bookkeeping against a plain string, undo (of the
// program's replacements of the whole text too), keys, input methods, drawing
// where it measures, and what a screen reader reads.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <random>

#include "platform/toolkit/QtAccessible.h"
#include "platform/toolkit/QtText.h"
#include "platform/toolkit/QtTextArea.h"
#include "platform/toolkit/QtWin1252Text.h"

namespace vk::toolkit::qt {
namespace {

class QtTextArea : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (!QApplication::instance()) new QApplication(argc, argv);
        // As the toolkit does when it starts.
        installAccessibility();
    }
    void SetUp() override {
        area.resize(400, 200);
        area.show();
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        area.setFocus();
        QCoreApplication::processEvents();
    }
    // Both scroll bars at the start, so that rectangles of two areas compare.
    static void home(TextArea& a) {
        a.verticalScrollBar()->setValue(0);
        a.horizontalScrollBar()->setValue(0);
    }
    // The field's text as the toolkit reads it.
    static const std::string& win1252(TextArea& a) { return Win1252Text::of(a.document()).text(); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&area, k, mods);
    }

    static inline int argc = 1;
    static inline char arg0[] = "textarea-test";
    static inline char* argv[] = {arg0, nullptr};
    TextArea area;
};

// Random edits on short and long lines, with tabs and line breaks: the text,
// its lines and every measured place agree with an area that was given the
// same text at once.
TEST_F(QtTextArea, EditsKeepLinesAndMeasuresAsIfSetAnew) {
    std::mt19937 random(7);
    QString model =
        QString(700, u'a') + u"\tb\nkurz\n\n"_qs + QString(1500, u'W') + u"\u00fc\u0308x"_qs;
    area.setPlainText(model);
    const QString pieces[] = {
        u"x"_qs,      u"\t"_qs,           u"\n"_qs,           u"Wort \t\tzwei"_qs,
        u"a\nb\n"_qs, QString(600, u'm'), u"\u00e4\u20ac"_qs, QString()};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const qsizetype pos = random() % (model.size() + 1);
        const qsizetype length = std::min<qsizetype>(random() % 40, model.size() - pos);
        const QString& text = pieces[random() % std::size(pieces)];
        area.replaceRange(pos, pos + length, text);
        model.replace(pos, length, text);
        ASSERT_EQ(area.toPlainText(), model);
        ASSERT_EQ(area.cursorPosition(), pos + text.size());
    }
    TextArea fresh;
    fresh.resize(area.size());
    fresh.show();
    fresh.setPlainText(model);
    home(area);
    home(fresh);
    ASSERT_EQ(area.lineCount(), fresh.lineCount());
    for (qsizetype line = 0; line < fresh.lineCount(); ++line) {
        ASSERT_EQ(area.lineStart(line), fresh.lineStart(line));
        ASSERT_EQ(area.lineLength(line), fresh.lineLength(line));
    }
    for (qsizetype pos = 0; pos <= model.size(); pos += 1 + random() % 13) {
        SCOPED_TRACE(pos);
        ASSERT_EQ(area.characterRect(pos), fresh.characterRect(pos));
        ASSERT_EQ(area.lineOf(pos), model.left(pos).count(u'\n'));
    }
    EXPECT_EQ(area.horizontalScrollBar()->maximum(), fresh.horizontalScrollBar()->maximum());
    EXPECT_EQ(area.verticalScrollBar()->maximum(), fresh.verticalScrollBar()->maximum());
}

TEST_F(QtTextArea, PointsAndPositionsRoundTripOnALongLine) {
    QString text;
    for (int i = 0; i < 20000; ++i) text += (i % 7 == 0) ? u'\t' : QChar(u'a' + i % 26);
    area.setPlainText(text + u"\nzweite Zeile"_qs);
    for (qsizetype pos : {0, 1, 7, 8, 255, 256, 257, 9999, 19999, 20000, 20005}) {
        SCOPED_TRACE(pos);
        area.setCursorPosition(pos);  // scrolls it into view
        const QRect r = area.characterRect(pos);
        EXPECT_TRUE(area.viewport()->rect().contains(r.topLeft()));
        EXPECT_EQ(area.positionAt(QPoint(r.left() + 1, r.center().y())), pos);
        EXPECT_EQ(area.cursorRect().left(), r.left());
    }
    // Tabs stop at multiples of the tab distance from the line's start.
    home(area);
    const int origin = area.characterRect(0).left();
    EXPECT_EQ(area.characterRect(1).left() - origin, area.tabStopDistance());
    EXPECT_EQ((area.characterRect(8).left() - origin) % static_cast<int>(area.tabStopDistance()),
              0);
}

// Glyphs are drawn where the area measures them, also far into a long line.
TEST_F(QtTextArea, DrawsWhereItMeasuresFarIntoALongLine) {
    const qsizetype at = 200000;
    QString text = QString(at, u'i') + u"WWWW"_qs + QString(100, u' ') + u"iii"_qs;
    area.setPlainText(text);
    // The cursor, among the blanks after the W's, in the text's colour.
    area.setCursorPosition(at + 50);
    ASSERT_TRUE(area.hasFocus());
    const QRect caret = area.cursorRect();
    EXPECT_EQ(area.viewport()->grab().toImage().pixelColor(caret.center()),
              area.palette().color(QPalette::Text));
    area.setCursorPosition(at + 2);
    area.clearFocus();  // no cursor in the picture
    QImage picture = area.viewport()->grab().toImage();
    const QColor base = area.palette().color(QPalette::Base);
    auto inked = [&](QRect r) {
        int n = 0;
        for (int x = std::max(0, r.left()); x <= std::min(picture.width() - 1, r.right()); ++x)
            for (int y = r.top(); y <= r.bottom() && y < picture.height(); ++y)
                n += picture.pixelColor(x, y) != base;
        return n;
    };
    const QRect w = area.characterRect(at + 1).adjusted(1, 0, -1, 0);
    const QRect blank = area.characterRect(at + 10).united(area.characterRect(at + 20));
    EXPECT_GT(inked(w), 10);
    EXPECT_EQ(inked(blank), 0);

    // The whole book selected: the visible part is highlighted, blanks too.
    area.selectAll();
    area.horizontalScrollBar()->setValue(area.characterRect(at).left() +
                                         area.horizontalScrollBar()->value() - 50);
    picture = area.viewport()->grab().toImage();
    const QRect selected = area.characterRect(at + 10).united(area.characterRect(at + 20));
    const QColor highlight = area.palette().color(QPalette::Highlight);
    EXPECT_EQ(picture.pixelColor(selected.center()), highlight);
}

// A desktop that gives Qt's plain-text edits their own font and colours.
TEST_F(QtTextArea, LooksLikeQtsPlainTextEdits) {
    QFont editor = QApplication::font();
    editor.setPointSize(editor.pointSize() + 7);
    QPalette colours = QApplication::palette();
    colours.setColor(QPalette::Base, QColor(10, 20, 30));
    QApplication::setFont(editor, "QPlainTextEdit");
    QApplication::setPalette(colours, "QPlainTextEdit");
    TextArea styled;
    QApplication::setFont(QApplication::font(), "QPlainTextEdit");
    QApplication::setPalette(QApplication::palette(), "QPlainTextEdit");
    EXPECT_EQ(styled.font(), editor);
    EXPECT_EQ(styled.palette().color(QPalette::Base), QColor(10, 20, 30));
    EXPECT_EQ(area.font(), QApplication::font());
    EXPECT_GT(styled.characterRect(0).height(), area.characterRect(0).height());
}

TEST_F(QtTextArea, UndoRedoRestoreTextAndSelection) {
    area.setPlainText(u"eins zwei"_qs);
    area.undo();  // setting the text is no step
    EXPECT_EQ(area.toPlainText(), u"eins zwei"_qs);
    area.moveCursor(QTextCursor::End);
    QTest::keyClicks(&area, " drei");  // one typing step
    area.setSelection(0, 4);
    area.insertPlainText(u"EINS\r\nneu"_qs);
    EXPECT_EQ(area.toPlainText(), u"EINS\nneu zwei drei"_qs);
    area.undo();
    EXPECT_EQ(area.toPlainText(), u"eins zwei drei"_qs);
    EXPECT_EQ(area.selectedText(), u"eins"_qs);
    area.undo();
    EXPECT_EQ(area.toPlainText(), u"eins zwei"_qs);
    area.undo();  // nothing left to undo
    EXPECT_EQ(area.toPlainText(), u"eins zwei"_qs);
    area.redo();
    area.redo();
    EXPECT_EQ(area.toPlainText(), u"EINS\nneu zwei drei"_qs);
    EXPECT_FALSE(area.document().canRedo());
    // The platform's keys for undo and redo (Ctrl+Shift+Z or Ctrl+Y).
    auto press = [&](QKeySequence::StandardKey which) {
        const QKeyCombination k = QKeySequence::keyBindings(which).front()[0];
        key(k.key(), k.keyboardModifiers());
    };
    press(QKeySequence::Undo);
    EXPECT_EQ(area.toPlainText(), u"eins zwei drei"_qs);
    press(QKeySequence::Redo);
    EXPECT_EQ(area.toPlainText(), u"EINS\nneu zwei drei"_qs);
    // A new edit after an undo drops what could be redone.
    area.undo();
    area.setCursorPosition(0);
    area.insertPlainText(u"X"_qs);
    EXPECT_FALSE(area.document().canRedo());
    EXPECT_EQ(area.toPlainText(), u"Xeins zwei drei"_qs);
}

// The program's replacement of the whole text, undone and redone by the keys
// of every desktop's scheme: the old text comes back with its cursor and
// selection, scrolled into view; the replacement shows from its start.
TEST_F(QtTextArea, TheProgramsReplacementIsUndoneByTheKeys) {
    QString book;
    for (int i = 0; i < 500; ++i) book += u"Zeile "_qs + QString::number(i) + u'\n';
    area.setPlainText(book);
    const qsizetype at = book.indexOf(u"Zeile 400"_qs);
    area.setSelection(at, at + 9);
    ASSERT_GT(area.verticalScrollBar()->value(), 0);
    auto shown = [&] {
        return area.viewport()->rect().contains(area.cursorRect()) && area.toPlainText() == book &&
               area.selectedText() == u"Zeile 400"_qs;
    };
    ASSERT_TRUE(shown());
    area.replaceAll(u"Vorlage"_qs);
    EXPECT_EQ(area.toPlainText(), u"Vorlage"_qs);
    EXPECT_EQ(area.cursorPosition(), 0);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool undoes;
    };
    const Key keys[] = {{Qt::Key_Z, Qt::ControlModifier, true},
                        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, false},
                        {Qt::Key_Z, Qt::ControlModifier, true},
                        {Qt::Key_Y, Qt::ControlModifier, false}};
    for (const Key& k : keys) {
        SCOPED_TRACE(QKeySequence(k.key | k.mods).toString().toStdString());
        key(k.key, k.mods);
        if (k.undoes) {
            EXPECT_TRUE(shown());
        } else {
            EXPECT_EQ(area.toPlainText(), u"Vorlage"_qs);
            EXPECT_EQ(area.cursorPosition(), 0);
        }
    }
    // The same text once more is no step: one undo goes back to the book.
    area.replaceAll(u"Vorlage"_qs);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(shown());
}

TEST_F(QtTextArea, KeysEditAndMove) {
    area.setPlainText(u"abc def\nx\nlange Zeile"_qs);
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_Tab);
    key(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(area.toPlainText(), u"abc def\nx\nlange Zeile\t\n"_qs);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Right, Qt::ControlModifier);  // to the next word
    EXPECT_EQ(area.cursorPosition(), 4);
    key(Qt::Key_Down);  // a short line: its end
    EXPECT_EQ(area.cursorPosition(), 9);
    key(Qt::Key_Down);  // back near the column it came from
    EXPECT_EQ(area.cursorPosition(), 14);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(area.cursorPosition(), 4);
    key(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(area.selectedText(), u"def"_qs);
    key(Qt::Key_Delete);
    EXPECT_EQ(area.toPlainText(), u"abc \nx\nlange Zeile"_qs);
    key(Qt::Key_Up);  // on the first line: to the start
    EXPECT_EQ(area.cursorPosition(), 0);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(area.selectedText(), area.toPlainText());
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), area.toPlainText());
    key(Qt::Key_Delete);
    EXPECT_TRUE(area.toPlainText().isEmpty());
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(area.toPlainText(), u"abc \nx\nlange Zeile"_qs);
}

TEST_F(QtTextArea, MouseSetsTheCursorAndSelects) {
    area.setPlainText(u"eins zwei drei\nvier"_qs);
    QWidget* view = area.viewport();
    auto at = [&](qsizetype pos) { return area.characterRect(pos).topLeft() + QPoint(1, 2); };
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at(5));
    EXPECT_EQ(area.cursorPosition(), 5);
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, at(16));
    EXPECT_EQ(area.selectedText(), u"zwei drei\nv"_qs);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, at(11));
    EXPECT_EQ(area.selectedText(), u"drei"_qs);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, at(0));
    QTest::mouseMove(view, at(4));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, at(4));
    EXPECT_EQ(area.selectedText(), u"eins"_qs);
    // Below the last line: its end.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(300, view->height() - 2));
    EXPECT_EQ(area.cursorPosition(), area.toPlainText().size());
}

TEST_F(QtTextArea, ClaimsItsKeysBeforeShortcutsButNotMenuAccessKeys) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        bool claimed;
    };
    const Case cases[] = {
        {Qt::Key_C, Qt::ControlModifier, "\x03", true},
        {Qt::Key_Z, Qt::ControlModifier, "", true},
        {Qt::Key_Left, Qt::NoModifier, "", true},
        {Qt::Key_A, Qt::NoModifier, "a", true},
        {Qt::Key_A, Qt::ShiftModifier, "A", true},
        {Qt::Key_L, Qt::AltModifier, "l", false},
        {Qt::Key_F4, Qt::NoModifier, "", false},
        {Qt::Key_Q, Qt::ControlModifier, "", false},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.key));
        QKeyEvent override(QEvent::ShortcutOverride, c.key, c.mods, c.text);
        QApplication::sendEvent(&area, &override);
        EXPECT_EQ(override.isAccepted(), c.claimed);
    }
}

TEST_F(QtTextArea, InputMethodCommitsAndShowsPreedit) {
    area.setPlainText(u"Strae"_qs);
    area.setCursorPosition(4);
    QInputMethodEvent preedit(u"\u00b4"_qs, {});  // a dead key waiting
    QApplication::sendEvent(&area, &preedit);
    EXPECT_EQ(area.toPlainText(), u"Strae"_qs);
    QInputMethodEvent commit;
    commit.setCommitString(u"\u00df"_qs);
    QApplication::sendEvent(&area, &commit);
    EXPECT_EQ(area.toPlainText(), u"Stra\u00dfe"_qs);
    EXPECT_EQ(area.cursorPosition(), 5);
    // A correction that replaces the two characters before the cursor.
    QInputMethodEvent replace;
    replace.setCommitString(u"ss"_qs, -2, 2);
    QApplication::sendEvent(&area, &replace);
    EXPECT_EQ(area.toPlainText(), u"Strsse"_qs);

    // What the input method sees of a long line is a window around the cursor.
    area.setPlainText(QString(100000, u'x') + u"Ende"_qs);
    area.moveCursor(QTextCursor::End);
    const QString around = area.inputMethodQuery(Qt::ImSurroundingText).toString();
    const int at = area.inputMethodQuery(Qt::ImCursorPosition).toInt();
    EXPECT_LT(around.size(), 5000);
    EXPECT_EQ(around.left(at).right(4), u"Ende"_qs);
    EXPECT_TRUE(area.inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST_F(QtTextArea, ScreenReaderReadsByCharacterWordAndLine) {
    area.setPlainText(u"Guten Tag, Welt.\nZweite Zeile"_qs);
    area.setAccessibleName(u"Eingabe"_qs);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&area);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->text(QAccessible::Name), u"Eingabe"_qs);
    EXPECT_TRUE(a->state().editable);
    EXPECT_TRUE(a->state().multiLine);
    QAccessibleTextInterface* t = a->textInterface();
    QAccessibleEditableTextInterface* e = a->editableTextInterface();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(t->characterCount(), 29);
    EXPECT_EQ(t->text(6, 9), u"Tag"_qs);
    struct Case {
        int offset;
        QAccessible::TextBoundaryType boundary;
        QString at, before, after;
    };
    const Case cases[] = {
        {7, QAccessible::CharBoundary, "a", "T", "g"},
        {7, QAccessible::WordBoundary, "Tag, ", "Guten ", "Welt."},
        {0, QAccessible::WordBoundary, "Guten ", "", "Tag, "},
        {20, QAccessible::LineBoundary, "Zweite Zeile", "Guten Tag, Welt.\n", ""},
        {3, QAccessible::LineBoundary, "Guten Tag, Welt.\n", "", "Zweite Zeile"},
        {3, QAccessible::SentenceBoundary, "Guten Tag, Welt.", "", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        int s = 0, end = 0;
        EXPECT_EQ(t->textAtOffset(c.offset, c.boundary, &s, &end), c.at);
        EXPECT_EQ(t->text(s, end), c.at);
        EXPECT_EQ(t->textBeforeOffset(c.offset, c.boundary, &s, &end), c.before);
        EXPECT_EQ(t->textAfterOffset(c.offset, c.boundary, &s, &end), c.after);
    }
    t->setSelection(0, 6, 9);
    EXPECT_EQ(area.selectedText(), u"Tag"_qs);
    int s = 0, end = 0;
    t->selection(0, &s, &end);
    EXPECT_EQ(std::make_pair(s, end), std::make_pair(6, 9));
    EXPECT_EQ(t->cursorPosition(), 9);
    e->replaceText(0, 5, u"Hallo"_qs);
    e->insertText(t->characterCount(), u"!"_qs);
    e->deleteText(5, 9);
    EXPECT_EQ(area.toPlainText(), u"Hallo, Welt.\nZweite Zeile!"_qs);
    // The geometry a reader's review cursor uses.
    home(area);
    const QRect r = t->characterRect(2);
    EXPECT_EQ(t->offsetAtPoint(r.topLeft() + QPoint(1, 1)), 2);
}

// A book as one line, and as short lines: whole through every change, and
// Windows-1252 once per change.
TEST_F(QtTextArea, BigTextsPassWholeAndConvertOncePerChange) {
    QString line;
    for (int i = 0; line.size() < 5'000'000; ++i)
        line += u"Wort "_qs + QString::number(i) + u" \u00e4\u00f6\u00fc\u20ac "_qs;
    for (const QString& text : {line, QString(line).replace(u"\u20ac "_qs, u"\n"_qs)}) {
        area.setPlainText(text);
        const std::string* cache = &win1252(area);
        EXPECT_EQ(*cache, toWin1252Lines(text));
        EXPECT_EQ(&win1252(area), cache);
        EXPECT_EQ(win1252(area).data(), cache->data()) << "converted again";
        const qsizetype middle = text.size() / 2;
        area.setCursorPosition(middle);
        QTest::keyClicks(&area, "ab");
        key(Qt::Key_Backspace);
        key(Qt::Key_End);
        key(Qt::Key_PageDown);
        QString expected = text;
        expected.insert(middle, u'a');
        EXPECT_EQ(win1252(area), toWin1252Lines(expected));
        EXPECT_EQ(area.toPlainText(), expected);
    }
}

// The Windows-1252 text is kept up to date edit by edit where every character
// has its own byte; whatever the edits, it reads as a conversion of the whole.
TEST_F(QtTextArea, EditsReachTheWin1252TextAsAConversionWould) {
    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Step> steps = {
        {"set", [&] { area.setPlainText(u"eins\nzwei\n\ndrei \u20ac \u00e4\u00f6"_qs); }},
        {"first read", [] {}},
        {"type at the start", [&] { area.replaceRange(0, 0, u"\u201eA\u201c "_qs); }},
        {"type at the end",
         [&] { area.replaceRange(area.toPlainText().size(), area.toPlainText().size(), u"!"_qs); }},
        {"a break inside a line", [&] { area.replaceRange(8, 8, u"\n"_qs); }},
        {"join two lines", [&] { area.replaceRange(13, 16, u"-"_qs); }},
        {"replace across lines", [&] { area.replaceRange(3, 20, u"x\ny\n"_qs); }},
        {"a pasted CR LF", [&] { area.replaceRange(2, 2, u"a\r\nb"_qs); }},
        {"undo", [&] { area.undo(); }},
        {"redo", [&] { area.redo(); }},
        {"Return and Backspace",
         [&] {
             area.setCursorPosition(4);
             key(Qt::Key_Return);
             key(Qt::Key_Backspace);
             key(Qt::Key_Backspace);
         }},
        {"a zero character", [&] { area.replaceRange(1, 1, QString(QChar(0))); }},
        {"a combining mark after e", [&] { area.replaceRange(1, 1, u"e\u0301"_qs); }},
        {"then more typing", [&] { area.replaceRange(0, 0, u"z"_qs); }},
        {"set anew", [&] { area.setPlainText(u"a\nb"_qs); }},
        {"a best-fit arrow", [&] { area.replaceRange(1, 1, u"\u2192"_qs); }},
        {"set again", [&] { area.setPlainText(u"a\nb"_qs); }},
        {"the program replaces it", [&] { area.replaceAll(u"\u00e4\n\u20ac\nc"_qs); }},
        {"undo", [&] { area.undo(); }},
        {"redo", [&] { area.redo(); }},
        {"undo", [&] { area.undo(); }},
        {"a character beyond the plane", [&] { area.replaceRange(3, 3, u"\U0001F600"_qs); }},
        {"delete all", [&] { area.replaceRange(0, area.toPlainText().size(), QString()); }},
        {"into the empty field", [&] { area.replaceRange(0, 0, u"neu\nText \u00e4"_qs); }},
        {"undo", [&] { area.undo(); }},
        {"redo", [&] { area.redo(); }},
        {"replace all", [&] { area.replaceRange(0, area.toPlainText().size(), u"a\nb\nc"_qs); }},
        {"undo", [&] { area.undo(); }},
    };
    for (const Step& step : steps) {
        step.apply();
        EXPECT_EQ(win1252(area), toWin1252Lines(area.toPlainText())) << step.what;
        EXPECT_EQ(area.lineCount(), area.toPlainText().count(u'\n') + 1) << step.what;
    }
    // The whole text replaced and undone: the pasted text again.
    EXPECT_EQ(area.toPlainText(), u"neu\nText \u00e4"_qs);
}

// What a widget painted, as the union of its paint events' regions.
class PaintRecorder : public QObject {
  public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// Marks leave the cursor, the selection, the text and its undo alone; a
// screen reader finds them as text attributes only.
TEST_F(QtTextArea, MarksLeaveCursorSelectionAndUndo) {
    area.setPlainText(u"Ein Satz. Noch ein Satz."_qs);
    area.replaceRange(0, 0, u"x"_qs);
    area.undo();
    area.setSelection(2, 7);
    area.setMarks({14, 17}, {10, 24});
    EXPECT_EQ(area.anchorPosition(), 2);
    EXPECT_EQ(area.cursorPosition(), 7);
    EXPECT_TRUE(area.document().canRedo());
    EXPECT_FALSE(area.document().canUndo());
    EXPECT_EQ(area.markedWord(), TextArea::Span(14, 17));

    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&area)->textInterface();
    ASSERT_NE(text, nullptr);
    struct Run {
        int offset, start, end;
        const char* mark;  // nullptr: no attributes
    };
    for (Run r :
         {Run{0, 0, 10, nullptr}, Run{11, 10, 14, "vokarion-mark:sentence;"},
          Run{15, 14, 17, "vokarion-mark:word;"}, Run{20, 17, 24, "vokarion-mark:sentence;"}}) {
        int start = -1, end = -1;
        const QString attributes = text->attributes(r.offset, &start, &end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(r.start, r.end)) << r.offset;
        if (r.mark)
            EXPECT_TRUE(attributes.contains(QLatin1String(r.mark)) &&
                        attributes.contains(u"background-color:rgb("_qs))
                << attributes.toStdString();
        else
            EXPECT_TRUE(attributes.isEmpty()) << attributes.toStdString();
    }
    area.replaceRange(0, 0, u"A"_qs);
    EXPECT_EQ(area.markedWord(), TextArea::Span(0, 0));
    EXPECT_EQ(area.markedSentence(), TextArea::Span(0, 0));
}

// The view follows the marked word, unless the user scrolled it away; once
// the word is in view again it follows on.
TEST_F(QtTextArea, TheViewFollowsTheWordUnlessScrolledAway) {
    QString text;
    for (int i = 0; i < 300; ++i) text += u"Zeile "_qs + QString::number(i) + u'\n';
    area.setPlainText(text);
    QScrollBar* v = area.verticalScrollBar();
    auto mark = [&](int line) {
        const qsizetype start = area.lineStart(line);
        area.setMarks({start, start + 5}, {start, start + area.lineLength(line)});
    };
    auto shown = [&](int line) {
        return area.viewport()->rect().contains(area.characterRect(area.lineStart(line)));
    };
    mark(1);
    EXPECT_EQ(v->value(), 0);
    mark(150);
    EXPECT_TRUE(shown(150));
    v->setValue(0);  // the user scrolls away
    mark(151);
    EXPECT_EQ(v->value(), 0);
    mark(152);
    EXPECT_EQ(v->value(), 0);
    v->setValue(148);  // and back to the word
    ASSERT_TRUE(shown(152));
    mark(250);
    EXPECT_TRUE(shown(250));

    // A word cut off at the right edge is brought in whole.
    QString line;
    for (int i = 0; i < 80; ++i) line += u"Langwort"_qs + QString::number(i) + u' ';
    area.setPlainText(line);
    const QRect view = area.viewport()->rect();
    qsizetype cut = -1;
    for (qsizetype at = 0; at + 10 < line.size() && cut < 0; at = line.indexOf(u' ', at) + 1)
        if (view.contains(area.characterRect(at)) && !view.contains(area.characterRect(at + 9)))
            cut = at;
    ASSERT_GE(cut, 0);
    area.setMarks({cut, cut + 10}, {0, line.size()});
    EXPECT_TRUE(area.viewport()->rect().contains(area.characterRect(cut)));
    EXPECT_TRUE(area.viewport()->rect().contains(area.characterRect(cut + 9)));
}

// On a book, as one line and as many lines, a mark that moves paints the
// lines it left and reached, not the view.
TEST_F(QtTextArea, MarksPaintOnlyTheLinesTheyChange) {
    QString line;
    for (int i = 0; line.size() < 3'000'000; ++i) line += u"Wort "_qs + QString::number(i) + u' ';
    QString lines = line;
    lines.replace(u' ', u'\n');
    for (const QString& text : {line, lines}) {
        area.setPlainText(text);
        const int height = area.characterRect(0).height();
        struct Move {
            qsizetype from, to;  // the word's start, before and after
            int lines;           // painted
        };
        const bool one = area.lineCount() == 1;
        // On one line: the word moves within it. On many: to the next line
        // (the sentence, the same three lines, stays).
        const Move moves[] = {one ? Move{0, 5, 1} : Move{0, area.lineStart(1), 2},
                              one ? Move{5, 12, 1} : Move{area.lineStart(1), area.lineStart(2), 2}};
        for (const Move& m : moves) {
            area.setMarks({m.from, m.from + 1}, {0, area.lineStart(one ? 0 : 3)});
            QCoreApplication::processEvents();
            PaintRecorder recorder(area.viewport());
            area.setMarks({m.to, m.to + 1}, {0, area.lineStart(one ? 0 : 3)});
            QCoreApplication::processEvents();
            EXPECT_FALSE(recorder.painted.isEmpty());
            EXPECT_LE(recorder.painted.boundingRect().height(), m.lines * height);
            EXPECT_TRUE(area.viewport()->rect().contains(recorder.painted.boundingRect()));
        }
    }
}

}  // namespace
}  // namespace vk::toolkit::qt
