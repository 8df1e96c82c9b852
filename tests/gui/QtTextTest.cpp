// Texts across the boundary: the input field, the clipboard, drops, the
// template box and message boxes.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <random>

#include "platform/text/Win1252.h"
#include "platform/toolkit/QtText.h"
#include "platform/toolkit/QtTextArea.h"
#include "tests/gui/QtFixture.h"

namespace vk::toolkit::test {
namespace {

// Passes Windows-1252 texts into the toolkit and checks them from both sides: through `toolkit`,
// as the program reads them, and through the Qt widgets, as the user sees them. The fixtures build
// a main window before each test and find its controls by number. What a user does is sent as Qt
// events, and its outcome is read with drain(), which also empties the queue, so a later check
// counts only what came after it. The conversions themselves are compared with a plain reference
// that takes one code point at a time and needs no window.
class QtTexts : public QtToolkitTest {
  protected:
    // This override takes the place of the base's SetUp, so it has to call that itself, and before
    // the window is built on it.
    void SetUp() override {
        QtToolkitTest::SetUp();
        buildMainWindow();
    }
    // The Qt widget itself, for what `toolkit` does not tell: the text as Unicode, the selection,
    // and the viewport that drops are sent to.
    qt::TextArea* field() { return widget<qt::TextArea>(kField); }
};

TEST_F(QtTexts, InputFieldRoundTripsWindows1252AndGivesCrLf) {
    struct Case {
        std::string in;
        std::string out;
    };
    // CR LF, a lone CR and a lone LF each come back as one CR LF. LF CR is no pair, so "drei\n\r"
    // ends in two breaks. The second row holds bytes that are easily lost: \x81, \x8D and \x9D,
    // which have no printable character, and the no-break space \xA0, which Qt's plain text of a
    // document turns into an ordinary space.
    const Case cases[] = {
        {"", ""},
        {"\x80 \xFC\xDF\x81\x8D\x9D\xFF\xA0", "\x80 \xFC\xDF\x81\x8D\x9D\xFF\xA0"},
        {"eins\r\nzwei", "eins\r\nzwei"},
        {"eins\rzwei\ndrei\n\r", "eins\r\nzwei\r\ndrei\r\n\r\n"},
        {"Zeile\r\n", "Zeile\r\n"},
        {"\r\n\r\n", "\r\n\r\n"},
        {"a\tb", "a\tb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        toolkit.setText(kField, c.in);
        EXPECT_EQ(toolkit.text(kField), c.out);
    }
    // The round trip would also hold if the bytes went through as Latin-1. That \x80 stands as a
    // euro sign in the widget shows that the code page is applied.
    toolkit.setText(kField, "\x80");
    EXPECT_EQ(field()->toPlainText(), QString::fromUtf8("€"));
}

// Key presses that carry text, as an input method delivers them.
void type(QWidget* target, const QString& text) {
    // Goes by UTF-16 unit, so a combining mark arrives as a key press of its own after its base
    // letter. A character beyond the Basic Multilingual Plane would come apart into two presses
    // and has to be inserted another way.
    for (QChar c : text) {
        // The key code says nothing here, only the text counts. The event may live on the stack
        // because sendEvent delivers it before returning and does not take ownership, unlike
        // postEvent.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// The conversions to Windows-1252, fast as they are, give what converting one
// code point after the other gives: for everything that takes more than a
// look-up, alone at every place of a block of eight and in random texts, often
// enough to make the result outgrow its text.
TEST(QtTextConversion, AgreesWithOneCodePointAfterTheOther) {
    const std::vector<QString> pieces = {u"a"_qs,
                                         u"Stra\u00dfe "_qs,
                                         u"\u20ac\u201e"_qs,
                                         u"\r"_qs,
                                         u"\n"_qs,
                                         u"\r\n"_qs,
                                         u"\u2028"_qs,
                                         u"\u2029"_qs,
                                         u"\t"_qs,
                                         QString(QChar(0)),
                                         u"\u2192"_qs,
                                         u"\ufb01"_qs,
                                         u"\u0151"_qs,
                                         u"\u03a9"_qs,
                                         u"u\u0308"_qs,
                                         u"\u0308"_qs,
                                         u"\U0001F600"_qs,
                                         QString(QChar(0xD800)),
                                         QString(QChar(0xDC00)),
                                         u"\u00bd"_qs,
                                         u"\u2460"_qs,
                                         QString(QChar(0x80)),
                                         QString(QChar(0x9F)),
                                         u"\u00a0\u00ff"_qs,
                                         QString(QChar(0x100)),
                                         u"Es war einmal ein sch\u00f6ner Tag, "_qs,
                                         u"\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df~ "_qs};
    // Calls `each` once per code point. U+1F600 is stored as D83D DE00; the two are joined, and
    // the extra ++i steps over the second half. A half without its partner is given as '?', so
    // D800 before "a" yields '?' and then 'a'. The bound is tested before s[i + 1] is read.
    auto codePoints = [](const QString& s, auto each) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
                each(QChar::surrogateToUcs4(c, s[i + 1]));
                ++i;
            } else {
                each(c.isSurrogate() ? U'?' : char32_t{c.unicode()});
            }
        }
    };
    const QString plain = u"Es war einmal ein sch\u00f6ner Tag, "_qs;
    std::vector<QString> texts;
    // Each piece alone in plain text, at every place within a block of eight.
    for (const QString& piece : pieces)
        for (int shift = 0; shift < 9; ++shift) texts.push_back(plain.left(shift) + piece + plain);
    // Random texts, every other piece plain.
    std::mt19937 random(5);
    // The fixed seed gives the same texts in every run, so a failure can be repeated. Neighbouring
    // pieces also form what no single text above has: "\r" before "\n" becomes one break, D800
    // before DC00 one code point, and a lone mark joins the letter before it.
    for (int round = 0; round < 300; ++round) {
        QString s;
        // From 0 to 39 pieces; 0 gives the empty text.
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            s += random() % 2 ? plain : pieces[random() % pieces.size()];
        texts.push_back(s);
    }
    for (const QString& s : texts) {
        std::string lines, strict;
        // Composing comes first: "u" and U+0308 become U+00FC and so one byte \xFC, whereas taken
        // singly the letter and its mark would be looked up apart.
        const QString composed = s.normalized(QString::NormalizationForm_C);
        QString breaks = composed;
        // CR LF is folded to LF so that it counts as one break below. Left alone, its two
        // characters would each add a CR LF; "\r\r\n" rightly still gives two.
        breaks.replace(u"\r\n"_qs, u"\n"_qs);
        codePoints(breaks, [&](char32_t cp) {
            if (cp == U'\r' || cp == U'\n' || cp == 0x2028 || cp == 0x2029)
                lines += "\r\n";
            else
                lines += text::bestFitWin1252(cp);
        });
        // The strict form reads `s` itself, neither composed nor with its breaks changed. Each
        // code point gives exactly one byte, so "u" with U+0308 stays two bytes and a surrogate
        // pair becomes one.
        codePoints(s,
                   [&](char32_t cp) { strict += static_cast<char>(text::unicodeToWin1252(cp)); });
        EXPECT_EQ(qt::toWin1252Lines(s), lines) << s.toStdString();
        EXPECT_EQ(qt::toWin1252(s), strict) << s.toStdString();

        // Exactly: only for a text of the code page's characters and LF.
        bool exact = true;
        // A character is exact when it survives the way to the code page and back. CR is refused
        // by name, since LF is what stands for a break here and is written as CR LF. Marks and
        // surrogate halves fail too, so composing cannot change a text that passes, and `lines` is
        // the right result for it.
        for (QChar c : s)
            exact = exact && (c == u'\n' || (c != u'\r' && qt::fromWin1252(qt::toWin1252(c)) == c));
        // Starting with some text shows both rules: an exact text is added behind what is there,
        // so "a\n" gives "vorhera\r\n", and a refused one leaves the string untouched, without a
        // half-written piece.
        std::string out = "vorher";
        EXPECT_EQ(qt::appendWin1252Exactly(s, out), exact) << s.toStdString();
        EXPECT_EQ(out, exact ? "vorher" + lines : "vorher") << s.toStdString();
    }
}

TEST_F(QtTexts, TypedTextArrivesComposedAndAsWindows1252) {
    field()->setFocus();
    type(field(), QString::fromUtf8("u\u0308ber Stra\u00DFe \u03A9 A\u030A"));
    // The u and A typed with their marks read as the single bytes \xFC and \xC5, and the omega,
    // which the code page lacks, as '?'. The literals are split because a hex escape swallows
    // every hex digit after it: in "\xFCber" the b and e would belong to the number.
    EXPECT_EQ(toolkit.text(kField),
              "\xFC"
              "ber Stra\xDF"
              "e ? \xC5");
    // Beyond the Basic Multilingual Plane: one character, one '?'.
    field()->insertPlainText(QString::fromUtf8(" \U0001F600."));
    EXPECT_EQ(toolkit.text(kField),
              "\xFC"
              "ber Stra\xDF"
              "e ? \xC5 ?.");
}

TEST_F(QtTexts, EditCommandsUseTheClipboardWhateverHasTheFocus) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    toolkit.setText(kField,
                    "Gr\xFC\xDF"
                    "e");
    // The button keeps the focus to the end of the test, so a command that went to the focus
    // widget instead of the named control would leave the field unchanged.
    widget(kSpeak)->setFocus();
    toolkit.editCommand(kField, EditCommand::SelectAll);
    toolkit.editCommand(kField, EditCommand::Copy);
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("Grüße"));
    EXPECT_EQ(toolkit.text(kField),
              "Gr\xFC\xDF"
              "e");
    // Works on the selection made by SelectAll above; Copy has to leave it standing, or there
    // would be nothing to cut.
    toolkit.editCommand(kField, EditCommand::Cut);
    EXPECT_EQ(toolkit.text(kField), "");
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("Grüße"));

    // Decomposed text with mixed breaks, as another program may leave it. Pasting has to bring it
    // to the same form as setText and typing do.
    clipboard->setText(QString::fromUtf8("u\u0308ber\r\nzwei\ndrei"));
    toolkit.editCommand(kField, EditCommand::Paste);
    EXPECT_EQ(toolkit.text(kField),
              "\xFC"
              "ber\r\nzwei\r\ndrei");
    // Nothing is selected now and the cursor stands behind the first paste, so the second one is
    // added there and replaces nothing.
    toolkit.editCommand(kField, EditCommand::Paste);
    EXPECT_EQ(toolkit.text(kField),
              "\xFC"
              "ber\r\nzwei\r\ndrei\xFC"
              "ber\r\nzwei\r\ndrei");
    EXPECT_EQ(QApplication::focusWidget(), widget(kSpeak));

    toolkit.setText(kField, "x");
    toolkit.editCommand(kField, EditCommand::SelectAll);
    EXPECT_EQ(field()->selectedText(), "x");
}

TEST_F(QtTexts, LargeTextsPassWhole) {
    std::string big;
    // Stops at the first whole line that reaches four million bytes. Every break is already CR LF,
    // so the text must come back byte for byte and can be compared with itself.
    for (int i = 0; big.size() < 4'000'000; ++i)
        big += "Zeile " + std::to_string(i) + " mit \xE4\xF6\xFC\x80\r\n";
    toolkit.setText(kField, big);
    EXPECT_EQ(toolkit.text(kField), big);
}

// Sends a drag over `target` and, when it was taken, the drop.
bool dragAndDrop(QWidget* target, QMimeData* mime, Qt::DropActions actions = Qt::CopyAction) {
    QPoint at = target->rect().center();
    QDragEnterEvent enter(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
    // QApplication offers a drag that a widget ignores to its parents, up to the window, and sends
    // the drop to the one that accepted. `target` is therefore where the mouse is, not necessarily
    // who takes the data.
    QApplication::sendEvent(target, &enter);
    // Qt sends no drop where the drag was refused, so sending one here would test something a user
    // cannot do.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(QtTexts, DropsBecomeEventsAndInsertNothing) {
    toolkit.setText(kField, "vorher");
    QMimeData text;
    text.setText(QString::fromUtf8("Hallo\nWelt \u20AC"));
    QMimeData files;
    // Three URLs and a text in one drop. The files win over the text, and the web address, which
    // names no local file, is left out: two paths remain.
    files.setUrls({QUrl::fromLocalFile(QString::fromUtf8("/tmp/Gr\u00FC\u00DFe und mehr.txt")),
                   QUrl::fromLocalFile("/tmp/zwei.txt"), QUrl("https://example.org/x")});
    files.setText("nicht dies");

    // The area inside the scroll frame is a widget of its own, the viewport, and it is what lies
    // under the mouse.
    EXPECT_TRUE(dragAndDrop(field()->viewport(), &text));
    EXPECT_TRUE(dragAndDrop(field()->viewport(), &files));
    EXPECT_TRUE(dragAndDrop(top(), &text));
    EXPECT_TRUE(dragAndDrop(top(), &files));
    EXPECT_EQ(toolkit.text(kField), "vorher");

    auto events = drain();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, EventKind::ControlDrop);
    EXPECT_EQ(events[0].id, kField);
    EXPECT_EQ(events[0].window, kMain);
    EXPECT_EQ(events[0].drop.kind, DropKind::Text);
    EXPECT_EQ(events[0].drop.text, "Hallo\r\nWelt \x80");
    EXPECT_EQ(events[1].kind, EventKind::ControlDrop);
    EXPECT_EQ(events[1].drop.kind, DropKind::Files);
    ASSERT_EQ(events[1].drop.files.size(), 2u);
    // Paths keep the bytes of the file system, here UTF-8 with two for each umlaut, while the
    // dropped text above is Windows-1252 with the euro sign as \x80.
    EXPECT_EQ(events[1].drop.files[0].native(),
              "/tmp/Gr\xC3\xBC\xC3\x9F"
              "e und mehr.txt");
    EXPECT_EQ(events[1].drop.files[1].native(), "/tmp/zwei.txt");
    EXPECT_EQ(events[2].kind, EventKind::WindowDrop);
    EXPECT_EQ(events[2].drop.text, "Hallo\r\nWelt \x80");
    EXPECT_EQ(events[3].kind, EventKind::WindowDrop);
    EXPECT_EQ(events[3].drop.kind, DropKind::Files);

    // Only the copy action.
    EXPECT_FALSE(dragAndDrop(field()->viewport(), &text, Qt::MoveAction));
    // A source that is told its data was moved may delete it, so accepting a move could cost the
    // user the files.
    EXPECT_FALSE(dragAndDrop(top(), &files, Qt::MoveAction));
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(toolkit.text(kField), "vorher");
}

TEST_F(QtTexts, DropTargetsTakeOnlyTheirKinds) {
    // A window of its own, because the main window's field already accepts drops of both kinds.
    ASSERT_TRUE(toolkit.openWindow({5, "Ziele", {300, 200}}));
    ASSERT_TRUE(toolkit.createControl(5, {40, ControlKind::InputField, {0, 0, 200, 100}, ""}));
    auto* other = widget<qt::TextArea>(40);
    toolkit.setText(40, "bleibt");
    drain();  // the new window's size event
    QMimeData text;
    text.setText("Text");
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.txt")});
    // Nothing accepted yet: the edit must not take the text itself either.
    EXPECT_FALSE(dragAndDrop(other->viewport(), &text));
    EXPECT_FALSE(dragAndDrop(toolkit.windowWidget(5), &text));
    toolkit.acceptControlDrops(40, DropKind::Text);
    toolkit.acceptWindowDrops(5, DropKind::Files);
    // The window has asked for files by now, and that must not open it to texts.
    EXPECT_FALSE(dragAndDrop(toolkit.windowWidget(5), &text));
    EXPECT_TRUE(dragAndDrop(other->viewport(), &text));
    EXPECT_TRUE(dragAndDrop(toolkit.windowWidget(5), &files));
    // Files on the field, which takes text only: the window below takes them.
    EXPECT_TRUE(dragAndDrop(other->viewport(), &files));
    auto events = drain();
    // The text on the field, the files on the window, and the files on the field that went on to
    // the window. The refused drops left nothing in the queue.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, EventKind::ControlDrop);
    EXPECT_EQ(events[0].id, 40);
    EXPECT_EQ(events[0].window, 5);
    EXPECT_EQ(events[0].drop.kind, DropKind::Text);
    for (int i : {1, 2}) {
        EXPECT_EQ(events[i].kind, EventKind::WindowDrop);
        EXPECT_EQ(events[i].window, 5);
        EXPECT_EQ(events[i].drop.kind, DropKind::Files);
    }
    EXPECT_EQ(toolkit.text(40), "bleibt");
}

TEST_F(QtTexts, TemplateBoxKeepsExactEntriesAndReportsActivity) {
    auto* combo = widget<QComboBox>(kCombo);
    EXPECT_EQ(toolkit.comboCount(kCombo), 3);
    EXPECT_EQ(toolkit.comboSelected(kCombo), 0);
    // The box shows an entry on one line, with the CR LF as a single space, while the toolkit
    // gives back the exact bytes. Reading the entry from the widget would lose the break.
    toolkit.comboAdd(kCombo, "zwei\r\nZeilen \x80\x81");
    EXPECT_EQ(toolkit.comboText(kCombo, 3), "zwei\r\nZeilen \x80\x81");
    EXPECT_EQ(combo->itemText(3), QString::fromUtf8("zwei Zeilen €\u0081"));
    // An index past the end reads as an empty text.
    EXPECT_EQ(toolkit.comboText(kCombo, 9), "");
    toolkit.comboSelect(kCombo, 3);
    EXPECT_EQ(toolkit.text(kCombo), "zwei\r\nZeilen \x80\x81");
    EXPECT_TRUE(drain().empty());  // the program's own changes raise nothing

    // Removing the selected entry leaves none selected; others keep it.
    toolkit.comboRemove(kCombo, 3);
    EXPECT_EQ(toolkit.comboSelected(kCombo), -1);
    toolkit.comboSelect(kCombo, 2);
    toolkit.comboRemove(kCombo, 0);
    // Three entries were left and the last, index 2, was selected. With entry 0 gone the same
    // entry stands at 1, so the selection follows the entry and not the number.
    EXPECT_EQ(toolkit.comboSelected(kCombo), 1);
    EXPECT_EQ(toolkit.comboText(kCombo, 1), "Es ist 19:06.");
    // Only two entries are left; an index outside them clears the selection instead of keeping the
    // old one.
    toolkit.comboSelect(kCombo, 7);
    EXPECT_EQ(toolkit.comboSelected(kCombo), -1);
    EXPECT_TRUE(drain().empty());

    // The user: focus in, a choice by key, the list opening and closing, focus out.
    combo->setFocus();
    EXPECT_EQ(count(drain(), EventKind::Control, kCombo), 1);
    toolkit.comboSelect(kCombo, 0);
    QTest::keyClick(combo, Qt::Key_Down);
    // At least one, because a single step by key may be reported more than once. The focus changes
    // are held to exactly one.
    EXPECT_GE(count(drain(), EventKind::Control, kCombo), 1);
    EXPECT_EQ(toolkit.comboSelected(kCombo), 1);
    combo->showPopup();
    EXPECT_GE(count(drain(), EventKind::Control, kCombo), 1);
    combo->hidePopup();
    EXPECT_GE(count(drain(), EventKind::Control, kCombo), 1);
    widget(kSpeak)->setFocus();
    auto events = drain();
    EXPECT_EQ(count(events, EventKind::Control, kCombo), 1);
    // The button that gains the focus reports nothing, so the box's own event is the only one.
    EXPECT_EQ(events.size(), 1u);
    for (const Event& e : events) EXPECT_EQ(e.window, kMain);

    toolkit.comboClear(kCombo);
    EXPECT_EQ(toolkit.comboCount(kCombo), 0);
    EXPECT_EQ(toolkit.comboSelected(kCombo), -1);
    EXPECT_EQ(toolkit.text(kCombo), "");
}

TEST_F(QtTexts, TemplateListIsAtMostTheDropDownHeight) {
    // Even at six pixels a row, sixty entries would need 360, more than the 350 allowed, so the
    // limit has to take effect.
    for (int i = 0; i < 60; ++i) toolkit.comboAdd(kCombo, "Vorlage " + std::to_string(i));
    auto* combo = widget<QComboBox>(kCombo);
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_LE(popup->height(), 350);
    // Guards the other side: a list shrunk to a row or two would also pass the upper limit.
    EXPECT_GT(popup->height(), 100);
    combo->hidePopup();
}

TEST_F(QtTexts, LongTemplateListOpensBelowTheBoxAtTheSelectedEntry) {
    const int first = toolkit.comboCount(kCombo);
    std::vector<std::string> many;
    for (int i = 0; i < 200000; ++i) many.push_back("Vorlage\r\n" + std::to_string(i));
    toolkit.comboAddAll(kCombo, many);
    // New entries go behind those already there. With three of them, "Vorlage 150000" stands at
    // 150003.
    const int selected = first + 150000;
    toolkit.comboSelect(kCombo, selected);
    auto* combo = widget<QComboBox>(kCombo);
    QCoreApplication::processEvents();  // the list lays out its rows while idle
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QWidget* popup = list->window();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_LE(popup->height(), 350);
    EXPECT_GT(popup->height(), 100);
    // Below the box or, short of room on the screen, above it: not laid over it.
    const QRect box(combo->mapToGlobal(QPoint(0, 0)), combo->size());
    const QRect shown = popup->geometry();
    EXPECT_TRUE(shown.top() >= box.bottom() || shown.bottom() <= box.top())
        << "box " << box.y() << "-" << box.bottom() << ", list " << shown.y() << "-"
        << shown.bottom();
    EXPECT_EQ(list->currentIndex().row(), selected);
    // The current row alone would be right even in a list still scrolled to its start; the entry
    // must also lie in the visible part.
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->currentIndex())));
    EXPECT_EQ(combo->itemText(selected), QStringLiteral("Vorlage 150000"));
    EXPECT_EQ(toolkit.text(kCombo), "Vorlage\r\n150000");
    combo->hidePopup();

    // With the first entry selected as well, which a list laid over the box
    // would show in the box's place.
    toolkit.comboSelect(kCombo, 0);
    combo->showPopup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->geometry().top() >= box.bottom() || popup->geometry().bottom() <= box.top())
        << "box " << box.y() << "-" << box.bottom() << ", list " << popup->geometry().y() << "-"
        << popup->geometry().bottom();
    combo->hidePopup();
}

// The main window is needed here as the owner that a message box has to name as its parent.
class QtMessageBoxes : public QtToolkitTest {
  protected:
    void SetUp() override {
        QtToolkitTest::SetUp();
        buildMainWindow();
    }
};

TEST_F(QtMessageBoxes, ShowCaptionTextWithLineBreaksAndOneOkButton) {
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        qsizetype buttons = 0;
        bool modal = false;
        QWidget* parent = nullptr;
        QString description;
    } seen;
    // messageBox returns only once the box is closed, so the look at it is arranged beforehand and
    // runs in the box's own event loop. The click at the end is what lets the call return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Copied before the click, because the box need not outlive the call.
        seen = {box->windowTitle(),          box->text(),    box->icon(),
                box->buttons().size(),       box->isModal(), box->parentWidget(),
                box->accessibleDescription()};
        box->buttons().front()->click();
    });
    toolkit.messageBox(
        kMain, "Vokarion",
        "Die Vorlage ist bereits vorhanden.\rZweite Zeile\r\nDritte <b>x</b>\r\r12:00",
        MessageIcon::Error);
    EXPECT_EQ(seen.title, "Vokarion");
    // CR and CR LF each become one LF, so "\r\r" stays an empty line between two texts.
    EXPECT_EQ(seen.text,
              "Die Vorlage ist bereits vorhanden.\nZweite Zeile\nDritte <b>x</b>\n\n12:00");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.modal);
    EXPECT_EQ(seen.parent, top());
    // The icon's meaning in words, for a screen reader that cannot show the picture.
    EXPECT_EQ(seen.description, "Fehler");

    // Only the icon and the description are read anew; the other fields of `seen` still hold the
    // first box's values.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.icon = box->icon();
        seen.description = box->accessibleDescription();
        box->buttons().front()->click();
    });
    toolkit.messageBox(kMain, "Vokarion 1.6", "Info", MessageIcon::Information);
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.description, "Information");
}

}  // namespace
}  // namespace vk::toolkit::test
