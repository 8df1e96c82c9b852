// The input field's document without a window: edits against a plain string,
// its table of lines, undo and redo with their steps (the program's
// replacements of the whole text among them), cursor moves over
// characters and words, and the Windows-1252 copy that follows the edits.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/toolkit/QtText.h"
#include "platform/toolkit/QtTextDocument.h"
#include "platform/toolkit/QtWin1252Text.h"

namespace vk::toolkit::qt {
namespace {

// The lines of a text as starts and lengths, counted the plain way.
std::vector<std::pair<qsizetype, qsizetype>> linesOf(const QString& text) {
    std::vector<std::pair<qsizetype, qsizetype>> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\n') {
            lines.emplace_back(start, i - start);
            start = i + 1;
        }
    }
    return lines;
}

void expectLinesOf(const TextDocument& doc, const QString& text) {
    const auto lines = linesOf(text);
    ASSERT_EQ(doc.lineCount(), static_cast<qsizetype>(lines.size()));
    for (qsizetype i = 0; i < doc.lineCount(); ++i) {
        EXPECT_EQ(doc.lineStart(i), lines[i].first) << "line " << i;
        EXPECT_EQ(doc.lineLength(i), lines[i].second) << "line " << i;
    }
    for (qsizetype pos = 0; pos <= text.size(); ++pos)
        ASSERT_EQ(doc.lineOf(pos), text.left(pos).count(u'\n')) << "position " << pos;
}

TEST(TextDocument, EditsAndTheirLinesAgreeWithAPlainString) {
    struct Case {
        const char* what;
        QString start;
        qsizetype pos, length;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"into the empty text", "", 0, 0, "a\nb", "a\nb"},
        {"a break inside a line", "eins zwei", 4, 1, "\n", "eins\nzwei"},
        {"join two lines", "eins\nzwei\ndrei", 4, 1, "", "einszwei\ndrei"},
        {"across three lines", "a\nb\nc\nd", 1, 4, "X", "aX\nd"},
        {"CR LF, a lone CR and the separators", "ab", 1, 0, "1\r\n2\r3\u20284\u20295",
         "a1\n2\n3\n4\n5b"},
        {"clamped past the end", "abc", 2, 99, "Z", "abZ"},
        {"clamped before the start", "abc", -5, 1, "Z", "Zbc"},
        {"everything", "a\nb\nc", 0, 5, "neu", "neu"},
        {"everything away", "a\nb\nc", 0, 5, "", ""},
        {"a break at the very end", "ende", 4, 0, "\n", "ende\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextDocument doc;
        doc.setText(c.start);
        doc.replace(c.pos, c.length, c.text, false);
        EXPECT_EQ(doc.text(), c.expected);
        expectLinesOf(doc, c.expected);
    }
}

// Random edits: text and lines as a string would have them, and every change
// told with the lines it replaced.
TEST(TextDocument, RandomEditsKeepTheLineTable) {
    std::mt19937 random(11);
    TextDocument doc;
    QString model = u"eins\nzwei\n\ndrei vier"_qs;
    doc.setText(model);
    TextChange last;
    qsizetype linesBefore = 0;
    QObject::connect(&doc, &TextDocument::aboutToChange, [&] { linesBefore = doc.lineCount(); });
    QObject::connect(&doc, &TextDocument::changed, [&](const TextChange& c) { last = c; });
    const QString pieces[] = {u"x"_qs,      u"\n"_qs,  u"a\nb\n"_qs,
                              u"\n\n\n"_qs, QString(), u"lang\tmit Tab"_qs};
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const qsizetype pos = random() % (model.size() + 1);
        const qsizetype length = std::min<qsizetype>(random() % 12, model.size() - pos);
        const QString& text = pieces[random() % std::size(pieces)];
        if (!doc.replace(pos, length, text, false)) {
            ASSERT_TRUE(length == 0 && text.isEmpty());
            continue;
        }
        const QString before = model;
        model.replace(pos, length, text);
        ASSERT_EQ(doc.text(), model);
        ASSERT_EQ(doc.cursor(), pos + text.size());
        EXPECT_EQ(last.firstLine, before.left(pos).count(u'\n'));
        EXPECT_EQ(last.oldLastLine, before.left(pos + length).count(u'\n'));
        EXPECT_EQ(last.newLastLine - last.firstLine, text.count(u'\n'));
        EXPECT_EQ(doc.lineCount() - linesBefore,
                  (last.newLastLine - last.firstLine) - (last.oldLastLine - last.firstLine));
    }
    expectLinesOf(doc, model);
}

TEST(TextDocument, UndoRedoRestoreTextAndSelection) {
    TextDocument doc;
    doc.setText(u"eins zwei"_qs);
    EXPECT_FALSE(doc.undo());  // setting the text is no step
    doc.setSelection(9, 9);
    for (QChar c : u" drei"_qs) doc.replace(doc.cursor(), 0, c, true);  // one typing step
    doc.setSelection(0, 4);
    doc.replace(doc.selectionStart(), 4, u"EINS\r\nneu"_qs, false);
    EXPECT_EQ(doc.text(), u"EINS\nneu zwei drei"_qs);
    EXPECT_TRUE(doc.undo());
    EXPECT_EQ(doc.text(), u"eins zwei drei"_qs);
    EXPECT_EQ(std::make_pair(doc.anchor(), doc.cursor()),
              std::make_pair(qsizetype{0}, qsizetype{4}));
    EXPECT_TRUE(doc.undo());
    EXPECT_EQ(doc.text(), u"eins zwei"_qs);
    EXPECT_EQ(doc.cursor(), 9);
    EXPECT_FALSE(doc.undo());
    EXPECT_TRUE(doc.redo());
    EXPECT_EQ(doc.cursor(), 14);
    EXPECT_TRUE(doc.redo());
    EXPECT_EQ(doc.text(), u"EINS\nneu zwei drei"_qs);
    EXPECT_FALSE(doc.canRedo());
    EXPECT_FALSE(doc.redo());
    // A new edit after an undo drops what could be redone.
    doc.undo();
    doc.replace(0, 0, u"X"_qs, false);
    EXPECT_FALSE(doc.canRedo());
    EXPECT_EQ(doc.text(), u"Xeins zwei drei"_qs);
    expectLinesOf(doc, doc.text());
}

// Which typed edits become one undo step.
TEST(TextDocument, TypingJoinsOneStepOnlyWhereItGoesOn) {
    struct Case {
        const char* what;
        // Typed in order: position, text; a negative position moves the
        // cursor there first without typing.
        std::vector<std::pair<qsizetype, QString>> edits;
        int steps;
    };
    const Case cases[] = {
        {"keys one after the other", {{0, "a"}, {1, "b"}, {2, "c"}}, 1},
        {"a key elsewhere", {{0, "a"}, {1, "b"}, {0, "c"}}, 2},
        {"the cursor moved away and back", {{0, "a"}, {-3, ""}, {-1, ""}, {1, "b"}}, 2},
        {"a sign typed between", {{0, "a"}, {1, "!"}, {2, "b"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextDocument doc;
        doc.setText(u"xyz"_qs);
        for (const auto& [pos, text] : c.edits) {
            if (pos < 0)
                doc.setSelection(-pos - 1, -pos - 1);
            else
                doc.replace(pos, 0, text, true);
        }
        int steps = 0;
        while (doc.undo()) ++steps;
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(doc.text(), u"xyz"_qs);
    }
    // What was not typed is a step of its own, also right behind typing.
    TextDocument doc;
    doc.replace(0, 0, u"a"_qs, true);
    doc.replace(1, 0, u"b"_qs, false);
    doc.replace(2, 0, u"c"_qs, true);
    int steps = 0;
    while (doc.undo()) ++steps;
    EXPECT_EQ(steps, 3);
}

// The program's replacements of the whole text over what the user typed, with
// a part of it selected: the texts each undo walks back through to it, its
// selection again, and the redo forward.
TEST(TextDocument, TheProgramsReplacementsAreUndoSteps) {
    const QString typed = u"eins zwei\ndrei"_qs;
    struct Case {
        const char* what;
        std::vector<QString> replacements;  // in order
        QString typedAfter;                 // at the cursor after them
        // What each undo gives, the last being the typed text.
        std::vector<QString> undone;
    };
    const Case cases[] = {
        {"a template", {"Vorlage"}, "", {typed}},
        {"emptied", {""}, "", {typed}},
        {"a book with CR LF", {"Buch\r\nZeile"}, "", {typed}},
        {"two templates", {"A", "B"}, "", {"A", typed}},
        {"emptied, then a file: one step", {"", "Datei"}, "", {typed}},
        {"emptied, then filled with what it held: no step", {"", typed}, "", {}},
        {"the same text again: no step", {typed}, "", {}},
        {"a template, emptied, then a file", {"A", "", "Datei"}, "", {"A", typed}},
        {"typing after it is a step of its own", {"Vorlage"}, "xy", {"Vorlage", typed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextDocument doc;
        for (QChar ch : typed) doc.replace(doc.cursor(), 0, ch, true);
        doc.setSelection(10, 5);
        for (const QString& text : c.replacements) doc.replaceAll(text);
        for (QChar ch : c.typedAfter) doc.replace(doc.cursor(), 0, ch, true);
        const QString done = doc.text();
        expectLinesOf(doc, done);
        if (c.typedAfter.isEmpty() && !c.undone.empty()) {  // the cursor at the start
            EXPECT_EQ(std::make_pair(doc.anchor(), doc.cursor()),
                      std::make_pair(qsizetype{0}, qsizetype{0}));
        }
        for (const QString& text : c.undone) {
            ASSERT_TRUE(doc.undo());
            EXPECT_EQ(doc.text(), text);
            expectLinesOf(doc, text);
        }
        EXPECT_EQ(doc.text(), typed);
        EXPECT_EQ(std::make_pair(doc.anchor(), doc.cursor()),
                  std::make_pair(qsizetype{10}, qsizetype{5}));
        ASSERT_TRUE(doc.undo());  // the typing itself is next
        EXPECT_EQ(doc.text(), QString());
        EXPECT_FALSE(doc.undo());
        while (doc.redo()) {
        }
        EXPECT_EQ(doc.text(), done);
        expectLinesOf(doc, done);
    }
}

// A replacement's step holds the old text shared with what the field held,
// and the field the new text shared with what it was given: a book is not
// copied on the way there, back or forth again.
TEST(TextDocument, AReplacementCopiesNoText) {
    const QString book = QString(1'000'000, u'b') + u"\nEnde"_qs;
    const QString other = QString(2'000'000, u'o');
    TextDocument doc;
    doc.replace(0, 0, book, false);
    EXPECT_EQ(doc.text().constData(), book.constData());
    doc.replaceAll(other);
    EXPECT_EQ(doc.text().constData(), other.constData());
    doc.undo();
    EXPECT_EQ(doc.text().constData(), book.constData());
    doc.redo();
    EXPECT_EQ(doc.text().constData(), other.constData());
    doc.replaceAll(QString());
    doc.replaceAll(book);  // emptied and filled again: no step
    EXPECT_EQ(doc.text().constData(), book.constData());
    doc.undo();
    EXPECT_EQ(doc.text().constData(), other.constData());
}

TEST(TextDocument, MovesOverCharactersAndWords) {
    TextDocument doc;
    // "e" with a combining acute, a pair of surrogates, words and a break.
    doc.setText(u"Caf\u0065\u0301 \U0001F600x, gut\nneu"_qs);
    const QString& t = doc.text();
    EXPECT_EQ(doc.nextCharacter(3), 5);  // over the mark
    EXPECT_EQ(doc.previousCharacter(5), 3);
    EXPECT_EQ(doc.nextCharacter(6), 8);  // over the pair
    EXPECT_EQ(doc.previousCharacter(8), 6);
    EXPECT_EQ(doc.nextWord(0), 6);  // the word with its blank
    EXPECT_EQ(doc.previousWord(6), 0);
    const qsizetype gut = t.indexOf(u"gut"_qs), brk = t.indexOf(u'\n');
    EXPECT_EQ(doc.nextWord(gut), brk);
    EXPECT_EQ(doc.nextWord(brk), brk + 1);  // a break is a stop of its own
    EXPECT_EQ(doc.previousWord(brk + 1), brk);
    qsizetype s = 0, e = 0;
    doc.wordAt(gut + 1, &s, &e);
    EXPECT_EQ(t.mid(s, e - s), u"gut"_qs);
    doc.wordAt(brk, &s, &e);  // at the end of a line: the word before
    EXPECT_EQ(t.mid(s, e - s), u"gut"_qs);
}

// The Windows-1252 copy, edit by edit where every character has its own byte,
// reads as a conversion of the whole; converted once per change.
TEST(TextDocument, Win1252CopyFollowsEveryEdit) {
    TextDocument doc;
    const Win1252Text& copy = Win1252Text::of(doc);
    EXPECT_EQ(&Win1252Text::of(doc), &copy);  // one per document
    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Step> steps = {
        {"set", [&] { doc.setText(u"eins\nzwei\n\ndrei \u20ac \u00e4\u00f6"_qs); }},
        {"type at the start", [&] { doc.replace(0, 0, u"\u201eA\u201c "_qs, true); }},
        {"a break inside a line", [&] { doc.replace(8, 0, u"\n"_qs, false); }},
        {"join two lines", [&] { doc.replace(13, 3, u"-"_qs, false); }},
        {"replace across lines", [&] { doc.replace(3, 17, u"x\ny\n"_qs, false); }},
        {"undo", [&] { doc.undo(); }},
        {"redo", [&] { doc.redo(); }},
        {"a best-fit arrow", [&] { doc.replace(1, 0, u"\u2192"_qs, false); }},
        {"then Latin-1 again", [&] { doc.replace(0, 0, u"\u00df"_qs, false); }},
        {"the program replaces it", [&] { doc.replaceAll(u"Vorlage\n\u00e4\u20ac"_qs); }},
        {"typed after it", [&] { doc.replace(0, 0, u"x"_qs, true); }},
        {"both undone",
         [&] {
             doc.undo();
             doc.undo();
         }},
        {"both redone",
         [&] {
             doc.redo();
             doc.redo();
         }},
        {"set anew", [&] { doc.setText(u"a\nb"_qs); }},
        {"a character beyond the plane", [&] { doc.replace(3, 0, u"\U0001F600"_qs, false); }},
        {"delete all", [&] { doc.replace(0, doc.size(), QString(), false); }},
        {"undo", [&] { doc.undo(); }},
    };
    for (const Step& step : steps) {
        step.apply();
        const std::string& first = copy.text();
        EXPECT_EQ(first, toWin1252Lines(doc.text())) << step.what;
        EXPECT_EQ(copy.text().data(), first.data()) << step.what << ": converted again";
    }
}

// Positions and bytes of the Windows-1252 copy, both ways, agree with a
// conversion of the text before the place: from the line table alone while
// each character is one byte, by a walk otherwise (stand-ins of two bytes, a
// pair of surrogates, a combining mark, a long line past the places kept).
TEST(TextDocument, BytesAndPositionsAgreeWithTheConversion) {
    const QString longLine = QString(3000, u'x') + u"\u2192"_qs + QString(2000, u'y');
    for (const QString& text :
         {u"eins\nzwei \u00e4\n\ndrei"_qs, u"a\u2192b\nc\U0001F600d\ne\u0301f\n"_qs,
          longLine + u"\n\u0151\n"_qs + longLine}) {
        SCOPED_TRACE(text.left(30).toStdString());
        TextDocument doc;
        doc.setText(text);
        const Win1252Text& copy = Win1252Text::of(doc);
        for (qsizetype pos = 0; pos <= text.size(); ++pos) {
            if (pos < text.size() && (text[pos].isLowSurrogate() || text[pos].isMark())) continue;
            // Of a long text: near its characters of other than one byte, and a sample.
            const bool near = text.mid(std::max<qsizetype>(0, pos - 3), 6).contains(u'\u2192') ||
                              text.mid(std::max<qsizetype>(0, pos - 3), 6).contains(u'\u0151');
            if (text.size() > 100 && !near && pos % 97 != 0 && pos != text.size()) continue;
            const std::size_t byte = toWin1252Lines(text.left(pos)).size();
            ASSERT_EQ(copy.byteOf(pos), byte) << pos;
            ASSERT_EQ(copy.positionOf(byte), pos) << pos;
            ASSERT_EQ(copy.positionAfter(byte), pos) << pos;
        }
        const std::size_t size = copy.text().size();
        EXPECT_EQ(copy.positionOf(size + 5), text.size());
    }
    // Inside a CR LF or a stand-in of two bytes: before it, or after it.
    TextDocument doc;
    doc.setText(u"ab\nc\u2192d"_qs);  // "ab\r\nc->d"
    const Win1252Text& copy = Win1252Text::of(doc);
    struct Inside {
        std::size_t byte;
        qsizetype before, after;
    };
    for (Inside in : {Inside{3, 2, 3}, Inside{6, 4, 5}}) {
        EXPECT_EQ(copy.positionOf(in.byte), in.before) << in.byte;
        EXPECT_EQ(copy.positionAfter(in.byte), in.after) << in.byte;
    }
}

}  // namespace
}  // namespace vk::toolkit::qt
