#pragma once
// What the toolkit interface promises, stated once and checked on the Qt
// toolkit (offscreen) and on the scripted double alike, so that tests on the
// double see what the program sees on Qt: the fixture and its helpers, shared
// by the contract's files.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/ToolkitHarness.h"

namespace vk::toolkit::test {

enum : int {
    kMain = 0,
    kInfo = 1,
    kField = 1,
    kList = 2,
    kImage = 3,
    kLabel = 4,
    kLink = 5,
    kButton = 6,
    kStatus = 9,
    kMenuBar = 10,
    kPopup = 11,
    kUnknown = 77,
};

// Every line of a text, whatever its line breaks.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.emplace_back();
        } else {
            out.back() += text[i];
        }
    }
    return out;
}

inline image::RgbImage picture(int width, int height) {
    return {width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 0x80)};
}

inline int count(const std::vector<Event>& events, EventKind kind, int window, int id) {
    int n = 0;
    for (const Event& e : events) n += e.kind == kind && e.window == window && e.id == id;
    return n;
}

class ToolkitContract : public ::testing::TestWithParam<HarnessMaker> {
  protected:
    void SetUp() override {
        h = GetParam().make();
        ASSERT_TRUE(tk().init());
    }

    Toolkit& tk() { return h->toolkit(); }

    // Window 0 with one control of every kind.
    void openMain(Size client = {425, 460}) {
        ASSERT_TRUE(tk().openWindow({kMain, "Vokarion", client, -1, WindowStyle::Main}));
        ASSERT_TRUE(
            tk().createControl(kMain, {kField, ControlKind::InputField, {5, 10, 413, 200}, ""}));
        ASSERT_TRUE(
            tk().createControl(kMain, {kList, ControlKind::DropDownList, {5, 215, 413, 20}, ""}));
        ASSERT_TRUE(
            tk().createControl(kMain, {kImage, ControlKind::ImageButton, {5, 240, 193, 53}, ""}));
        ASSERT_TRUE(
            tk().createControl(kMain, {kLabel, ControlKind::Label, {5, 300, 200, 20}, "Text"}));
        ASSERT_TRUE(
            tk().createControl(kMain, {kLink, ControlKind::LinkLabel, {5, 325, 200, 20}, "Link"}));
        ASSERT_TRUE(
            tk().createControl(kMain, {kButton, ControlKind::PushButton, {5, 350, 100, 25}, "OK"}));
        h->drain();
    }

    std::unique_ptr<Harness> h;
};

inline constexpr ControlKind kTextKinds[] = {ControlKind::InputField, ControlKind::Label,
                                             ControlKind::LinkLabel, ControlKind::PushButton};
inline constexpr int kTextControls[] = {kField, kLabel, kLink, kButton};

}  // namespace vk::toolkit::test
