// The toolkit's contract: windows, their status bars, close and size events,
// and starting again.
#include <gtest/gtest.h>

#include "resources/Resources.h"
#include "tests/toolkit/ToolkitContract.h"

namespace vk::toolkit::test {
namespace {

// Checks window behaviour that the toolkits run through this parameterised suite must share. The
// tests change things through tk() and read the result back through tk() or through h, which also
// plays the user and reports what the status bar shows. Events pile up until h->drain() takes them
// out, so a test drains first when it wants to count just what its next step raises. Ids are
// claimed on creation and come free when their window closes or the toolkit is released.
TEST_P(ToolkitContract, StatusBarAlongTheBottomWithFixedFields) {
    openMain();
    ASSERT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    ASSERT_TRUE(tk().createStatusBar(kMain, kStatus));
    // Measured once both bars exist, because the menu bar takes height from the client area. The
    // status bar lies inside that area instead, so its lower edge equals the client height.
    Size client = tk().clientSize(kMain);
    Rect bar = tk().geometry(kStatus);
    EXPECT_GT(bar.height, 0);
    EXPECT_EQ(bar.x, 0);
    EXPECT_EQ(bar.width, client.width);
    EXPECT_EQ(bar.y + bar.height, client.height);

    tk().setStatusFields(kStatus, {20, 405});
    EXPECT_EQ(h->statusWidths(kStatus), (std::vector<int>{20, 405}));
    // Texts are single bytes, not UTF-8, and must come back unchanged. 0x80 is a control code in
    // Latin-1 but printable in Windows-1252, so it tells the two apart.
    tk().setStatusText(kStatus, 1, "Willkommen in Vokarion \x80 \xC4\xD6\xDC");
    EXPECT_EQ(h->statusText(kStatus, 1), "Willkommen in Vokarion \x80 \xC4\xD6\xDC");
    tk().setStatusText(kStatus, 1, "[09:05:03] Vorlage gel\xF6scht: Guten \x80");
    EXPECT_EQ(h->statusText(kStatus, 1), "[09:05:03] Vorlage gel\xF6scht: Guten \x80");
    // With two fields the valid indexes are 0 and 1. Writing past either end is ignored: it adds
    // no field, and reading field 2 gives an empty text.
    tk().setStatusText(kStatus, 2, "kein Feld");
    tk().setStatusText(kStatus, -1, "kein Feld");
    EXPECT_EQ(h->statusWidths(kStatus), (std::vector<int>{20, 405}));
    EXPECT_EQ(h->statusText(kStatus, 2), "");

    // Fields set anew start empty.
    tk().setStatusFields(kStatus, {30, 100, 50});
    EXPECT_EQ(h->statusWidths(kStatus), (std::vector<int>{30, 100, 50}));
    // Field 1 existed before with a text, so this shows that the old text is not carried over; a
    // caller has to set its texts again after changing the fields.
    EXPECT_EQ(h->statusText(kStatus, 1), "");
}

TEST_P(ToolkitContract, StatusFieldShowsThePictureOfAnImageThatExists) {
    openMain();
    ASSERT_TRUE(tk().createStatusBar(kMain, kStatus));
    tk().setStatusFields(kStatus, {20, 405});
    ASSERT_TRUE(tk().addIconImage(8, resources::reportIcon()));
    ASSERT_TRUE(tk().addImage(5, picture(190, 50)));
    // The name belongs to the image, not to the field, so it is set once here and turns up
    // whenever image 8 is shown. Image 5 gets none.
    tk().setImageAccessibleName(8, "Meldung \xFC");
    struct Step {
        int image;
        bool shown;
        const char* name;  // as a screen reader says it
    };
    // Both 0 and the unknown 99 take away the picture shown before, along with its name. Image 5
    // follows a cleared field and must not inherit the name of image 8, which returns in the last
    // step.
    for (Step step : {Step{8, true, "Meldung \xFC"}, Step{0, false, ""}, Step{5, true, ""},
                      Step{99, false, ""}, Step{8, true, "Meldung \xFC"}}) {
        SCOPED_TRACE(testing::Message() << "image " << step.image);
        tk().setStatusIcon(kStatus, 0, step.image);
        EXPECT_EQ(h->statusShowsPicture(kStatus, 0), step.shown);
        EXPECT_EQ(h->statusPictureName(kStatus, 0), step.name);
    }
    tk().setStatusIcon(kStatus, 2, 8);  // no such field
    EXPECT_FALSE(h->statusShowsPicture(kStatus, 2));
    EXPECT_FALSE(h->statusShowsPicture(kStatus, 1));
}

TEST_P(ToolkitContract, WindowsOpenAtTheirSizeAndCloseWithWhatTheyHold) {
    openMain();
    ASSERT_TRUE(tk().createStatusBar(kMain, kStatus));
    ASSERT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    ASSERT_TRUE(tk().createControl(kInfo, {31, ControlKind::Label, {10, 10, 280, 20}, "Version"}));
    // The size in the layout is that of the client area, so title bar and border come on top of
    // it.
    EXPECT_EQ(tk().clientSize(kInfo), (Size{300, 200}));

    tk().closeWindow(kInfo);
    // Asking about a closed window or its controls is allowed and gives empty values.
    EXPECT_EQ(tk().clientSize(kInfo), Size{});
    EXPECT_EQ(tk().text(31), "");
    EXPECT_EQ(tk().text(kLabel), "Text");
    // Its ids are free again.
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {320, 210}, kMain, WindowStyle::Dialog}));
    ASSERT_TRUE(tk().createControl(kInfo, {31, ControlKind::Label, {10, 10, 280, 20}, "Neu"}));
    // The size differs from the first opening, so an answer left over from the closed window would
    // show.
    EXPECT_EQ(tk().clientSize(kInfo), (Size{320, 210}));
    EXPECT_EQ(tk().text(31), "Neu");

    // The owner takes its owned window along.
    tk().closeWindow(kMain);
    EXPECT_EQ(tk().clientSize(kMain), Size{});
    EXPECT_EQ(tk().clientSize(kInfo), Size{});
    // 31 is the dialog's label, the others belong to the main window. The int{} gives the list
    // elements one type, which a braced list in a range for needs.
    for (int control : {int{kField}, int{kList}, int{kLabel}, 31}) {
        EXPECT_EQ(tk().geometry(control), Rect{}) << "control " << control;
        EXPECT_FALSE(tk().isEnabled(control)) << "control " << control;
    }
    EXPECT_EQ(tk().geometry(kStatus), Rect{});
    // Closing a window that is already closed must do no harm.
    tk().closeWindow(kMain);

    ASSERT_TRUE(tk().openWindow({kMain, "Vokarion", {500, 400}, -1, WindowStyle::Main}));
    EXPECT_EQ(tk().clientSize(kMain), (Size{500, 400}));
    EXPECT_TRUE(tk().createControl(kMain, {kField, ControlKind::InputField, {0, 0, 10, 10}, ""}));
    // 31 was a control of the dialog before; a freed id may be used in another window.
    EXPECT_TRUE(tk().createControl(kMain, {31, ControlKind::Label, {0, 0, 10, 10}, ""}));
    EXPECT_TRUE(tk().createStatusBar(kMain, kStatus));
    EXPECT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
}

TEST_P(ToolkitContract, CloseRequestIsAnEventAndTheWindowStays) {
    openMain();
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    h->drain();
    h->requestClose(kMain);
    h->requestClose(kInfo);
    // No window 7 is open, so this request must raise nothing; the total of two events below
    // depends on it.
    h->requestClose(7);
    std::vector<Event> events = h->drain();
    EXPECT_EQ(count(events, EventKind::Close, kMain, 0), 1);
    EXPECT_EQ(count(events, EventKind::Close, kInfo, 0), 1);
    EXPECT_EQ(events.size(), 2u);
    // The toolkit merely reports the request. Closing is left to the program, which calls
    // closeWindow() if it agrees.
    EXPECT_EQ(tk().clientSize(kMain), (Size{425, 460}));
    EXPECT_EQ(tk().clientSize(kInfo), (Size{300, 200}));
    EXPECT_EQ(tk().text(kLabel), "Text");
}

TEST_P(ToolkitContract, SizeEventsComeFromTheBorderAndFromTheMenuBarAlone) {
    // Opening raises none; the menu bar that shrinks a main window's client
    // area raises one, so that the program lays the window out.
    ASSERT_TRUE(tk().openWindow({kMain, "Vokarion", {425, 460}, -1, WindowStyle::Main}));
    ASSERT_TRUE(
        tk().createControl(kMain, {kField, ControlKind::InputField, {5, 10, 413, 200}, ""}));
    EXPECT_TRUE(h->drain().empty());
    ASSERT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    std::vector<Event> events = h->drain();
    // A toolkit may report one change in several events, so the count is a lower bound; the next
    // line makes sure that nothing but size events came.
    EXPECT_GE(count(events, EventKind::Size, kMain, 0), 1);
    EXPECT_EQ(count(events, EventKind::Size, kMain, 0), static_cast<int>(events.size()));
    // Nor do the status bar, its fields, the minimum size or moving controls.
    ASSERT_TRUE(tk().createStatusBar(kMain, kStatus));
    tk().setStatusFields(kStatus, {20, 405});
    tk().setMinimumClientSize(kMain, {425, 300});
    tk().setGeometry(kField, {0, 0, 300, 100});
    // A dialog reports no size at all.
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    ASSERT_TRUE(tk().createMenuBar(kInfo, 13, {{"&?", {{14, "&Information"}}}}));
    // Covers all calls since the last drain, including the dialog's menu bar, which would have
    // raised a size event on a main window.
    EXPECT_TRUE(h->drain().empty());
}

TEST_P(ToolkitContract, UserSizesTheMainWindowNoSmallerThanItsMinimum) {
    openMain();
    ASSERT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    tk().setMinimumClientSize(kMain, {425, 300});
    // Throws away the size event of the menu bar, so that the events below stem from the user's
    // resizing.
    h->drain();

    h->resizeByUser(kMain, {800, 600});
    EXPECT_EQ(tk().clientSize(kMain), (Size{800, 600}));
    std::vector<Event> events = h->drain();
    EXPECT_GE(count(events, EventKind::Size, kMain, 0), 1);
    EXPECT_EQ(count(events, EventKind::Size, kMain, 0), static_cast<int>(events.size()));

    h->resizeByUser(kMain, {200, 100});
    EXPECT_EQ(tk().clientSize(kMain), (Size{425, 300}));
    h->drain();
    // A minimum above the current size grows the window, which it reports.
    tk().setMinimumClientSize(kMain, {500, 350});
    EXPECT_EQ(tk().clientSize(kMain), (Size{500, 350}));
    EXPECT_GE(count(h->drain(), EventKind::Size, kMain, 0), 1);
    // Lowering the minimum neither shrinks the window back nor raises an event.
    tk().setMinimumClientSize(kMain, {425, 300});
    EXPECT_EQ(tk().clientSize(kMain), (Size{500, 350}));
    EXPECT_TRUE(h->drain().empty());
    // Width and height are limited separately: 430 is above the minimum of 425 and stays, 100 is
    // raised to 300.
    h->resizeByUser(kMain, {430, 100});
    EXPECT_EQ(tk().clientSize(kMain), (Size{430, 300}));
    EXPECT_GE(count(h->drain(), EventKind::Size, kMain, 0), 1);

    // A dialog keeps its size.
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    h->drain();
    h->resizeByUser(kInfo, {600, 400});
    EXPECT_EQ(tk().clientSize(kInfo), (Size{300, 200}));
    EXPECT_EQ(count(h->drain(), EventKind::Size, kInfo, 0), 0);
}

TEST_P(ToolkitContract, StartedAgainAfterReleaseNothingIsHeld) {
    openMain();
    ASSERT_TRUE(tk().createStatusBar(kMain, kStatus));
    ASSERT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    ASSERT_TRUE(tk().createPopupMenu(kPopup, {{20, "&Ausschneiden"}}));
    ASSERT_TRUE(tk().addIconImage(8, resources::reportIcon()));
    // Released with windows, menus and an image still held and the menu bar's size event not yet
    // drained; after init() that event must not turn up either.
    tk().release();
    ASSERT_TRUE(tk().init());
    EXPECT_EQ(tk().clientSize(kMain), Size{});
    EXPECT_EQ(tk().geometry(kField), Rect{});
    EXPECT_EQ(tk().geometry(kStatus), Rect{});
    EXPECT_TRUE(h->drain().empty());

    // Every id is free again, and the images are gone.
    ASSERT_TRUE(tk().openWindow({kMain, "Vokarion", {425, 460}, -1, WindowStyle::Main}));
    EXPECT_TRUE(tk().createControl(kMain, {kField, ControlKind::InputField, {0, 0, 10, 10}, ""}));
    EXPECT_TRUE(tk().createStatusBar(kMain, kStatus));
    EXPECT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    EXPECT_TRUE(tk().createPopupMenu(kPopup, {{20, "&Ausschneiden"}}));
    tk().setStatusFields(kStatus, {20, 405});
    // Image 8 was added before the release, so its id now names no image and the field stays
    // without a picture.
    tk().setStatusIcon(kStatus, 0, 8);
    EXPECT_FALSE(h->statusShowsPicture(kStatus, 0));
}

}  // namespace
}  // namespace vk::toolkit::test
