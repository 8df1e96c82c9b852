// The program's triggers of the template commands, with the real keyword
// expansion, on the scripted toolkit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "templates/Templates.h"
#include "tests/support/Fixtures.h"
#include "ui/MainWindow.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using toolkit::EventKind;

TEST(TemplateDispatch, EveryTriggerReachesItsCommand) {
    const fs::path dir =
        fs::temp_directory_path() / ("vokarion-template-dispatch-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    testing::ScopedEnv home{"HOME", dir.string() + "/"};
    testing::ScopedClock clock{testing::fixedTime(10, 15)};
    const auto file = [&] {
        std::ifstream in(dir / "VokarionVorlagen.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    toolkit::ScriptedToolkit tk;
    app::Program program{tk};
    ui::CreateContextMenu(tk);
    ui::CreateMainWindow(tk, program.templates);
    templates::LoadTemplates(tk);
    const auto dispatch = [&](EventKind kind, int id) {
        program.current = {kind, ids::kMainWindow, id, {}};
        app::DispatchEvent(program);
    };
    const auto& entries = tk.controls.at(ids::kTemplateBox).entries;

    // Menu and context menu: saved with the keywords expanded.
    tk.setText(ids::kInputField, "Um %UHRZEIT%");
    dispatch(EventKind::Menu, ids::kCmdAddTemplate);
    tk.setText(ids::kInputField, "Gesichert um %UHRZEIT%");
    dispatch(EventKind::Menu, ids::kCtxAddTemplate);
    EXPECT_EQ(tk.text(ids::kInputField), "Gesichert um 10:15");
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[3], "Um 10:15");
    EXPECT_EQ(entries[4], "Gesichert um 10:15");
    EXPECT_EQ(file(), "Um 10:15\r\nGesichert um 10:15\r\n");

    // Any event of the template box applies the selected entry.
    tk.comboSelect(ids::kTemplateBox, 3);
    dispatch(EventKind::Control, ids::kTemplateBox);
    EXPECT_EQ(tk.text(ids::kInputField), "Um 10:15");

    dispatch(EventKind::Menu, ids::kCmdDeleteTemplate);
    EXPECT_EQ(file(), "Gesichert um 10:15\r\n");

    dispatch(EventKind::Menu, ids::kCmdDeleteAllTemplates);
    EXPECT_EQ(tk.boxes.size(), 1u);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(file(), "");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vk
