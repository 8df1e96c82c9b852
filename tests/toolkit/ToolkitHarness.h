#pragma once
// One toolkit implementation with the person at the screen: what the user does
// (close box, window border, keys, mouse, menus, message boxes) done the way
// that implementation receives it, and what it shows read back. The contract
// runs on every harness alike.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/Toolkit.h"

namespace vk::toolkit::test {

struct ShownBox {
    int owner = -1;  // the window it was shown over, -1 for none
    std::string caption;
    std::string text;
    MessageIcon icon = MessageIcon::Information;
};

class Harness {
  public:
    virtual ~Harness() = default;
    virtual Toolkit& toolkit() = 0;

    // The events queued so far, taken without blocking.
    virtual std::vector<Event> drain() = 0;

    virtual void requestClose(int window) = 0;
    // Sizes the window by its border so that the client area below the menu
    // bar would be `clientBelowMenu`.
    virtual void resizeByUser(int window, Size clientBelowMenu) = 0;
    virtual void pressKey(int window, ShortcutKey key) = 0;
    // Chooses the menu bar item with this text.
    virtual void chooseMenuItem(int window, const std::string& itemText) = 0;
    virtual void click(int control) = 0;
    // Picks the entry of a drop-down list with the keyboard.
    virtual void pick(int control, int position) = 0;
    // Asks for a control's context menu with the right mouse button, or from
    // the keyboard (the Menu key). Where the mouse pointer was on the screen.
    virtual Point requestContextMenu(int control, bool fromKeyboard) = 0;
    // Drags files and/or a text (Windows-1252) onto a control, or with
    // control -1 onto the window, and drops them with the copy action.
    virtual void drop(int window, int control, const std::vector<std::filesystem::path>& files,
                      const std::optional<std::string>& text) = 0;
    // Shows a popup menu and picks the item with this text; an empty text
    // closes the menu unused.
    virtual void choosePopupItem(int menu, int window, const std::string& itemText) = 0;
    // Shows a message box and presses its OK button; what the box showed.
    virtual ShownBox showBox(int owner, const std::string& caption, const std::string& text,
                             MessageIcon icon) = 0;

    // Shows a file dialog and gives it `answer` as the user would type it
    // into its name box and press Enter; an empty answer cancels it.
    virtual std::filesystem::path chooseFile(bool save, int owner, const FileDialogSetup& setup,
                                             const std::filesystem::path& answer) = 0;

    // Types a text (UTF-8, any characters) into an input field at its cursor.
    virtual void typeText(int control, const std::string& utf8) = 0;
    // Moves a slider with the keyboard until it shows the value.
    virtual void slide(int control, int value) = 0;
    // The marks the input field draws (word, sentence), in bytes of text().
    virtual std::pair<TextSpan, TextSpan> marks(int control) = 0;
    // Returns once `count` events were posted in all, where the toolkit's
    // waitEvent() would not wait for them itself.
    virtual void waitForPosted(std::size_t count) = 0;

    // What the status bar's fields show: their widths and a field's text.
    virtual std::vector<int> statusWidths(int bar) = 0;
    virtual std::string statusText(int bar, int field) = 0;
    virtual bool statusShowsPicture(int bar, int field) = 0;
    // What a screen reader says for the picture a field shows; empty for none.
    virtual std::string statusPictureName(int bar, int field) = 0;
};

struct HarnessMaker {
    const char* name;
    std::function<std::unique_ptr<Harness>()> make;
};

inline void PrintTo(const HarnessMaker& maker, std::ostream* os) { *os << maker.name; }

std::unique_ptr<Harness> makeQtHarness();
std::unique_ptr<Harness> makeScriptedHarness();

}  // namespace vk::toolkit::test
