// The file dialogs and real drops of files and text on Qt, offscreen, with the
// program's own main window and dispatch.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/toolkit/QtTextArea.h"
#include "platform/toolkit/QtToolkit.h"
#include "textfiles/TextFiles.h"
#include "ui/MainWindow.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using toolkit::EventKind;
using toolkit::FileDialogSetup;

// Shared by the tests in both modes. The folder stays empty here because SetUp() creates a new one
// for each test and fills it into a copy.
const FileDialogSetup kSetup = {"Vokarion", {}, "Textdatei (*.txt)", "*.txt", {}, {}};

// Runs the real Qt toolkit, main window and Program for each test, on a temporary folder of its
// own. Tests act on widgets directly, then call drain() so that the program handles what the
// widgets queued.
class QtTextFilesTest : public ::testing::Test {
  protected:
    // Runs before the first fixture object is built, so the platform is chosen before Qt starts.
    // The last argument 0 keeps a value already set in the environment, which lets someone run the
    // tests on a visible display.
    static void SetUpTestSuite() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

    void SetUp() override {
        // mkdtemp() overwrites the six X in place, so the pattern has to be a writable string;
        // afterwards it holds the name of the folder that was created.
        std::string pattern = (fs::temp_directory_path() / "vokarion-qt-textfiles-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directory(dir / "home");
        setup = kSetup;
        // Appending an empty name leaves the path with a trailing separator. The dialog is
        // expected to report the same folder without it.
        setup.folder = dir / "home" / "";
        ASSERT_TRUE(tk.init());
        ui::CreateContextMenu(tk);
        ui::CreateMainWindow(tk, program.templates);
        ASSERT_TRUE(QTest::qWaitForWindowActive(tk.windowWidget(ids::kMainWindow)));
        // Handles whatever creating and activating the window queued, so that a test starts with
        // no pending events.
        drain();
    }
    void TearDown() override {
        tk.release();
        fs::remove_all(dir);
    }

    // Qt gets its turn first, since its handlers may queue toolkit events. waitEvent() is called
    // only while something is pending, so the loop ends when the queue is empty instead of waiting
    // for more.
    void drain() {
        QCoreApplication::processEvents();
        while (tk.pendingEvents() > 0) {
            program.current = tk.waitEvent();
            app::DispatchEvent(program);
        }
    }

    // Runs `act` on the file dialog once it is shown, then gives its result.
    fs::path withDialog(bool save, std::function<void(QFileDialog*)> act) {
        // The dialog call below returns only when the dialog is closed, so the action must be
        // scheduled first; the timer then fires inside the dialog's own event loop. The action has
        // to close the dialog, or the test hangs.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
        return save ? tk.saveFileDialog(ids::kMainWindow, setup)
                    : tk.openFileDialog(ids::kMainWindow, setup);
    }
    static void type(QFileDialog* dialog, const QString& name) {
        // "fileNameEdit" is the object name inside Qt's own dialog, so this depends on the native
        // dialog being off. A failed ASSERT leaves only this helper; the caller carries on.
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
    }

    // The dialog's own Open or Save button, as the user clicks it.
    static void press(QFileDialog* dialog) {
        auto* box = dialog->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(box, nullptr);
        QAbstractButton* button =
            box->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                        : QDialogButtonBox::Open);
        ASSERT_NE(button, nullptr);
        button->click();
    }

    fs::path dir;
    FileDialogSetup setup;
    // Order matters from here on: members are built top to bottom and destroyed in reverse. tk
    // takes argc and argv, and program takes tk, so each must be declared after what it uses.
    int argc = 1;
    char arg0[16] = "vokarion-test";
    char* argv[2] = {arg0, nullptr};
    toolkit::QtToolkit tk{argc, argv};
    app::Program program{tk};
};

TEST_F(QtTextFilesTest, DialogsAreSetUpAsAskedAndGerman) {
    const fs::path cwd = fs::current_path();
    for (bool save : {false, true}) {
        // The dialog's state is copied out while it is open and checked after the call has
        // returned, when the dialog can no longer be asked.
        struct {
            QString title, folder, name, suffix;
            QStringList filters, texts;
            QString selectedFilter;
            bool modal = false, anyFile = false, saveMode = false, qtOwn = false,
                 noOverwriteQuestion = false;
            QWidget* parent = nullptr;
        } seen;
        fs::path result = withDialog(save, [&](QFileDialog* d) {
            seen.title = d->windowTitle();
            seen.folder = d->directory().absolutePath();
            seen.name = d->findChild<QLineEdit*>("fileNameEdit")->text();
            seen.suffix = d->defaultSuffix();
            seen.filters = d->nameFilters();
            seen.selectedFilter = d->selectedNameFilter();
            seen.modal = d->isModal();
            seen.anyFile = d->fileMode() == QFileDialog::AnyFile;
            seen.saveMode = d->acceptMode() == QFileDialog::AcceptSave;
            seen.qtOwn = d->testOption(QFileDialog::DontUseNativeDialog);
            seen.noOverwriteQuestion = d->testOption(QFileDialog::DontConfirmOverwrite);
            seen.parent = d->parentWidget();
            for (auto* label : d->findChildren<QLabel*>()) seen.texts << label->text();
            for (auto* button : d->findChildren<QAbstractButton*>()) seen.texts << button->text();
            // Rejecting stands for Cancel, and the call must then give an empty path.
            d->reject();
        });
        EXPECT_TRUE(result.empty());  // cancelled
        EXPECT_EQ(seen.title, "Vokarion");
        EXPECT_EQ(seen.folder.toStdString(), (dir / "home").string());
        EXPECT_EQ(seen.name, "");
        EXPECT_EQ(seen.suffix, "");
        EXPECT_EQ(seen.filters, QStringList{"Textdatei (*.txt)"});
        EXPECT_EQ(seen.selectedFilter, "Textdatei (*.txt)");
        EXPECT_TRUE(seen.modal);
        EXPECT_TRUE(seen.anyFile);
        EXPECT_EQ(seen.saveMode, save);
        EXPECT_TRUE(seen.qtOwn);
        EXPECT_TRUE(seen.noOverwriteQuestion);
        EXPECT_EQ(seen.parent, tk.windowWidget(ids::kMainWindow));
        // Qt's own labels and buttons, translated.
        const QString accept =
            save ? QString::fromUtf8("&Speichern") : QString::fromUtf8("&Öffnen");
        for (const QString& german :
             {accept, QString::fromUtf8("Abbrechen"), QString::fromUtf8("Dateiname:"),
              QString::fromUtf8("Dateien des Typs:")}) {
            bool found = false;
            // Accelerator marks are removed from copies of both sides, so "&Abbrechen" on a button
            // matches "Abbrechen" here, wherever the translation puts its mark.
            for (const QString& t : seen.texts)
                found |= QString(t).remove(u'&') == QString(german).remove(u'&');
            EXPECT_TRUE(found) << german.toStdString() << " in "
                               << seen.texts.join(u'|').toStdString();
        }
        // This comparison is exact, unlike the one above, so the button words are listed both with
        // and without their accelerator mark.
        for (const char* english : {"Open", "&Open", "Save", "&Save", "Cancel", "&Cancel",
                                    "File &name:", "Files of type:", "Look in:"})
            EXPECT_FALSE(seen.texts.contains(QString::fromUtf8(english))) << english;
    }
    // Choosing a folder in a dialog must not move the working directory of the process.
    EXPECT_EQ(fs::current_path(), cwd);
}

TEST_F(QtTextFilesTest, TheFileListShowsSizesAndDatesInGerman) {
    const fs::path file = dir / "home" / "brief.txt";
    { std::ofstream(file) << std::string(43, 'x'); }
    QString size, date;
    withDialog(false, [&](QFileDialog* d) {
        // The list shows its texts through a proxy laid over the file system model. Waiting for
        // the file is done on the source model, reading the displayed texts on the proxy.
        auto* proxy = d->proxyModel();
        ASSERT_NE(proxy, nullptr);
        auto* files = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
        ASSERT_NE(files, nullptr);
        const QString path = QString::fromStdString(file.string());
        // QFileSystemModel reads folders in the background, so the row may be missing or have no
        // size yet. Waiting for the 43 bytes written above makes sure both are there.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return files->index(path).isValid() && files->size(files->index(path)) == 43; }));
        QModelIndex row = proxy->mapFromSource(files->index(path));
        // In QFileSystemModel column 1 is the size and column 3 the date of last change.
        size = row.siblingAtColumn(1).data().toString();
        date = row.siblingAtColumn(3).data().toString();
        d->reject();
    });
    EXPECT_EQ(size.toStdString(), "43 Bytes");
    // The expected date comes from the file itself, so the test holds at any time and in any time
    // zone.
    const QDateTime written = QFileInfo(QString::fromStdString(file.string())).lastModified();
    EXPECT_EQ(date.toStdString(), written.toString("dd.MM.yyyy HH:mm").toStdString());
}

TEST_F(QtTextFilesTest, DialogsGiveTheFullPathAsTyped) {
    { std::ofstream(dir / "da.txt") << "x"; }
    const QString umlauts = QString::fromUtf8("Grüße ő 😀");
    // A bare name is joined to the dialog's folder, a full path replaces it. "neu" gives home/neu
    // with no .txt added, although the filter is *.txt.
    const struct {
        const char* what;
        bool save;
        QString typed;
        fs::path result;
    } cases[] = {
        {"open, a name that does not exist", false, "neu", dir / "home" / "neu"},
        {"open, an existing file by full path", false,
         QString::fromStdString((dir / "da.txt").string()), dir / "da.txt"},
        {"open, characters outside Windows-1252", false, umlauts,
         dir / "home" / umlauts.toStdString()},
        {"save, an existing file: no question, no extension", true,
         QString::fromStdString((dir / "da.txt").string()), dir / "da.txt"},
        {"save, a new name", true, "notiz", dir / "home" / "notiz"},
    };
    for (const auto& c : cases) {
        fs::path result = withDialog(c.save, [&](QFileDialog* d) {
            type(d, c.typed);
            press(d);
            // Nothing else came up (no overwrite question).
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.what;
        });
        EXPECT_EQ(result, c.result) << c.what;
    }
    EXPECT_FALSE(fs::exists(dir / "home" / "neu"));  // the dialog itself creates nothing
}

TEST_F(QtTextFilesTest, DialogsRefuseAFolderThatDoesNotExist) {
    // A long path too: nothing caps it at the old 259 characters.
    const fs::path deep = dir / std::string(200, 'a') / std::string(200, 'b');
    fs::create_directories(deep);
    for (bool save : {false, true}) {
        QString boxText;
        bool stillOpen = false;
        fs::path result = withDialog(save, [&](QFileDialog* d) {
            // press() below blocks while the message box is open, so a second timer is queued
            // first to read the box and close it from within that nested loop.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                boxText = box->text();
                box->accept();
            });
            type(d, QString::fromStdString((dir / "fehlt" / "x.txt").string()));
            press(d);
            // The refused name must leave the dialog open; only the second name, in a folder that
            // exists, closes it and becomes the result.
            stillOpen = d->isVisible();
            type(d, QString::fromStdString((deep / "lang").string()));
            press(d);
        });
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(
            boxText.contains(QString::fromUtf8("Das Verzeichnis konnte nicht gefunden werden")))
            << boxText.toStdString();
        EXPECT_EQ(result, deep / "lang");
        // The two folder names alone make 400 characters, so with the separators and the rest of
        // the path the result must be longer.
        EXPECT_GT(result.string().size(), 400u);
    }
}

// Sends a drag over `target` and, when it was taken, the drop.
bool dragAndDrop(QWidget* target, QMimeData* mime) {
    QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A target that refuses the drag gets no drop, as in a real drag. Callers see false for a
    // refusal at either step.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(QtTextFilesTest, RealDropsOnTheWindowAndTheInputField) {
    const fs::path one = dir / "Grüße ő.txt";
    const fs::path two = dir / "zwei.txt";
    {
        // The literal is split before the last "e" because a hex escape takes every hex digit that
        // follows: "\x9Fe" would be read as one character.
        std::ofstream(one, std::ios::binary) << "Sch\xC3\xB6ne\r\nGr\xC3\xBC\xC3\x9F"
                                                "e\r\n";
    }
    { std::ofstream(two, std::ios::binary) << "zwei"; }
    auto* field = qobject_cast<toolkit::qt::TextArea*>(tk.controlWidget(ids::kInputField));
    ASSERT_NE(field, nullptr);
    // The text area receives its drops on the viewport, not on the outer widget, so that is where
    // the events go.
    QWidget* targets[] = {tk.windowWidget(ids::kMainWindow), field->viewport()};
    for (QWidget* target : targets) {
        tk.setText(ids::kInputField, "vorher");
        tk.setStatusText(ids::kStatusBar, 1, "");

        QMimeData both;
        both.setUrls({QUrl::fromLocalFile(QString::fromStdString(one.string())),
                      QUrl::fromLocalFile(QString::fromStdString(two.string()))});
        // Two files at once are accepted as a drop, yet the field must keep its text.
        EXPECT_TRUE(dragAndDrop(target, &both));
        drain();
        EXPECT_EQ(tk.text(ids::kInputField), "vorher");

        QMimeData single;
        single.setUrls({QUrl::fromLocalFile(QString::fromStdString(one.string()))});
        EXPECT_TRUE(dragAndDrop(target, &single));
        drain();
        // The file's UTF-8 arrives as single bytes, ö as F6. The line break between the words has
        // become a space, the last one is gone, and a space stands in front.
        EXPECT_EQ(tk.text(ids::kInputField),
                  " Sch\xF6ne Gr\xFC\xDF"
                  "e");
        EXPECT_EQ(field->toPlainText(), QString::fromUtf8(" Schöne Grüße"));

        // A marker: if the text drop led to a status message in this part, "davor" would be
        // overwritten and the search below would fail.
        tk.setStatusText(ids::kStatusBar, 1, "davor");
        QMimeData text;
        text.setText(QString::fromUtf8("Fallengelassen\nzwei Zeilen"));
        EXPECT_TRUE(dragAndDrop(target, &text));
        drain();
        // Dropped text replaces the whole field and keeps its lines, read back with \r\n, while
        // the file's lines above were joined.
        EXPECT_EQ(tk.text(ids::kInputField), "Fallengelassen\r\nzwei Zeilen");
        auto* status = tk.statusBarWidget(ids::kStatusBar);
        bool untouched = false;
        for (auto* label : status->findChildren<QLabel*>()) untouched |= label->text() == "davor";
        EXPECT_TRUE(untouched);  // a text drop posts nothing
    }
}

}  // namespace
}  // namespace vk
