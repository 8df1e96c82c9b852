// Documents opened through the program's dispatch on the scripted toolkit: the
// dialog's filters, the load on its thread with its progress and its end as
// posted events, Escape cancelling it, warnings that keep the field's text,
// and the place of a document opened again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "tests/support/Fixtures.h"
#include "textfiles/TextFile.h"
#include "ui/MainWindow.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using toolkit::DropData;
using toolkit::DropKind;
using toolkit::Event;
using toolkit::EventKind;

// A PDF of `pages` pages with a line each, long enough that a cancel given
// right after its start comes before its end.
void WriteLongPdf(const fs::path& path, int pages) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    // The offset is recorded before the object is written, so the count of offsets is also the
    // object's number, starting at 1. The order of the calls below thus fixes the numbers: font 1,
    // content stream 2, pages from 3 on.
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    // All pages share this one stream, which keeps the file small. Its /Length counts the stream's
    // own bytes, without the newlines around it.
    const std::string stream = "BT /F1 11 Tf 72 700 Td (Eine Zeile auf der Seite.) Tj ET";
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    object("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream +
           "\nendstream");
    // Each page names its parent before that object is written, so the number is worked out ahead:
    // with 5000 pages they take 3 to 5002, the page tree 5003 and the catalog 5004. Another object
    // put in between would break these references.
    const int pagesId = 3 + pages;
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        object("<< /Type /Page /Parent " + std::to_string(pagesId) +
               " 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 1 0 R >> >> "
               "/Contents 2 0 R >>");
        kids += std::to_string(3 + i) + " 0 R ";
    }
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    object("<< /Type /Catalog /Pages " + std::to_string(pagesId) + " 0 R >>");
    // Taken before the table is appended, because startxref must give the offset where "xref"
    // begins.
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        std::string number = std::to_string(offset);
        // A table entry has a fixed width of 20 bytes, so the offset is padded to ten digits: the
        // first object follows the 9 bytes of the header line and gets 0000000009.
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    // /Size counts the free entry 0 as well, hence one more than the objects written. /Root is the
    // catalog, which follows the page tree directly.
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root " +
           std::to_string(pagesId + 1) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
    std::ofstream(path, std::ios::binary) << pdf;
}

// The literal is split after \xF6 because a hex escape takes in every hex digit that follows, and
// the letters of "ff" are such digits. The time is the one the fixture's clock is fixed at.
const std::string kReport =
    "[09:05:03] Datei ge\xF6"
    "ffnet";

// The first fixture's text as the field holds it.
const std::string kBericht =
    "Einleitung\r\n"
    "Dieser Bericht erkl\xE4rt die Silbentrennung am Zeilenende und nennt das Land "
    "Baden-W\xFCrttemberg als Sitz des Vereins.\r\n"
    "Wir danken allen Mitgliedern f\xFCr ihre Hilfe.\r\n"
    "Der zweite Absatz beginnt hier und geht auf der n\xE4"
    "chsten Seite weiter, ohne dass der Satz abbricht.\r\n"
    "Ein dritter Absatz steht allein auf dieser Seite.\r\n"
    "Der letzte Absatz schlie\xDF"
    "t den Bericht.";

// Drives the program without its event loop: a test hands events to dispatch, and finishLoad plays
// the loop's part while a document loads. The program holds on to the toolkit, so tk is declared
// before it and outlives it.
class DocumentProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testing::MakeTempFolder("vokarion-documents");
        ASSERT_FALSE(dir.empty());
        // Whatever looks up HOME from here on lands in the test's folder, which TearDown removes.
        home.emplace("HOME", (dir / "home").string());
        fs::create_directories(dir / "home");
        for (const auto& entry : fs::directory_iterator(VOKARION_DOCUMENT_FIXTURES))
            fs::copy_file(entry.path(), dir / entry.path().filename());
        // The controls have to exist before a text can be set. "vorher" is the mark by which tests
        // see that the field was left alone.
        ui::CreateContextMenu(tk);
        ui::CreateMainWindow(tk, program.templates);
        tk.setText(ids::kInputField, "vorher");
    }
    void TearDown() override {
        // A test that fails midway can leave a load running, so it is cancelled before its files
        // are removed.
        program.documentLoad.cancel();
        fs::remove_all(dir);
    }

    void dispatch(Event event) {
        program.current = std::move(event);
        app::DispatchEvent(program);
    }
    void open(const fs::path& file) {
        // The answer is queued first, because the dialog is opened and answered within the
        // dispatch. An empty path stands for a dialog closed without a choice.
        tk.fileDialogAnswers.push_back(file);
        dispatch({EventKind::Menu, 0, ids::kCmdOpenTextFile, {}});
    }
    void drop(const fs::path& file) {
        dispatch({EventKind::WindowDrop, 0, 0, DropData{DropKind::Files, "", {file}}});
    }
    // Takes the posted events as the event loop does until the load has ended.
    void finishLoad() {
        // The count is read once per round and only that many events are taken, so waitEvent is
        // not called without one waiting. With 3 posted and 2 taken, one is dispatched, then the
        // wait is for a fourth. The load's end is itself a posted event, so running() is asked
        // again after each round.
        while (program.documentLoad.running()) {
            const std::size_t posted = tk.postedCount();
            while (taken_ < posted) {
                tk.raised.clear();
                const Event event = tk.waitEvent();
                // A failed ASSERT leaves only this helper; the test that called it goes on.
                ASSERT_EQ(event.kind, EventKind::Posted);
                ++taken_;
                dispatch(event);
            }
            if (program.documentLoad.running()) {
                // The bound turns a load that never reports into a failed test instead of a
                // hanging one.
                ASSERT_TRUE(tk.waitPosted(posted + 1, 60000));
            }
        }
    }
    std::string input() { return tk.text(ids::kInputField); }
    std::string message() { return tk.statusBars.at(ids::kStatusBar).texts[1]; }
    // The icon sits in part 0 of the status bar, while the message and its announcement are in
    // part 1.
    int icon() { return tk.statusBars.at(ids::kStatusBar).icons[0]; }
    toolkit::Announce announced() { return tk.statusBars.at(ids::kStatusBar).announced[1]; }

    fs::path dir;
    // Optional because its value needs the folder, which is only known in SetUp.
    std::optional<testing::ScopedEnv> home;
    testing::ScopedClock clock{testing::fixedTime(9, 5, 3)};
    toolkit::ScriptedToolkit tk;
    app::Program program{tk};

  private:
    // Kept across loads, since postedCount is compared with everything taken so far and a test may
    // load several documents.
    std::size_t taken_ = 0;
};

TEST_F(DocumentProgramTest, TheDialogOffersDocumentsAfterTextFiles) {
    open(fs::path());
    ASSERT_EQ(tk.fileDialogs.size(), 1u);
    const toolkit::FileDialogSetup& setup = tk.fileDialogs[0].setup;
    EXPECT_EQ(setup.filterLabel, "Textdatei (*.txt)");
    EXPECT_EQ(setup.filterPattern, "*.txt");
    const std::vector<toolkit::FileFilter> more = {
        {"Alle lesbaren Dokumente (*.txt *.pdf *.epub *.odt *.docx *.html *.htm *.xhtml)",
         "*.txt *.pdf *.epub *.odt *.docx *.html *.htm *.xhtml"},
        {"PDF-Dokument (*.pdf)", "*.pdf"},
        {"EPUB-Buch (*.epub)", "*.epub"},
        {"OpenDocument-Text (*.odt)", "*.odt"},
        {"Word-Dokument (*.docx)", "*.docx"},
        {"HTML-Seite (*.html *.htm *.xhtml)", "*.html *.htm *.xhtml"},
    };
    // Compared as a whole, so the order of the filters counts too.
    EXPECT_EQ(setup.moreFilters, more);
    EXPECT_EQ(input(), "vorher");

    // Saving still offers text files alone.
    tk.fileDialogAnswers.push_back(fs::path());
    dispatch({EventKind::Menu, 0, ids::kCmdSaveInput, {}});
    ASSERT_EQ(tk.fileDialogs.size(), 2u);
    EXPECT_TRUE(tk.fileDialogs[1].setup.moreFilters.empty());
}

TEST_F(DocumentProgramTest, DocumentsLoadOnTheirThreadWithTheirLinesKept) {
    const struct {
        const char* file;
        bool dropped;
        std::string text;
    } cases[] = {
        {"bericht.pdf", false, kBericht},
        {"bericht-als-text.txt", true, kBericht},
        {"seite.html", true,
         "\xDC"
         "berschrift\r\nEin Verweis im Satz, \xFC"
         "ber zwei Zeilen der Quelle.\r\nEin Bild: Ein roter Apfel am Ende.\r\n"
         "Erster Punkt\r\nZweiter Punkt\r\nName, Ort\r\nAnna, Berlin\r\nEnde der Seite & "
         "Schluss."},
    };
    for (const auto& c : cases) {
        // The previous case left its document in the field, so the mark is set anew.
        tk.setText(ids::kInputField, "vorher");
        if (c.dropped)
            drop(dir / c.file);
        else
            open(dir / c.file);
        // The field keeps its text while the document loads.
        EXPECT_EQ(input(), "vorher") << c.file;
        // The stop button is enabled during the load because the command that stops speech also
        // cancels loading.
        EXPECT_TRUE(tk.controls.at(ids::kStopButton).enabled) << c.file;
        finishLoad();
        EXPECT_EQ(input(), c.text) << c.file;
        EXPECT_EQ(message(), kReport) << c.file;
        EXPECT_EQ(icon(), ids::kImageReport) << c.file;
        EXPECT_EQ(announced(), toolkit::Announce::Yes) << c.file;
    }
}

TEST_F(DocumentProgramTest, MarkupInATextFileStaysText) {
    drop(dir / "markup.txt");
    // A text file is read within the dispatch itself, so there is no load to finish before the
    // field is checked.
    EXPECT_FALSE(program.documentLoad.running());
    EXPECT_EQ(input(), *textfiles::LoadTextFile(dir / "markup.txt"));
    EXPECT_EQ(message(), kReport);
}

TEST_F(DocumentProgramTest, WhatCannotBeReadWarnsAndKeepsTheField) {
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"verschluesselt.pdf", "Die PDF-Datei ist verschl\xFCsselt: verschluesselt.pdf"},
        {"beschaedigt.pdf",
         "Die PDF-Datei ist besch\xE4"
         "digt oder keine PDF-Datei: beschaedigt.pdf"},
        {"ohne-text.pdf", "Das Dokument enth\xE4lt keinen Text: ohne-text.pdf"},
    };
    for (const auto& c : cases) {
        drop(dir / c.file);
        finishLoad();
        // The mark is not set again between the cases: each failure has to leave it for the next.
        EXPECT_EQ(input(), "vorher") << c.file;
        EXPECT_EQ(message(), c.message) << c.file;
        EXPECT_EQ(icon(), ids::kImageWarning) << c.file;
    }
}

TEST_F(DocumentProgramTest, EscapeCancelsTheLoadAndAnotherWaitsForIt) {
    WriteLongPdf(dir / "lang.pdf", 5000);
    drop(dir / "lang.pdf");
    // Everything below needs a load still under way, so the test stops here if there is none.
    ASSERT_TRUE(program.documentLoad.running());
    EXPECT_EQ(message(), "[09:05:03] Dokument wird geladen: 0 % (Esc bricht ab)");
    // Told now and then, unannounced: a screen reader would talk over the user.
    EXPECT_EQ(announced(), toolkit::Announce::No);

    // While it loads, no other document starts.
    drop(dir / "seite.html");
    EXPECT_EQ(message(), "Bitte warten: Ein Dokument wird geladen (Esc bricht ab)");
    EXPECT_EQ(icon(), ids::kImageWarning);

    // Escape is given as its command, the one for stopping speech. The load ends only once
    // finishLoad has dispatched the events it posted.
    dispatch({EventKind::Menu, 0, ids::kCmdStopSpeech, {}});
    finishLoad();
    // Unchanged also shows that the page dropped meanwhile was refused, not queued to load
    // afterwards.
    EXPECT_EQ(input(), "vorher");
    EXPECT_EQ(message(), "[09:05:03] Laden des Dokuments abgebrochen");
    EXPECT_EQ(icon(), ids::kImageReport);

    // The next one loads as ever.
    drop(dir / "seite.html");
    finishLoad();
    EXPECT_EQ(message(), kReport);
}

TEST_F(DocumentProgramTest, ADocumentOpenedAgainComesBackAtItsPlace) {
    drop(dir / "bericht.pdf");
    finishLoad();
    ASSERT_EQ(input(), kBericht);
    // The place is an offset into the field's text, where a line end counts as two characters, so
    // it is searched for in the field's form of the text.
    const std::size_t place = kBericht.find("Der zweite Absatz");
    program.places.rememberCurrent(place);

    // With another text in the field, the document and the cursor can only come from the second
    // load. That one goes through the dialog, the first was dropped: the place does not depend on
    // the way in.
    tk.setText(ids::kInputField, "anderes");
    open(dir / "bericht.pdf");
    finishLoad();
    EXPECT_EQ(input(), kBericht);
    EXPECT_EQ(tk.cursorOffset(ids::kInputField), place);
    // Said as for a text file (how it names the place is the text files' own).
    EXPECT_EQ(message().rfind("[09:05:03] Datei ge\xF6"
                              "ffnet, der Cursor steht an der zuletzt geh\xF6"
                              "rten Stelle",
                              0),
              0u)
        << message();
}

}  // namespace
}  // namespace vk
