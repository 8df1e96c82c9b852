#pragma once
// The program on the scripted toolkit, its main window built, with a folder
// and a home of the test's own: what the text-file tests drive through the
// program's dispatch.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "tests/support/Fixtures.h"
#include "ui/MainWindow.h"

namespace vk::testing {

class TextFileProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = MakeTempFolder("vokarion-textfiles");
        ASSERT_FALSE(dir.empty());
        home.emplace("HOME", (dir / "home").string());
        std::filesystem::create_directories(dir / "home");
        ui::CreateContextMenu(tk);
        ui::CreateMainWindow(tk, program.templates);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void dispatch(toolkit::Event event) {
        program.current = std::move(event);
        app::DispatchEvent(program);
    }
    std::string input() { return tk.text(ids::kInputField); }
    std::string message() { return tk.statusBars.at(ids::kStatusBar).texts[1]; }
    int icon() { return tk.statusBars.at(ids::kStatusBar).icons[0]; }

    std::filesystem::path dir;
    std::optional<ScopedEnv> home;
    ScopedClock clock{fixedTime(9, 5, 3)};
    toolkit::ScriptedToolkit tk;
    app::Program program{tk};
};

}  // namespace vk::testing
