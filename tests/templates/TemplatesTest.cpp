// The template box, the template file and the template commands on the
// scripted toolkit, with the home folder in a scratch folder.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ids/Ids.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "templates/Templates.h"
#include "tests/support/Fixtures.h"

namespace vk::templates {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using toolkit::ControlKind;
using toolkit::MessageIcon;
using toolkit::ScriptedToolkit;

const Lines kDefaults = {"Hallo, mein Name ist Anna.", "Heute ist der 23.05.2009.",
                         "Es ist 10:15."};

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Replaces %UHRZEIT% by 10:15; the empty text when it does not occur.
std::string expandTime(std::string_view text) {
    std::string out(text);
    const std::size_t at = out.find("%UHRZEIT%");
    if (at == std::string::npos) return {};
    out.replace(at, 9, "10:15");
    return out;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TemplatesTest : public ::testing::Test {
  public:  // the cases' actions reach the helpers through a reference
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("vokarion-templates-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        setHome(dir.string() + "/");
        file = dir / "VokarionVorlagen.txt";
    }
    void TearDown() override { fs::remove_all(dir); }

    void setHome(const std::string& home) {
        homeEnv.reset();
        homeEnv.emplace("HOME", home);
    }
    // The start-up of the templates: the main window's controls, the default
    // templates, then the file's.
    ScriptedToolkit& start() {
        tk = std::make_unique<ScriptedToolkit>();
        tk->init();
        tk->openWindow({ids::kMainWindow, "Vokarion 1.6", {425, 460}});
        tk->createControl(ids::kMainWindow, {ids::kInputField, ControlKind::InputField, {}, ""});
        tk->createControl(ids::kMainWindow, {ids::kTemplateBox, ControlKind::DropDownList, {}, ""});
        tk->createStatusBar(ids::kMainWindow, ids::kStatusBar);
        tk->setStatusFields(ids::kStatusBar, {25, 400});
        AddDefaultTemplates(*tk, box);
        LoadTemplates(*tk);
        return *tk;
    }
    Lines entries() { return tk->controls.at(ids::kTemplateBox).entries; }
    int selected() { return tk->comboSelected(ids::kTemplateBox); }
    std::string input() { return tk->text(ids::kInputField); }
    std::string status() {
        auto& texts = tk->statusBars.at(ids::kStatusBar).texts;
        return texts.count(1) ? texts.at(1) : std::string();
    }
    int statusIcon() {
        auto& icons = tk->statusBars.at(ids::kStatusBar).icons;
        return icons.count(0) ? icons.at(0) : 0;
    }
    void select(int position) { tk->comboSelect(ids::kTemplateBox, position); }
    void saveAs(const std::string& text) {
        tk->setText(ids::kInputField, text);
        SaveAsTemplate(*tk, box, expandTime);
    }
    void writeFile(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    std::set<std::string> names() {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir))
            found.insert(entry.path().filename().string());
        return found;
    }

    fs::path dir, file;
    std::optional<testing::ScopedEnv> homeEnv;
    testing::ScopedEnv userEnv{"USERNAME", "Anna"};
    testing::ScopedClock clock{testing::fixedTime(10, 15, 0, 23, 5, 2009)};
    std::unique_ptr<ScriptedToolkit> tk;
    TemplateState box;
};

// --- The template box and the file at start-up

TEST_F(TemplatesTest, FirstStartCreatesAnEmptyFile) {
    start();
    EXPECT_EQ(entries(), kDefaults);
    EXPECT_EQ(selected(), 0);
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(status(), "");
}

TEST_F(TemplatesTest, LoadsTheFileBehindTheDefaultsAndSavesItBackInItsOwnForm) {
    writeFile("A\r\n\r\nB\r\n");
    start();
    EXPECT_EQ(entries(), (kDefaults + Lines{"A", "B"}));
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(status(), "");
    SaveTemplates(*tk, box);
    EXPECT_EQ(readBytes(file), "A\r\nB\r\n");
}

TEST_F(TemplatesTest, AFileThatCannotBeOpenedLeavesTheDefaultsAndSaysNothing) {
    // A folder in place of the file, and a home "folder" that is a regular file.
    fs::create_directories(file / "inside");
    std::ofstream(dir / "plain") << "plain";
    const struct {
        std::string home;
        std::string reason;
    } cases[] = {
        {dir.string() + "/", "unter diesem Namen steht ein Ordner"},
        {(dir / "plain").string() + "/", "ein Teil des Pfades ist kein Ordner"},
    };
    for (const auto& [home, reason] : cases) {
        setHome(home);
        start();
        EXPECT_EQ(entries(), kDefaults) << home;
        EXPECT_TRUE(tk->boxes.empty()) << home;
        EXPECT_EQ(status(), "") << home;

        // Saving cannot write either: the box keeps the change, and a warning
        // says so in place of the report.
        saveAs("Neu");
        EXPECT_EQ(entries(), kDefaults + Lines{"Neu"}) << home;
        EXPECT_EQ(status(), "Die Vorlagen konnten nicht gespeichert werden: " + reason) << home;
        EXPECT_EQ(statusIcon(), ids::kImageWarning) << home;
    }
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_EQ(readBytes(dir / "plain"), "plain");
    EXPECT_EQ(names(), (std::set<std::string>{"VokarionVorlagen.txt", "plain"}));
}

TEST_F(TemplatesTest, WritesThroughALinkedTemplateFile) {
    fs::create_directories(dir / "elsewhere");
    std::ofstream(dir / "elsewhere" / "vorlagen.txt", std::ios::binary) << "A\r\n";
    fs::create_symlink("elsewhere/vorlagen.txt", file);
    start();
    saveAs("B");
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(readBytes(dir / "elsewhere" / "vorlagen.txt"), "A\r\nB\r\n");
}

TEST_F(TemplatesTest, DefaultsAreMadeFromTheStartValuesAlone) {
    clock.set(testing::fixedTime(19, 6, 0, 23, 5, 2009));
    writeFile("Hallo, mein Name ist Anna.\r\n");
    start();
    clock.set(testing::fixedTime(0, 1, 0, 1, 1, 2010));  // later in the run: no change
    SaveTemplates(*tk, box);
    EXPECT_EQ(entries(), (Lines{"Hallo, mein Name ist Anna.", "Heute ist der 23.05.2009.",
                                "Es ist 19:06.", "Hallo, mein Name ist Anna."}));
    EXPECT_EQ(readBytes(file), "Hallo, mein Name ist Anna.\r\n");
}

// --- No user template drops out of the file once the defaults are gone

TEST_F(TemplatesTest, DeletingDefaultTemplatesLosesNoUserTemplate) {
    // The file holds U1 and U2 before each case.
    const struct {
        const char* name;
        std::function<void(TemplatesTest&)> act;
        std::string file;  // afterwards
        Lines next;        // behind the defaults at the next start
    } cases[] = {
        {"a default deleted",
         [](TemplatesTest& t) {
             t.select(1);
             DeleteTemplate(*t.tk, t.box);
         },
         "U1\r\nU2\r\n",
         {"U1", "U2"}},
        {"all defaults deleted, then a user template",
         [](TemplatesTest& t) {
             for (int i = 0; i < 4; ++i) {
                 t.select(0);
                 DeleteTemplate(*t.tk, t.box);
             }
         },
         "U2\r\n",
         {"U2"}},
        {"a default, then a user template moved up to position 2",
         [](TemplatesTest& t) {
             t.select(0);
             DeleteTemplate(*t.tk, t.box);
             t.select(2);
             DeleteTemplate(*t.tk, t.box);
         },
         "U2\r\n",
         {"U2"}},
        {"a user template, then a default, then a new one",
         [](TemplatesTest& t) {
             t.select(3);
             DeleteTemplate(*t.tk, t.box);
             t.select(2);
             DeleteTemplate(*t.tk, t.box);
             t.saveAs("U3");
         },
         "U2\r\nU3\r\n",
         {"U2", "U3"}},
        {"all deleted, then four new",
         [](TemplatesTest& t) {
             DeleteAllTemplates(*t.tk, t.box);
             for (const char* text : {"X", "Y", "Z", "W"}) t.saveAs(text);
         },
         "X\r\nY\r\nZ\r\nW\r\n",
         {"X", "Y", "Z", "W"}},
    };
    for (const auto& c : cases) {
        writeFile("U1\r\nU2\r\n");
        start();
        c.act(*this);
        EXPECT_EQ(readBytes(file), c.file) << c.name;
        start();
        EXPECT_EQ(entries(), kDefaults + c.next) << c.name;
    }
}

// --- A save that fails halfway

TEST_F(TemplatesTest, ASaveFailingHalfwayLeavesTheOldFileByteForByte) {
    const std::string old = "A\r\nB\r\n";
    writeFile(old);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file may grow to 4 KiB: writing a 100 KB template fails past it.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        start();
        const std::string big(100000, 'x');
        saveAs(big);
        const bool inBox = entries().back() == big && selected() == 5;
        // A warning with the reason, in place of the report.
        const bool warned =
            status() ==
                "Die Vorlagen konnten nicht gespeichert werden: die Datei w\xE4re zu gro\xDF" &&
            statusIcon() == ids::kImageWarning;
        ::_exit(inBox && warned ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the box missed the template or no warning came";
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(names(), std::set<std::string>{"VokarionVorlagen.txt"});
}

// Every command that writes the file warns in place of its report when the
// file cannot be written, and keeps its change in the box.
TEST_F(TemplatesTest, EachCommandWarnsWhenTheFileCannotBeWritten) {
    const struct {
        const char* name;
        std::function<void(TemplatesTest&)> command;
        Lines after;
    } cases[] = {
        {"save as template", [](TemplatesTest& t) { t.saveAs("Neu"); }, kDefaults + Lines{"Neu"}},
        {"delete template",
         [](TemplatesTest& t) {
             t.select(1);
             DeleteTemplate(*t.tk, t.box);
         },
         Lines{kDefaults[0], kDefaults[2]}},
        {"delete all templates", [](TemplatesTest& t) { DeleteAllTemplates(*t.tk, t.box); }, {}},
    };
    for (const auto& c : cases) {
        fs::remove_all(file);
        start();
        fs::remove(file);
        fs::create_directories(file / "inside");  // taken by a folder after the start
        c.command(*this);
        EXPECT_EQ(entries(), c.after) << c.name;
        EXPECT_EQ(status(),
                  "Die Vorlagen konnten nicht gespeichert werden: unter diesem Namen steht ein "
                  "Ordner")
            << c.name;
        EXPECT_EQ(statusIcon(), ids::kImageWarning) << c.name;
    }
}

// A home folder the user may not write, with a template file the user may:
// the template is saved into the file and reported; without the file, a
// warning says why nothing was saved. Run as nobody, as root may write anything.
TEST_F(TemplatesTest, AHomeFolderThatMayNotBeWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the file to another user";
    const auto asNobody = [](const std::function<bool()>& body) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
            ::_exit(body() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    };
    // dir belongs to root (0755); the file to nobody.
    writeFile("A\r\n");
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    EXPECT_EQ(asNobody([this] {
                  start();
                  saveAs("B");
                  return status() == "[10:15:00] Neue Vorlage eingef\xFCgt: B" &&
                         entries() == kDefaults + Lines{"A", "B"};
              }),
              0);
    EXPECT_EQ(readBytes(file), "A\r\nB\r\n");
    EXPECT_EQ(names(), std::set<std::string>{"VokarionVorlagen.txt"});

    fs::remove(file);
    EXPECT_EQ(asNobody([this] {
                  start();
                  saveAs("B");
                  return status() ==
                             "Die Vorlagen konnten nicht gespeichert werden: keine "
                             "Schreibberechtigung" &&
                         entries() == kDefaults + Lines{"B"};
              }),
              0);
    EXPECT_TRUE(names().empty());
}

// A save killed midway leaves a temporary file beside the template file; the
// next start removes it and loads the file as it was.
TEST_F(TemplatesTest, TheNextStartRemovesWhatAKilledSaveLeft) {
    writeFile("A\r\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed the moment the write reaches the file-size limit.
        ::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        start();
        saveAs(std::string(100000, 'x'));
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(names().size(), 2u) << "the temporary file beside the template file";

    start();
    EXPECT_EQ(entries(), kDefaults + Lines{"A"});
    EXPECT_EQ(names(), std::set<std::string>{"VokarionVorlagen.txt"});
}

// --- Apply

TEST_F(TemplatesTest, ApplyCopiesTheSelectedEntryUnexpanded) {
    writeFile("Um %UHRZEIT%\r\n");
    start();
    tk->setText(ids::kInputField, "getippt");
    select(3);
    ApplyTemplate(*tk);
    EXPECT_EQ(input(), "Um %UHRZEIT%");
    select(-1);
    ApplyTemplate(*tk);
    EXPECT_EQ(input(), "");
    EXPECT_EQ(entries(), kDefaults + Lines{"Um %UHRZEIT%"});
    EXPECT_EQ(status(), "");
    EXPECT_EQ(readBytes(file), "Um %UHRZEIT%\r\n");
}

// --- Save as template

TEST_F(TemplatesTest, SaveAsExpandsAddsSelectsWritesAndReports) {
    start();
    saveAs("Es ist %UHRZEIT%");
    EXPECT_EQ(input(), "Es ist 10:15");
    EXPECT_EQ(entries(), kDefaults + Lines{"Es ist 10:15"});
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(readBytes(file), "Es ist 10:15\r\n");
    EXPECT_EQ(status(), "[10:15:00] Neue Vorlage eingef\xFCgt: Es ist 10:15");
    EXPECT_EQ(statusIcon(), ids::kImageReport);
    EXPECT_TRUE(tk->boxes.empty());

    // Saving again straight away finds it in the box.
    SaveAsTemplate(*tk, box, expandTime);
    ASSERT_EQ(tk->boxes.size(), 1u);
    EXPECT_EQ(tk->boxes[0].owner, ids::kMainWindow);
    EXPECT_EQ(tk->boxes[0].caption, "Vokarion 1.6");
    EXPECT_EQ(tk->boxes[0].text,
              "Die Vorlage ist bereits vorhanden. Bitte w\xE4hlen Sie einen anderen Text");
    EXPECT_EQ(tk->boxes[0].icon, MessageIcon::Error);

    // Without keywords the input keeps its text; a multi-line input is one entry.
    saveAs("Zeile 1\r\n\r\nZeile 2");
    EXPECT_EQ(input(), "Zeile 1\r\n\r\nZeile 2");
    EXPECT_EQ(entries().back(), "Zeile 1\r\n\r\nZeile 2");
    EXPECT_EQ(readBytes(file), "Es ist 10:15\r\nZeile 1\r\n\r\nZeile 2\r\n");
    start();
    EXPECT_EQ(entries(), (kDefaults + Lines{"Es ist 10:15", "Zeile 1", "Zeile 2"}));
}

TEST_F(TemplatesTest, SaveAsComparesTheUnexpandedInputExactlyWithEveryEntry) {
    const std::string greeting = "s\xFC\xDF";
    const std::string saved = greeting + "\r\n";
    writeFile(saved);
    const struct {
        const char* name;
        std::string input;
        bool duplicate;
    } cases[] = {
        {"a default template", "Es ist 10:15.", true},
        {"a user template", greeting, true},
        {"another case", "es ist 10:15.", false},
        {"a trailing blank", greeting + " ", false},
        {"a leading line break", "\r\n" + greeting, false},
        {"equal only once expanded", "Es ist %UHRZEIT%.", false},
    };
    for (const auto& c : cases) {
        start();
        const Lines before = entries();
        saveAs(c.input);
        if (c.duplicate) {
            EXPECT_EQ(tk->boxes.size(), 1u) << c.name;
            EXPECT_EQ(entries(), before) << c.name;
            EXPECT_EQ(input(), c.input) << c.name;
            EXPECT_EQ(selected(), 0) << c.name;
            EXPECT_EQ(status(), "") << c.name;
            EXPECT_EQ(readBytes(file), saved) << c.name;
        } else {
            EXPECT_TRUE(tk->boxes.empty()) << c.name;
            EXPECT_EQ(entries().size(), before.size() + 1) << c.name;
            EXPECT_EQ(selected(), static_cast<int>(before.size())) << c.name;
            writeFile(saved);  // back for the next case
        }
    }
    // The expansion equals the third default: a second entry of that text.
    start();
    saveAs("Es ist %UHRZEIT%.");
    EXPECT_EQ(entries(), (kDefaults + Lines{greeting, "Es ist 10:15."}));
}

TEST_F(TemplatesTest, SaveAsWithAnEmptyInputOnlyWarns) {
    writeFile("A\r\n");
    start();
    saveAs("");
    EXPECT_EQ(status(),
              "Es befinden sich keine Inhalte im Eingabefeld, um eine Vorlage zu erstellen");
    EXPECT_EQ(statusIcon(), ids::kImageWarning);
    EXPECT_EQ(entries(), kDefaults + Lines{"A"});
    EXPECT_TRUE(tk->boxes.empty());
    EXPECT_EQ(readBytes(file), "A\r\n");

    // Blanks and line breaks are content.
    saveAs(" ");
    EXPECT_EQ(entries().back(), " ");
}

// --- Delete template

TEST_F(TemplatesTest, DeleteRemovesTheSelectedEntryAndSelectsTheFirst) {
    writeFile("A\r\nB\r\n");
    start();
    tk->setText(ids::kInputField, "bleibt");
    select(3);
    DeleteTemplate(*tk, box);
    EXPECT_EQ(entries(), kDefaults + Lines{"B"});
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(input(), "bleibt");
    EXPECT_EQ(readBytes(file), "B\r\n");
    EXPECT_EQ(status(), "[10:15:00] Vorlage gel\xF6scht: A");
    EXPECT_TRUE(tk->boxes.empty());

    // Down to an empty box, and once more on the empty box.
    for (int i = 0; i < 4; ++i) DeleteTemplate(*tk, box);
    EXPECT_EQ(status(), "[10:15:00] Vorlage gel\xF6scht: B");
    EXPECT_EQ(selected(), -1);
    writeFile("wird neu geschrieben\r\n");
    DeleteTemplate(*tk, box);
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(status(), "[10:15:00] Vorlage gel\xF6scht: ");
    EXPECT_EQ(fs::file_size(file), 0u);
}

// --- Delete all templates

TEST_F(TemplatesTest, DeleteAllTellsThenEmptiesBoxInputAndFile) {
    writeFile("A\r\n");
    start();
    tk->setText(ids::kInputField, "weg");
    std::vector<std::string> atBox;  // what the box and the file held while the box was open
    tk->onMessageBox = [&](const ScriptedToolkit::Box&) {
        atBox = {std::to_string(tk->comboCount(ids::kTemplateBox)), readBytes(file)};
    };
    DeleteAllTemplates(*tk, box);
    ASSERT_EQ(tk->boxes.size(), 1u);
    EXPECT_EQ(tk->boxes[0].caption, "Vokarion");
    EXPECT_EQ(tk->boxes[0].text,
              "Es werden nur die Vorlagen gel\xF6scht, die Sie hinzugef\xFCgt haben. Die "
              "Standardvorlagen werden beim n\xE4"
              "chsten Programmstart wieder erstellt.");
    EXPECT_EQ(tk->boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(atBox, (std::vector<std::string>{"4", "A\r\n"}));
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(selected(), -1);
    EXPECT_EQ(input(), "");
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(status(), "[10:15:00] Alle Vorlagen gel\xF6scht");

    // An event of the empty box empties the input field.
    tk->setText(ids::kInputField, "getippt");
    ApplyTemplate(*tk);
    EXPECT_EQ(input(), "");

    // A second time: the warning alone.
    DeleteAllTemplates(*tk, box);
    EXPECT_EQ(tk->boxes.size(), 1u);
    EXPECT_EQ(status(), "Ex existieren keine Vorlagen");
    EXPECT_EQ(statusIcon(), ids::kImageWarning);

    // The defaults come back at the next start, the file stays empty.
    start();
    EXPECT_EQ(entries(), kDefaults);
}

}  // namespace
}  // namespace vk::templates
