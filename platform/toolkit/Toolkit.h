#pragma once
// The windowing toolkit as the program sees it: windows, controls, menus and
// images addressed by small integer ids, and one queue of events. All texts are
// Windows-1252; conversion to Unicode happens inside the implementation.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/PngImage.h"

namespace vk::toolkit {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

enum class EventKind { Control, Menu, WindowDrop, ControlDrop, Size, Close, Other };

enum class DropKind { None, Files, Text };

struct DropData {
    DropKind kind = DropKind::None;
    std::string text;                          // a text drop, Windows-1252
    std::vector<std::filesystem::path> files;  // a file drop, native paths in drop order
};

struct Event {
    EventKind kind = EventKind::Other;
    int window = 0;  // the window the event belongs to
    int id = 0;      // control id (Control, ControlDrop) or command id (Menu)
    DropData drop;   // WindowDrop, ControlDrop
};

enum class WindowStyle {
    Main,    // title bar with system menu, minimise, maximise, close; sizeable border
    Dialog,  // title bar with system menu and close only; fixed size
};

struct WindowSetup {
    int id = 0;
    std::string title;
    Size clientSize;  // the client area, menu bar included
    int owner = -1;   // owning window, -1 for none
    WindowStyle style = WindowStyle::Main;
};

enum class ControlKind {
    InputField,    // multi-line plain-text edit: no wrap, both scroll bars, sunken edge, no limit
    DropDownList,  // combo box that can only be picked from, entries unsorted
    ImageButton,   // push button showing an image centred
    Label,         // static text, centred, wraps at word boundaries
    LinkLabel,     // underlined text that raises a control event when clicked
    PushButton,    // plain push button with a text
};

struct ControlSetup {
    int id = 0;
    ControlKind kind = ControlKind::Label;
    Rect rect;         // relative to the client area below the menu bar
    std::string text;  // caption of labels and push buttons
};

// A menu item; command 0 is a separator.
struct MenuItem {
    int command = 0;
    std::string text;  // "&" marks the access key
    bool operator==(const MenuItem&) const = default;
};

struct MenuTitle {
    std::string text;
    std::vector<MenuItem> items;
    bool operator==(const MenuTitle&) const = default;
};

// Enter: the Return key and the keypad Enter. CtrlQ: Q with Ctrl alone.
enum class ShortcutKey { F5, Enter, Escape, CtrlQ };

enum class MessageIcon { Error, Information };

enum class EditCommand { Cut, Copy, Paste, SelectAll };

// Whether a screen reader is told of a new status text at once (as a
// notification it speaks wherever the focus is) or finds it only when it looks.
enum class Announce { Yes, No };

// A modal open-file or save-file dialog.
struct FileDialogSetup {
    std::string title;             // Windows-1252
    std::filesystem::path folder;  // where it starts; the file name box starts empty
    std::string filterLabel;       // the one file-type filter, selected: "Textdatei (*.txt)"
    std::string filterPattern;     // "*.txt"
};

// A request for a control's context menu, with where the menu belongs on the
// screen: at the mouse pointer for a click, at the text cursor when it was
// asked for from the keyboard (the Menu key or Shift+F10).
using ContextMenuHandler = std::function<void(Point screenPosition, bool fromKeyboard)>;

class Toolkit {
  public:
    virtual ~Toolkit() = default;

    // Start-up of the toolkit with drag-and-drop support; false when it cannot start.
    virtual bool init() = 0;
    // Releases windows, controls, menus and images still held.
    virtual void release() = 0;

    // Images, held under their ids until release.
    virtual bool addImage(int id, const image::RgbImage& picture) = 0;
    // The same picture drawn at twice the width and height, for screens that
    // scale by 2: where image `id` shows on such a screen, this one is drawn in
    // its place at the first one's size. False unless it is exactly that size.
    virtual bool addDoubleSizeImage(int id, const image::RgbImage& picture) = 0;
    // An icon file (.ico) with one or more sizes.
    virtual bool addIconImage(int id, std::span<const std::uint8_t> icoData) = 0;

    // Windows. A window opens centred on the whole screen and is shown at once.
    virtual bool openWindow(const WindowSetup& layout) = 0;
    virtual void closeWindow(int window) = 0;
    virtual void setWindowIcon(int window, std::span<const std::uint8_t> icoData) = 0;
    // The client area below the menu bar (status bar included).
    virtual Size clientSize(int window) = 0;
    // Smallest client area below the menu bar that the user can size the window to.
    virtual void setMinimumClientSize(int window, Size size) = 0;
    // The system's menu bar height (the same for every window).
    virtual int menuBarHeight() = 0;

    // Controls.
    virtual bool createControl(int window, const ControlSetup& layout) = 0;
    virtual Rect geometry(int control) = 0;
    virtual void setGeometry(int control, Rect rect) = 0;
    // An input field gives CR LF line breaks. The text is held by the toolkit,
    // so that reading a book-sized field copies nothing; it stays valid until
    // the control changes or is read again.
    virtual const std::string& text(int control) = 0;
    // An input field takes the new text as one step of its undo history, so
    // that the user's undo brings back what it replaced.
    virtual void setText(int control, const std::string& text) = 0;
    virtual void setEnabled(int control, bool enabled) = 0;
    virtual bool isEnabled(int control) = 0;
    virtual void setTooltip(int control, const std::string& tooltip) = 0;
    // What a screen reader announces for the control.
    virtual void setAccessibleText(int control, const std::string& name,
                                   const std::string& description) = 0;
    // What a screen reader says for a picture wherever it shows, e.g. in a
    // status field ("Warnung"), since the picture alone tells it nothing.
    virtual void setImageAccessibleName(int imageId, const std::string& name) = 0;
    virtual void setImage(int control, int imageId) = 0;
    virtual void editCommand(int control, EditCommand command) = 0;

    // Drop-down lists. Positions count from 0; -1 is "no selection". Selecting
    // by the program raises no event.
    virtual int comboCount(int control) = 0;
    virtual std::string comboText(int control, int position) = 0;
    virtual void comboAdd(int control, const std::string& text) = 0;
    // Adds the texts at the end, in order, as comboAdd would one by one, in
    // one step: for a list of many entries, such as a large template file.
    virtual void comboAddAll(int control, std::vector<std::string> texts) = 0;
    virtual void comboRemove(int control, int position) = 0;
    virtual void comboClear(int control) = 0;
    virtual int comboSelected(int control) = 0;
    virtual void comboSelect(int control, int position) = 0;
    virtual void setComboDropDownHeight(int control, int height) = 0;

    // The handler of an input field's context-menu requests (no other control
    // has them), in place of the one it had; an empty one leaves them unheard.
    // It runs while the request is made, so that a menu it shows opens at
    // once, whichever event loop runs. The toolkit shows no menu of its own.
    virtual void setContextMenuHandler(int control, ContextMenuHandler handler) = 0;

    // Menus. A chosen item and a pressed shortcut arrive as a menu event.
    virtual bool createPopupMenu(int menu, const std::vector<MenuItem>& items) = 0;
    virtual bool createMenuBar(int window, int menu, const std::vector<MenuTitle>& titles) = 0;
    // Shows a popup menu at a screen position, window first brought to the
    // foreground; returns when the menu closes.
    virtual void showPopupMenu(int menu, int window, Point screenPosition) = 0;
    // Fires only while the window is active, from any of its controls, and only
    // with no Shift, Ctrl or Alt held beyond the key's own (Ctrl of CtrlQ). A
    // menu item of the window for the same command shows its text alone, no key.
    virtual void addShortcut(int window, ShortcutKey key, int command) = 0;
    // As addShortcut, but the key raises the control's own event (as a click
    // would, also while the control is disabled) instead of a menu event.
    virtual void addControlShortcut(int window, ShortcutKey key, int control) = 0;

    // Status bar along the bottom edge of a window, with fixed-width fields.
    virtual bool createStatusBar(int window, int id) = 0;
    virtual void setStatusFields(int id, const std::vector<int>& widths) = 0;
    // The field shows the text on one line; a screen reader is given it with
    // its line breaks, announced or not.
    virtual void setStatusText(int id, int field, std::string_view text,
                               Announce announce = Announce::Yes) = 0;
    // Shows the 16-pixel picture of an icon image; 0 empties the field.
    virtual void setStatusIcon(int id, int field, int imageId) = 0;

    // Drop targets, copy action only. A drop arrives as WindowDrop or ControlDrop.
    virtual void acceptWindowDrops(int window, DropKind kind) = 0;
    virtual void acceptControlDrops(int control, DropKind kind) = 0;

    // Modal message box with one OK button; "\r" breaks lines.
    virtual void messageBox(int owner, const std::string& caption, const std::string& text,
                            MessageIcon icon) = 0;

    // Modal file dialogs, in the program's language. A typed name whose folder
    // does not exist is refused in the dialog; the open dialog accepts a name
    // that does not exist, the save dialog asks nothing before naming an
    // existing file; neither adds an extension nor changes the working folder.
    // The full native path of the chosen file, or an empty path when cancelled.
    virtual std::filesystem::path openFileDialog(int owner, const FileDialogSetup& setup) = 0;
    virtual std::filesystem::path saveFileDialog(int owner, const FileDialogSetup& setup) = 0;

    // Blocks until the next event of any window of the program.
    virtual Event waitEvent() = 0;
};

}  // namespace vk::toolkit
