#pragma once
// The windowing toolkit as the program sees it: windows, controls, menus and
// images addressed by small integer ids, and one queue of events. All texts are
// Windows-1252; conversion to Unicode happens inside the implementation.
#include <array>
#include <cstddef>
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

// Posted: an event the program queued itself with postEvent(), from any
// thread (the speech library's, a worker's), taken in order with the rest.
// Remote: a request of another start of the program (see serveRequests).
enum class EventKind { Control, Menu, WindowDrop, ControlDrop, Size, Close, Posted, Remote, Other };

// What another start of the program asks of the running one; a Remote
// event's id. Open carries its file in the event's drop data.
enum class RemoteRequest { Open = 1, Selection, Clipboard, Stop, Pause };

// How a key of the whole desktop was taken.
enum class KeyGrab {
    Grabbed,      // its presses come as Remote events (RemoteRequest::Selection)
    Taken,        // another program holds it
    Unknown,      // no such key
    Unsupported,  // not on this desktop (Wayland: the desktop's own settings bind it)
};

// The desktop's two clipboards: the one of copy and paste, and the text the
// user last selected anywhere (X11's primary selection).
enum class ClipboardKind { Clipboard, Selection };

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
    // Posted: what the poster put there (id says what they mean).
    std::array<std::int64_t, 3> values{};
};

// A stretch of a control's text, in bytes of what text() gives
// (Windows-1252, CR LF line breaks).
struct TextSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool operator==(const TextSpan&) const = default;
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
    Slider,        // horizontal slider over a range of whole numbers; a control event
                   // each time the user moves it (keys, mouse, wheel)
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

// Enter: the Return key and the keypad Enter. CtrlQ: Q with Ctrl alone;
// ShiftF5 and CtrlShiftS likewise with exactly those modifiers.
enum class ShortcutKey { F5, Enter, Escape, CtrlQ, F6, ShiftF5, CtrlShiftS, F8 };

enum class MessageIcon { Error, Information };

enum class EditCommand { Cut, Copy, Paste, SelectAll };

// Whether a screen reader is told of a new status text at once (as a
// notification it speaks wherever the focus is) or finds it only when it looks.
enum class Announce { Yes, No };

// A file-type filter of a file dialog: "Textdatei (*.txt)", "*.txt"; a
// pattern may list several, blank-separated ("*.ogg *.opus").
struct FileFilter {
    std::string label;  // Windows-1252
    std::string pattern;
    bool operator==(const FileFilter&) const = default;
};

// A modal open-file or save-file dialog.
struct FileDialogSetup {
    std::string title;             // Windows-1252
    std::filesystem::path folder;  // where it starts; the file name box starts empty
    std::string filterLabel;       // the first file-type filter, selected: "Textdatei (*.txt)"
    std::string filterPattern;     // "*.txt"
    std::vector<FileFilter> moreFilters;  // offered after it, in order
    std::string fileName;          // what the file name box starts with (empty: nothing)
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
    // Gives the control the keyboard focus (its window is brought to the front).
    virtual void setFocus(int control) = 0;

    // The input field's text cursor, in bytes of text(): where it stands
    // (the end of a selection that the user made, where the cursor blinks).
    virtual std::size_t cursorOffset(int control) = 0;
    // Puts the cursor there (a selection is gone; an offset inside a CR LF or
    // past the end goes to the nearest place before it) and scrolls it into view.
    virtual void setCursorOffset(int control, std::size_t offset) = 0;
    // Marks a word of the input field strongly and its sentence lightly, as
    // the spoken word is followed; drawn under the user's selection, leaving
    // the cursor, the selection and the undo history as they are. Each mark
    // in place of the one before; an empty span draws none. The view follows
    // the word, unless the user has scrolled the previous word out of view
    // (then the view stays where the user put it). Only the lines whose marks
    // changed are drawn again. Any change of the text takes the marks away.
    // A screen reader is told nothing of them.
    virtual void setTextMarks(int control, TextSpan word, TextSpan sentence) = 0;

    // Sliders: range, and the value (set by the program: no event).
    virtual void setSliderRange(int control, int minimum, int maximum) = 0;
    virtual int sliderValue(int control) = 0;
    virtual void setSliderValue(int control, int value) = 0;
    // The push button that Return and Enter press anywhere in its window
    // (drawn as the default button), unless the focused control takes Return
    // itself. Escape is no part of it: a window that wants it gives Escape a
    // control shortcut.
    virtual void setDefaultButton(int window, int control) = 0;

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
    // A menu item by its command, in every menu that has it: its text (with
    // its "&"), whether it can be chosen (a greyed one is still shown, and
    // reached by the keyboard where the desktop allows, so that its reason
    // can be read), and what a screen reader says of it besides its name
    // (also its tooltip). A greyed item's shortcut does nothing.
    virtual void setMenuItemText(int command, const std::string& text) = 0;
    virtual void setMenuItemEnabled(int command, bool enabled) = 0;
    virtual void setMenuItemDescription(int command, const std::string& description) = 0;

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
    // Takes the program's name on the desktop's session bus, so that another
    // start hands its request here: each comes as a Remote event. False when
    // there is no session bus or the name has another owner.
    virtual bool serveRequests() = 0;
    // Takes a key of the whole desktop ("Ctrl+Alt+V"), in place of the one
    // taken before (an empty key only lets that go); each press comes as a
    // Remote event asking for the selection.
    virtual KeyGrab grabGlobalKey(const std::string& key) = 0;
    // The text of a clipboard (Windows-1252; empty when it holds none).
    virtual std::string clipboardText(ClipboardKind kind) = 0;
    // Brings the window to the front, as for a request from elsewhere.
    virtual void raiseWindow(int window) = 0;

    // Queues an event of kind Posted (the kind is set here), from any thread,
    // also while waitEvent() blocks; taken in the order posted, after what
    // was queued before it. The one call of the toolkit that may come from
    // another thread.
    virtual void postEvent(Event event) = 0;
};

}  // namespace vk::toolkit
