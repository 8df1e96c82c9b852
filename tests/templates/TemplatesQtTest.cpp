// The template commands on the Qt toolkit, offscreen: the program's own
// changes of the template box raise none of its events, and the box behaves
// as on the scripted toolkit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "templates/Templates.h"
#include "tests/gui/QtFixture.h"
#include "tests/support/Fixtures.h"

namespace vk::toolkit::test {
namespace {

namespace fs = std::filesystem;

class TemplatesOnQt : public QtToolkitTest {
  protected:
    void SetUp() override {
        QtToolkitTest::SetUp();
        dir = fs::temp_directory_path() / ("vokarion-templates-qt-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        home.emplace("HOME", dir.string() + "/");
        std::ofstream(dir / "VokarionVorlagen.txt", std::ios::binary) << "A\r\n";
        buildMainWindow();
        toolkit.comboClear(kCombo);
        templates::AddDefaultTemplates(toolkit, box);
        templates::LoadTemplates(toolkit);
        widget(kField)->setFocus();
        drain();
    }
    void TearDown() override {
        QtToolkitTest::TearDown();
        fs::remove_all(dir);
    }
    std::string file() {
        std::ifstream in(dir / "VokarionVorlagen.txt", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Closes the message box that the next step opens with its OK button.
    void answerNextBox() {
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
    // The template box's events raised since the last call.
    int boxEvents() { return count(drain(), EventKind::Control, kCombo); }

    fs::path dir;
    std::optional<testing::ScopedEnv> home;
    templates::TemplateState box;
};

TEST_F(TemplatesOnQt, CommandsChangeTheBoxWithoutRaisingItsEvents) {
    ASSERT_EQ(toolkit.comboCount(kCombo), 4);
    EXPECT_EQ(toolkit.comboSelected(kCombo), 0);

    toolkit.setText(kField, "Neu");
    templates::SaveAsTemplate(toolkit, box, {});
    EXPECT_EQ(toolkit.comboSelected(kCombo), 4);
    EXPECT_EQ(file(), "A\r\nNeu\r\n");
    EXPECT_EQ(boxEvents(), 0) << "save as template";

    toolkit.comboSelect(kCombo, 3);
    templates::DeleteTemplate(toolkit, box);
    EXPECT_EQ(toolkit.comboCount(kCombo), 4);
    EXPECT_EQ(toolkit.comboSelected(kCombo), 0);
    EXPECT_EQ(file(), "Neu\r\n");
    EXPECT_EQ(boxEvents(), 0) << "delete template";

    answerNextBox();
    templates::SaveAsTemplate(toolkit, box, {});  // "Neu" again: refused
    EXPECT_EQ(toolkit.comboCount(kCombo), 4);
    EXPECT_EQ(boxEvents(), 0) << "duplicate";

    answerNextBox();
    templates::DeleteAllTemplates(toolkit, box);
    EXPECT_EQ(toolkit.comboCount(kCombo), 0);
    EXPECT_EQ(toolkit.comboSelected(kCombo), -1);
    EXPECT_EQ(toolkit.text(kField), "");
    EXPECT_EQ(file(), "");
    EXPECT_EQ(boxEvents(), 0) << "delete all";

    // The first entry of an empty box: selected by the command, as on the double.
    toolkit.setText(kField, "Erste");
    templates::SaveAsTemplate(toolkit, box, {});
    EXPECT_EQ(toolkit.comboCount(kCombo), 1);
    EXPECT_EQ(toolkit.comboSelected(kCombo), 0);
    EXPECT_EQ(file(), "Erste\r\n");
    toolkit.setText(kField, "");
    templates::ApplyTemplate(toolkit);
    EXPECT_EQ(toolkit.text(kField), "Erste");
    EXPECT_EQ(boxEvents(), 0) << "the first entry";
}

}  // namespace
}  // namespace vk::toolkit::test
