// Opening, dropping and saving text files, through the program's dispatch on
// the scripted toolkit, with real files in a private folder.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "tests/support/Fixtures.h"
#include "textfiles/TextFile.h"
#include "textfiles/TextFiles.h"
#include "tests/textfiles/TextFileProgram.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using toolkit::DropData;
using toolkit::DropKind;
using toolkit::EventKind;

// Binary mode keeps CR LF and high bytes as they are on disk. A file that cannot be opened reads
// as "", so a test that expects "" needs a separate check that the file exists.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held before. The stream closes on return, so the bytes are on disk before
// the program is told to load them.
void Spit(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Each line comes out with one blank before it and its line end gone, and a final line end starts
// no further line. "Hallo\n\rWelt" holds two line ends: LF closes "Hallo", CR closes an empty
// line, which leaves just its blank, so two blanks stand before "Welt". "\n\r\n\r" is LF, CR LF,
// CR: three empty lines, three blanks.
TEST(LoadedText, JoinsLinesAfterOneBlankEach) {
    const struct {
        const char* name;
        // A std::string, so that a row can hold zero bytes: that row passes its length, 7, because
        // a plain literal would end at the first zero.
        std::string bytes;
        std::string text;
    } cases[] = {
        {"CR LF", "Hallo\r\nWelt\r\n", " Hallo Welt"},
        {"LF", "Hallo\nWelt\n", " Hallo Welt"},
        {"CR", "Hallo\rWelt\r", " Hallo Welt"},
        {"no final line end", "Hallo\r\nWelt", " Hallo Welt"},
        {"lone final CR", "Hallo\r\nWelt\r", " Hallo Welt"},
        {"LF CR is two line ends", "Hallo\n\rWelt", " Hallo  Welt"},
        {"empty line", "Hallo\r\n\r\nWelt", " Hallo  Welt"},
        {"empty lines only", "\n\r\n\r", "   "},
        {"zero byte ends a line", std::string("Hal\0lo\0", 7), " Hal lo"},
        {"empty file", "", ""},
        {"one blank line", "\r\n", " "},
        {"blanks and tabs kept", "  a\tb  ", "   a\tb  "},
        {"Windows-1252 as it is",
         "Gr\xFC\xDF"
         "e \x80 \x81\r\n",
         " Gr\xFC\xDF"
         "e \x80 \x81"},
        {"invalid UTF-8 stays bytes", "Caf\xE9 \xC3\xA4", " Caf\xE9 \xC3\xA4"},
        {"UTF-8",
         "Gr\xC3\xBC\xC3\x9F"
         "e\r\n\xE2\x82\xAC 5\n",
         " Gr\xFC\xDF"
         "e \x80 5"},
        {"UTF-8 with the mark", "\xEF\xBB\xBFHallo\r\nWelt", " Hallo Welt"},
        {"only the mark", "\xEF\xBB\xBF", ""},
        {"the mark, then ASCII", "\xEF\xBB\xBF\xC3", " ?"},
        {"the mark, then Windows-1252",
         "\xEF\xBB\xBFGr\xFC\xDF"
         "e aus K\xF6ln\r\n",
         " Gr\xFC\xDF"
         "e aus K\xF6ln"},
        {"the mark, then Windows-1252 that ends in a letter", "\xEF\xBB\xBFViel Spa\xDF",
         " Viel Spa\xDF"},
        {"UTF-8 composed",
         "Gru\xCC\x88\xC3\x9F"
         "e",
         " Gr\xFC\xDF"
         "e"},
        // Best-fit: the letter keeps its base, the emoji has no stand-in.
        {"UTF-8 outside the code page", "\xC5\x91 \xF0\x9F\x98\x80 \xE2\x80\x9E", " o ? \x84"},
        {"ASCII is ASCII", "plain\n", " plain"},
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the name
    // tells which one failed.
    for (const auto& c : cases) EXPECT_EQ(textfiles::LoadedText(c.bytes), c.text) << c.name;
}

TEST(LoadedText, LongLinesAcrossWordBoundaries) {
    // Line ends at every offset within an eight-byte word, in a long text.
    std::string bytes, text;
    // Lengths run from 0 to 18 and the line ends repeat every three rounds. As 19 and 3 share no
    // factor, each length meets each kind of line end within 57 rounds.
    for (int i = 0; i < 200; ++i) {
        // At i = 20 the line is one "u", followed by a zero byte (20 % 3 is 2), and adds " u" to
        // the expected text. At i = 0 and i = 19 the line is empty and adds a blank alone.
        std::string line(static_cast<std::size_t>(i % 19), static_cast<char>('a' + i % 26));
        // The zero byte is built by count, as the literal "\0" would append nothing.
        bytes += line + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : std::string(1, '\0'));
        text += " " + line;
    }
    EXPECT_EQ(textfiles::LoadedText(bytes), text);
}

// Adds menu commands, drops and a check for "nothing happened" to the shared fixture. The tests
// set the field and queue the dialog answers first, then dispatch one event and look at the field,
// the status bar and the disk.
class TextFilesTest : public testing::TextFileProgram {
  protected:
    void command(int id) { dispatch({EventKind::Menu, 0, id, {}}); }
    void drop(EventKind kind, DropData data) {
        // A drop on the field carries the field's id, a drop on the window carries 0.
        dispatch({kind, 0, kind == EventKind::ControlDrop ? ids::kInputField : 0, std::move(data)});
    }
    static DropData files(std::vector<fs::path> paths) { return {DropKind::Files, "", paths}; }

    // Holds only if the caller set the field to "vorher" and the status bar still shows the
    // greeting without an icon. After a successful load in the same test, the caller has to put
    // both back first.
    void expectUntouched(const std::string& what) {
        EXPECT_EQ(input(), "vorher") << what;
        EXPECT_EQ(message(), "Willkommen in Vokarion 1.6") << what;
        EXPECT_EQ(icon(), 0) << what;
    }
};

TEST_F(TextFilesTest, OpenAsksTheDialogAndLoadsTheFile) {
    Spit(dir / "brief.txt", "Hallo\r\nWelt\r\n");
    tk.setText(ids::kInputField, "vorher");
    // Queued before the command, because the dispatch runs the dialog and the load to their end
    // before it returns.
    tk.fileDialogAnswers.push_back(dir / "brief.txt");
    command(ids::kCmdOpenTextFile);

    ASSERT_EQ(tk.fileDialogs.size(), 1u);
    const auto& dialog = tk.fileDialogs[0];
    EXPECT_FALSE(dialog.save);
    EXPECT_EQ(dialog.owner, ids::kMainWindow);
    EXPECT_EQ(dialog.setup.title, "Vokarion");
    // The empty last part gives the path a trailing slash. std::filesystem compares part by part,
    // so "home" without the slash would not be equal.
    EXPECT_EQ(dialog.setup.folder, dir / "home" / "");
    EXPECT_EQ(dialog.setup.filterLabel, "Textdatei (*.txt)");
    EXPECT_EQ(dialog.setup.filterPattern, "*.txt");

    EXPECT_EQ(input(), " Hallo Welt");
    // One blank, five letters, one blank, four letters: nothing is left of the final CR LF.
    EXPECT_EQ(input().size(), 11u);
    // The time comes from the fixture's fixed clock, 9:05:03, so the whole message can be
    // compared.
    EXPECT_EQ(message(),
              "[09:05:03] Datei ge\xF6"
              "ffnet");
    EXPECT_EQ(icon(), ids::kImageReport);
    EXPECT_EQ(Slurp(dir / "brief.txt"), "Hallo\r\nWelt\r\n");  // opened, not written
}

TEST_F(TextFilesTest, AnEmptyFileAndANewNameEmptyTheFieldAndReport) {
    Spit(dir / "leer.txt", "");
    // "neu" has no ending on purpose: opening takes the name as given and adds no ".txt", unlike
    // saving.
    for (const fs::path& name : {dir / "leer.txt", dir / "neu"}) {
        tk.setText(ids::kInputField, "vorher");
        // Cleared so that the second round cannot pass on the message of the first.
        tk.statusBars.at(ids::kStatusBar).texts[1] = "";
        tk.fileDialogAnswers.push_back(name);
        command(ids::kCmdOpenTextFile);
        EXPECT_EQ(input(), "") << name;
        EXPECT_EQ(message(),
                  "[09:05:03] Datei ge\xF6"
                  "ffnet")
            << name;
        // ASSERT, because file_size below throws for a name that does not exist.
        ASSERT_TRUE(fs::is_regular_file(name)) << name;  // a new name is created empty
        EXPECT_EQ(fs::file_size(name), 0u);
    }
}

TEST_F(TextFilesTest, WhatCannotBeOpenedChangesNothing) {
    Spit(dir / "datei", "Inhalt");
    fs::create_directory(dir / "ordner");
    // A plain open for reading waits on a pipe that has no writer, so a load that tried it would
    // hang here instead of failing.
    ASSERT_EQ(::mkfifo((dir / "rohr").c_str(), 0600), 0);
    const struct {
        const char* what;
        fs::path path;
    } cases[] = {
        {"cancelled", ""},
        {"a folder", dir / "ordner"},
        {"below a file", dir / "datei" / "x.txt"},
        {"a missing folder", dir / "fehlt" / "x.txt"},
        {"a pipe", dir / "rohr"},
    };
    for (const auto& c : cases) {
        tk.setText(ids::kInputField, "vorher");
        // The empty path of the first row queues no answer, which stands for a cancelled dialog.
        // The drop below still gets it, as a list with one empty name.
        if (!c.path.empty()) tk.fileDialogAnswers.push_back(c.path);
        command(ids::kCmdOpenTextFile);
        expectUntouched(c.what);
        drop(EventKind::WindowDrop, files({c.path}));
        expectUntouched(c.what);
    }
    // Opening may create a missing file, but not the folder above it.
    EXPECT_FALSE(fs::exists(dir / "fehlt"));
    EXPECT_EQ(Slurp(dir / "datei"), "Inhalt");
}

TEST_F(TextFilesTest, AReadErrorEndsTheReadingLikeTheEnd) {
    // Kernel files that say they are empty: one reads as text, the other
    // fails at once (address 0 of the process is not mapped).
    drop(EventKind::WindowDrop, files({"/proc/self/status"}));
    // rfind from position 0 tests the beginning only; the rest of the text differs from process to
    // process.
    EXPECT_EQ(input().rfind(" Name:", 0), 0u) << input();
    tk.setText(ids::kInputField, "vorher");
    tk.statusBars.at(ids::kStatusBar).texts[1] = "";
    // The first read fails, and the load still counts as done: the field is emptied and the usual
    // report appears, just as for an empty file.
    drop(EventKind::WindowDrop, files({"/proc/self/mem"}));
    EXPECT_EQ(input(), "");
    EXPECT_EQ(message(),
              "[09:05:03] Datei ge\xF6"
              "ffnet");
}

TEST_F(TextFilesTest, OneDroppedFileOpensSeveralChangeNothing) {
    // Names as Linux keeps them: UTF-8 bytes, also outside Windows-1252, and a
    // line break inside a name.
    const fs::path umlauts = dir /
                             "Gr\xC3\xBC\xC3\x9F"
                             "e.txt";
    const fs::path beyond = dir / "\xC5\x91 \xF0\x9F\x98\x80 zwei\nZeilen.txt";
    Spit(umlauts,
         "Sch\xC3\xB6ne Gr\xC3\xBC\xC3\x9F"
         "e\n");
    Spit(beyond, "drin");
    for (EventKind kind : {EventKind::WindowDrop, EventKind::ControlDrop}) {
        tk.setText(ids::kInputField, "vorher");
        // The second round starts after the successful loads of the first, so the greeting and the
        // icon are put back for expectUntouched.
        tk.statusBars.at(ids::kStatusBar).texts[1] = "Willkommen in Vokarion 1.6";
        tk.statusBars.at(ids::kStatusBar).icons[0] = 0;
        // The first name could be loaded on its own, so taking just the first of several would
        // show up in the field.
        drop(kind, files({umlauts, beyond}));
        expectUntouched("two files");
        drop(kind, files({}));
        expectUntouched("no file");
        drop(kind, {});
        expectUntouched("another kind");

        drop(kind, files({umlauts}));
        EXPECT_EQ(input(),
                  " Sch\xF6ne Gr\xFC\xDF"
                  "e");
        EXPECT_EQ(message(),
                  "[09:05:03] Datei ge\xF6"
                  "ffnet");
        drop(kind, files({beyond}));
        EXPECT_EQ(input(), " drin");
    }
    // Drops reach the load without asking for a name.
    EXPECT_TRUE(tk.fileDialogs.empty());
}

TEST_F(TextFilesTest, DroppedTextReplacesTheWholeFieldAndPostsNothing) {
    for (EventKind kind : {EventKind::WindowDrop, EventKind::ControlDrop}) {
        tk.setText(ids::kInputField, "vorher");
        // Dropped text goes in as it is: the CR LF stays and no blank is put in front, unlike the
        // text of a loaded file.
        drop(kind, {DropKind::Text, "zwei\r\nZeilen \xFC", {}});
        EXPECT_EQ(input(), "zwei\r\nZeilen \xFC");
        EXPECT_EQ(message(), "Willkommen in Vokarion 1.6");
        // Empty text is still a text drop and empties the field, whereas a drop without files
        // changes nothing.
        drop(kind, {DropKind::Text, "", {}});
        EXPECT_EQ(input(), "");
    }
}

TEST_F(TextFilesTest, SaveWritesTheFieldsBytesUnderTheNamePlusTxt) {
    const struct {
        const char* what;
        std::string input;
        fs::path chosen;
        // The ending is appended whatever the name looks like, so "alt.txt" becomes "alt.txt.txt".
        fs::path written;
    } cases[] = {
        {"blanks only", "   ", dir / "notiz", dir / "notiz.txt"},
        {"lines, no final line end, keywords as typed",
         "Heute %DATUM%\r\nGr\xFC\xDF"
         "e \x80",
         dir / "zwei", dir / "zwei.txt"},
        {"a name ending in .txt", "x", dir / "alt.txt", dir / "alt.txt.txt"},
        {"a name outside Windows-1252", "y", dir / "\xC5\x91\xF0\x9F\x98\x80",
         dir / "\xC5\x91\xF0\x9F\x98\x80.txt"},
    };
    for (const auto& c : cases) {
        tk.setText(ids::kInputField, c.input);
        tk.fileDialogAnswers.push_back(c.chosen);
        command(ids::kCmdSaveInput);
        EXPECT_TRUE(tk.fileDialogs.back().save) << c.what;
        EXPECT_EQ(tk.fileDialogs.back().setup.title, "Vokarion");
        EXPECT_EQ(tk.fileDialogs.back().setup.folder, dir / "home" / "");
        EXPECT_EQ(tk.fileDialogs.back().setup.filterLabel, "Textdatei (*.txt)");
        // Compared byte for byte: no line end is added, %DATUM% is not replaced and "\x80" stays
        // one byte.
        EXPECT_EQ(Slurp(c.written), c.input) << c.what;
        // Nothing may be left under the bare name the dialog returned.
        EXPECT_FALSE(fs::exists(c.chosen)) << c.what;
    }
    // A good save is silent, so after four of them the greeting still stands.
    EXPECT_EQ(message(), "Willkommen in Vokarion 1.6");
    EXPECT_EQ(icon(), 0);
}

TEST_F(TextFilesTest, SaveWithAnEmptyFieldOrCancelledDoesNothing) {
    tk.setText(ids::kInputField, "");
    // With an answer waiting, a dialog opened by mistake would go on to write a file.
    tk.fileDialogAnswers.push_back(dir / "leer");
    command(ids::kCmdSaveInput);
    EXPECT_TRUE(tk.fileDialogs.empty());  // no dialog at all

    // The first save left its answer in the queue. Without this the second save would take it and
    // not count as cancelled.
    tk.fileDialogAnswers.clear();
    tk.setText(ids::kInputField, "Text");
    command(ids::kCmdSaveInput);
    EXPECT_EQ(tk.fileDialogs.size(), 1u);
    EXPECT_TRUE(fs::is_empty(dir / "home"));
    // The one entry is the "home" folder made by the fixture.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(message(), "Willkommen in Vokarion 1.6");
}

TEST_F(TextFilesTest, SaveReplacesAnExistingFileWithoutAsking) {
    // Longer than the new text, so a save that did not cut the file would leave a tail behind
    // "neu".
    Spit(dir / "da.txt", "alter, l\xE4ngerer Inhalt\r\n");
    tk.setText(ids::kInputField, "neu");
    tk.fileDialogAnswers.push_back(dir / "da");
    command(ids::kCmdSaveInput);
    EXPECT_EQ(Slurp(dir / "da.txt"), "neu");
    EXPECT_TRUE(tk.boxes.empty());
}

TEST_F(TextFilesTest, AFailedSaveLeavesTheOldFileByteForByte) {
    const std::string old = "alter Inhalt\r\nzweite Zeile";
    Spit(dir / "da.txt", old);
    const std::string big(1 << 20, 'x');

    // A file-size limit below the new text: the write fails part way (root
    // is not stopped by permissions, but by this).
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The limit binds just the child, so the parent and later tests write freely. The child leaves
    // through _exit: returning would run TearDown there and delete the folder the parent still has
    // to look at.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write beyond 4096 bytes returns an error instead of ending the
        // process. The text is 1 MiB, so the limit is met long before its end.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        tk.setText(ids::kInputField, big);
        tk.fileDialogAnswers.push_back(dir / "da");
        command(ids::kCmdSaveInput);
        ::_exit(message() == "Die Eingabe konnte nicht gespeichert werden: die Datei w\xE4re zu "
                             "gro\xDF" &&
                        icon() == ids::kImageWarning
                    ? 0
                    : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 0 means that message and icon were both as expected, 3 that one of them was not.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Slurp(dir / "da.txt"), old);

    // A folder where the file would be: nothing written, and a warning says why.
    fs::create_directory(dir / "ordner.txt");
    tk.setText(ids::kInputField, "neu");
    // Saving appends ".txt", so this name meets the folder "ordner.txt".
    tk.fileDialogAnswers.push_back(dir / "ordner");
    command(ids::kCmdSaveInput);
    EXPECT_TRUE(fs::is_directory(dir / "ordner.txt"));
    EXPECT_TRUE(fs::is_empty(dir / "ordner.txt"));
    EXPECT_EQ(message(),
              "Die Eingabe konnte nicht gespeichert werden: unter diesem Namen steht ein Ordner");
    EXPECT_EQ(icon(), ids::kImageWarning);
    // "home", "da.txt" and "ordner.txt". A temporary file left by either failed save would be a
    // fourth entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// An existing file the user may write, in a folder the user may not: saved
// in place, and, as every good save, not reported. Run as nobody, as root
// may write anything.
TEST_F(TextFilesTest, SaveIntoAFolderThatMayNotBeWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the file to another user";
    const fs::path locked = dir / "gesperrt";
    fs::create_directory(locked);
    // Root owns the folder, so with 0755 others may enter and list it but cannot create or rename
    // anything in it.
    ASSERT_EQ(::chmod(locked.c_str(), 0755), 0);
    Spit(locked / "da.txt", "alter, l\xE4ngerer Inhalt");
    ASSERT_EQ(::chown((locked / "da.txt").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);  // nobody must reach the folder
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. 99 tells a failed switch of user from a wrong message, which ends with 1.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
        tk.setText(ids::kInputField, "neu");
        tk.fileDialogAnswers.push_back(locked / "da");
        command(ids::kCmdSaveInput);
        ::_exit(message() == "Willkommen in Vokarion 1.6" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Slurp(locked / "da.txt"), "neu");
    // Still one entry: no helper file stays beside the saved one.
    EXPECT_EQ(std::distance(fs::directory_iterator(locked), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace vk
