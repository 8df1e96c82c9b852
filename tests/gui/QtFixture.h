#pragma once
// A QtToolkit with the main window built the way the program builds it, on
// Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <cstdlib>
#include <vector>

#include "platform/toolkit/QtToolkit.h"

namespace vk::toolkit::test {

enum : int {
    kMain = 0,
    kInfo = 1,
    kField = 1,
    kCombo = 2,
    kSpeak = 3,
    kStop = 4,
    kStatus = 9,
    kMenuBar = 10,
    kContextMenu = 11,
    kSpeakPicture = 5,
    kStopPicture = 6,
    kWarnIcon = 7,
    kReportIcon = 8,
    kF5Command = 19,
    kEnterCommand = 29,
};

// A plain picture of one colour.
inline image::RgbImage picture(int width, int height, std::uint8_t r, std::uint8_t g,
                               std::uint8_t b) {
    image::RgbImage p{width, height, {}};
    for (int i = 0; i < width * height; ++i) p.rgb.insert(p.rgb.end(), {r, g, b});
    return p;
}

class QtToolkitTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Headless unless the caller chose a platform (e.g. xcb under Xvfb).
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }

    void SetUp() override { ASSERT_TRUE(toolkit.init()); }
    void TearDown() override { toolkit.release(); }

    // Window 0 with its controls, menu bar, shortcuts, status bar, minimum
    // size and drop targets, as the program makes it.
    void buildMainWindow() {
        ASSERT_TRUE(toolkit.addImage(kSpeakPicture, picture(190, 50, 255, 0, 0)));
        ASSERT_TRUE(toolkit.addImage(kStopPicture, picture(217, 50, 0, 0, 255)));
        ASSERT_TRUE(toolkit.openWindow({kMain, "Vokarion 1.6", {425, 460}}));
        ASSERT_TRUE(
            toolkit.createControl(kMain, {kField, ControlKind::InputField, {5, 10, 413, 315}, ""}));
        ASSERT_TRUE(toolkit.createControl(
            kMain, {kCombo, ControlKind::DropDownList, {5, 330, 413, 20}, ""}));
        toolkit.setComboDropDownHeight(kCombo, 350);
        for (const char* entry :
             {"Hallo, mein Name ist Tester.", "Heute ist der 23.05.2009.", "Es ist 19:06."})
            toolkit.comboAdd(kCombo, entry);
        toolkit.comboSelect(kCombo, 0);
        toolkit.setTooltip(kCombo, "Liste der Vorlagen");
        ASSERT_TRUE(toolkit.createControl(
            kMain, {kSpeak, ControlKind::ImageButton, {5, 360, 193, 53}, ""}));
        toolkit.setImage(kSpeak, kSpeakPicture);
        toolkit.setTooltip(kSpeak, "Sprachausgabe starten");
        ASSERT_TRUE(toolkit.createControl(
            kMain, {kStop, ControlKind::ImageButton, {200, 360, 220, 53}, ""}));
        toolkit.setImage(kStop, kStopPicture);
        toolkit.setTooltip(kStop, "Sprachausgabe stoppen");
        toolkit.setEnabled(kStop, false);
        ASSERT_TRUE(toolkit.createMenuBar(
            kMain, kMenuBar,
            {{"&Lesen",
              {{13, "&Datei vorlesen..."},
               {19, "&Aktuelle Eingabe vorlesen"},
               {0, ""},
               {12, "&Beenden"}}},
             {"&Vorlagen",
              {{16,
                "Als &Vorlage \xFC"
                "bernehmen"}}},
             {"&?", {{14, "&Information"}, {28, "&Schl\xFCsselw\xF6rter"}}}}));
        toolkit.addShortcut(kMain, ShortcutKey::F5, kF5Command);
        toolkit.addShortcut(kMain, ShortcutKey::Enter, kEnterCommand);
        ASSERT_TRUE(toolkit.createStatusBar(kMain, kStatus));
        toolkit.setStatusFields(kStatus, {20, toolkit.clientSize(kMain).width - 20});
        toolkit.setStatusText(kStatus, 1, "Willkommen in Vokarion 1.6");
        int status = toolkit.geometry(kStatus).height;
        toolkit.setMinimumClientSize(kMain, {425, 208 + status + toolkit.menuBarHeight()});
        toolkit.acceptWindowDrops(kMain, DropKind::Files);
        toolkit.acceptControlDrops(kField, DropKind::Files);
        toolkit.acceptWindowDrops(kMain, DropKind::Text);
        toolkit.acceptControlDrops(kField, DropKind::Text);
        ASSERT_TRUE(QTest::qWaitForWindowActive(top()));
        drain();
    }

    // The information window over the main window with its OK button (control
    // 31), active, and nothing queued.
    void openActiveInformationWindow() {
        ASSERT_TRUE(
            toolkit.openWindow({kInfo, "Information", {300, 160}, kMain, WindowStyle::Dialog}));
        ASSERT_TRUE(
            toolkit.createControl(kInfo, {31, ControlKind::PushButton, {5, 129, 80, 25}, "OK"}));
        QWidget* info = toolkit.windowWidget(kInfo);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == info; }));
        drain();
    }

    QWidget* top() { return toolkit.windowWidget(kMain); }
    QWidget* widget(int control) { return toolkit.controlWidget(control); }
    template <class W>
    W* widget(int control) {
        auto* w = qobject_cast<W*>(toolkit.controlWidget(control));
        EXPECT_NE(w, nullptr) << "control " << control;
        return w;
    }

    // Lets Qt deliver what is pending, then takes every queued event.
    std::vector<Event> drain() {
        QCoreApplication::processEvents();
        std::vector<Event> events;
        while (toolkit.pendingEvents() > 0) events.push_back(toolkit.waitEvent());
        return events;
    }
    static std::vector<int> commands(const std::vector<Event>& events) {
        std::vector<int> out;
        for (const Event& e : events)
            if (e.kind == EventKind::Menu) out.push_back(e.id);
        return out;
    }
    static int count(const std::vector<Event>& events, EventKind kind, int id = -1) {
        int n = 0;
        for (const Event& e : events) n += e.kind == kind && (id < 0 || e.id == id);
        return n;
    }

    int argc = 1;
    char arg0[16] = "vokarion-test";
    char* argv[2] = {arg0, nullptr};
    QtToolkit toolkit{argc, argv};
};

}  // namespace vk::toolkit::test
