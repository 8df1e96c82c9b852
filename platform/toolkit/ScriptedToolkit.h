#pragma once
// The scripted test double of the toolkit: records what the program did and
// feeds it scripted events, without a display. It keeps the promises of the Qt
// toolkit (tests/toolkit states them for both): calls on unknown ids are
// ignored, getters then give neutral values, and what Qt refuses is refused.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/toolkit/Toolkit.h"

namespace vk::toolkit {

class ScriptedToolkit final : public Toolkit {
  public:
    struct Window {
        WindowSetup layout;
        Size clientSize;  // below the menu bar
        Size minimumClientSize;
        bool hasIcon = false;
        std::set<DropKind> drops;
        std::map<ShortcutKey, int> shortcuts;
        std::map<ShortcutKey, int> controlShortcuts;  // key -> control whose event it raises
    };
    struct Control {
        int window = 0;
        ControlSetup layout;
        Rect rect;
        std::string text;
        bool enabled = true;
        std::string tooltip;
        std::string accessibleName;
        std::string accessibleDescription;
        int image = 0;
        std::vector<std::string> entries;
        int selected = -1;
        int dropDownHeight = 0;
        std::set<DropKind> drops;
        int selectionStart = 0;
        int selectionEnd = 0;  // where the text cursor stands
        TextSpan markedWord;   // an input field's marks
        TextSpan markedSentence;
        bool hasFocus = false;
        int sliderMinimum = 0;
        int sliderMaximum = 99;
        int sliderValue = 0;
        ContextMenuHandler contextMenuHandler;
    };
    // A menu item's state besides its place in the menu (keyed by command).
    struct ItemState {
        bool enabled = true;
        std::string description;
    };
    struct StatusBar {
        int window = 0;
        std::vector<int> widths;
        std::map<int, std::string> texts;
        std::map<int, Announce> announced;  // how each field's text was given
        std::map<int, int> icons;
        std::string accessibleName;
        std::string accessibleDescription;
    };
    struct Box {
        int owner;
        std::string caption;
        std::string text;
        MessageIcon icon;
    };

    // Settings of the double, before the program runs.
    bool failInit = false;
    bool failOpenWindow = false;
    bool failMenuBar = false;
    bool failStatusBar = false;
    int menuBarHeightValue = 20;
    int statusBarHeightValue = 22;
    Point cursor{300, 200};

    // Every call that changes something, in order, e.g. "openWindow 0",
    // "createControl 1", "messageBox Vokarion".
    std::vector<std::string> calls;
    // CLOCK_MONOTONIC nanoseconds of each call, to merge with other logs.
    std::vector<long long> callTimes;
    std::map<int, image::RgbImage> images;
    std::map<int, image::RgbImage> doubleSizeImages;
    std::map<int, std::size_t> iconImages;  // id -> size of the icon data
    std::map<int, Window> windows;
    std::map<int, Control> controls;
    std::map<int, std::vector<MenuItem>> popupMenus;
    std::map<int, std::vector<MenuTitle>> menuBars;
    std::map<int, ItemState> menuItems;           // command -> state
    std::map<int, int> menuBarWindows;            // menu bar id -> its window
    std::map<ShortcutKey, int> shortcuts;         // of every window (the program has them on one)
    std::map<ShortcutKey, int> controlShortcuts;  // likewise, key -> control
    std::map<int, std::string> imageNames;        // image id -> its accessible name
    std::map<int, StatusBar> statusBars;
    std::map<int, int> defaultButtons;  // window -> its default button
    std::vector<Box> boxes;
    std::vector<std::pair<int, Point>> shownMenus;  // menu id, screen position
    // What the user picks in the popup menus shown next, by item text, one per
    // menu; with none left (or a text the menu lacks) the menu closes unused.
    std::deque<std::string> popupChoices;
    std::string clipboard;
    std::string selection;       // the desktop's selected text (X11's primary selection)
    bool busAvailable = true;    // serveRequests() finds a session bus with the name free
    bool servingRequests = false;
    KeyGrab keyGrabAnswer = KeyGrab::Grabbed;  // what grabGlobalKey() answers
    std::string grabbedKey;
    bool released = false;
    int eventsTaken = 0;

    // Scripted events, taken in order by waitEvent(). When the script has run
    // out, waitEvent() records "script exhausted" and returns a close event.
    std::deque<Event> script;
    // Events the toolkit raised itself, as Qt does, taken before the script: a
    // size event when a menu bar shrinks a main window's client area.
    std::deque<Event> raised;
    // Events posted with postEvent(), from any thread; taken before the
    // script, after what the toolkit raised. postedCondition wakes a test
    // that waits for a poster (see waitPosted).
    std::deque<Event> posted;
    // Blocks until at least `count` events were posted in all (taken or not)
    // or `timeoutMs` passed; true when they were.
    bool waitPosted(std::size_t count, int timeoutMs = 5000);
    std::size_t postedCount() const;
    // Runs before each event is handed out, raised or scripted (tests use it
    // to act at that moment, e.g. change the clock or resize the window).
    std::function<void(const Event&)> beforeEvent;
    // Runs inside messageBox(), as if the user read the box.
    std::function<void(const Box&)> onMessageBox;

    // File dialogs shown, in order, and the answers the user gives them: each
    // dialog takes the next answer; with none left it is cancelled (empty path).
    struct FileDialog {
        bool save = false;
        int owner = 0;
        FileDialogSetup setup;
    };
    std::vector<FileDialog> fileDialogs;
    std::deque<std::filesystem::path> fileDialogAnswers;
    // Runs inside a file dialog before it answers (tests act at that moment).
    std::function<void(const FileDialog&)> onFileDialog;

    // Helpers for tests.
    void queue(Event event) { script.push_back(std::move(event)); }
    void queueMenu(int command) { queue({EventKind::Menu, 0, command, {}}); }
    void queueControl(int control) { queue({EventKind::Control, 0, control, {}}); }
    void queueClose() { queue({EventKind::Close, 0, 0, {}}); }
    // The user at the screen: each queues the event that the Qt toolkit
    // raises for it, and only where Qt raises one (a window that exists, an
    // enabled control, a key with a shortcut, ...).
    // Sizes a main window by its border, no smaller than its minimum size.
    void resizeWindow(int window, Size clientBelowMenu);
    void userClose(int window);
    void userPress(int window, ShortcutKey key);
    void pressDefaultButton(int window);
    void userChoose(int window, const std::string& itemText);  // a menu bar item
    void userClick(int control);
    void userPick(int control, int position);  // an entry of a drop-down list
    // Another start of the program asks something (only while it is served).
    void remoteRequest(RemoteRequest request, const std::filesystem::path& file = {});
    // The grabbed desktop key pressed, wherever the focus is.
    void userPressGlobalKey();
    void userSlide(int control, int value);    // a slider moved (within its range)
    // The user puts the text cursor of an input field there (bytes of text()).
    void userPlaceCursor(int control, std::size_t offset);
    // The first menu item of the window's menu bar with that command, or
    // nullptr.
    const MenuItem* menuItem(int window, int command) const;
    // Drops files and/or a text on a control (-1: on the window itself). A
    // control that takes none of it leaves the drop to its window.
    void userDrop(int window, int control, const std::vector<std::filesystem::path>& files,
                  const std::optional<std::string>& text);
    // A right click on an input field (no other control has context-menu
    // requests), at the mouse pointer (`cursor`).
    void sendContextMenu(int control);
    // The same asked for from the keyboard, with the text cursor's screen position.
    void sendKeyboardContextMenu(int control, Point textCursor);
    // Whether a status field shows a picture: `icons` keeps the image id the
    // program asked for, which shows only when that image was added.
    bool statusShowsPicture(int bar, int field) const;
    bool hasCall(const std::string& call) const;
    std::size_t callIndex(const std::string& call) const;  // npos when absent

    // Toolkit
    bool init() override;
    void release() override;
    bool addImage(int id, const image::RgbImage& picture) override;
    bool addDoubleSizeImage(int id, const image::RgbImage& picture) override;
    bool addIconImage(int id, std::span<const std::uint8_t> icoData) override;
    bool openWindow(const WindowSetup& layout) override;
    void closeWindow(int window) override;
    void setWindowIcon(int window, std::span<const std::uint8_t> icoData) override;
    Size clientSize(int window) override;
    void setMinimumClientSize(int window, Size size) override;
    int menuBarHeight() override { return menuBarHeightValue; }
    bool createControl(int window, const ControlSetup& layout) override;
    Rect geometry(int control) override;
    void setGeometry(int control, Rect rect) override;
    const std::string& text(int control) override;
    void setText(int control, const std::string& text) override;
    void setEnabled(int control, bool enabled) override;
    bool isEnabled(int control) override;
    void setTooltip(int control, const std::string& tooltip) override;
    void setAccessibleText(int control, const std::string& name,
                           const std::string& description) override;
    void setImageAccessibleName(int imageId, const std::string& name) override;
    void setImage(int control, int imageId) override;
    void editCommand(int control, EditCommand command) override;
    void setFocus(int control) override;
    std::size_t cursorOffset(int control) override;
    void setCursorOffset(int control, std::size_t offset) override;
    void setTextMarks(int control, TextSpan word, TextSpan sentence) override;
    void setSliderRange(int control, int minimum, int maximum) override;
    int sliderValue(int control) override;
    void setSliderValue(int control, int value) override;
    void setDefaultButton(int window, int control) override;
    int comboCount(int control) override;
    std::string comboText(int control, int position) override;
    void comboAdd(int control, const std::string& text) override;
    void comboAddAll(int control, std::vector<std::string> texts) override;
    void comboRemove(int control, int position) override;
    void comboClear(int control) override;
    int comboSelected(int control) override;
    void comboSelect(int control, int position) override;
    void setComboDropDownHeight(int control, int height) override;
    void setContextMenuHandler(int control, ContextMenuHandler handler) override;
    bool createPopupMenu(int menu, const std::vector<MenuItem>& items) override;
    bool createMenuBar(int window, int menu, const std::vector<MenuTitle>& titles) override;
    void showPopupMenu(int menu, int window, Point screenPosition) override;
    void addShortcut(int window, ShortcutKey key, int command) override;
    void addControlShortcut(int window, ShortcutKey key, int control) override;
    void setMenuItemText(int command, const std::string& text) override;
    void setMenuItemEnabled(int command, bool enabled) override;
    void setMenuItemDescription(int command, const std::string& description) override;
    bool createStatusBar(int window, int id) override;
    void setStatusFields(int id, const std::vector<int>& widths) override;
    void setStatusText(int id, int field, std::string_view text,
                       Announce announce = Announce::Yes) override;
    void setStatusIcon(int id, int field, int imageId) override;
    void acceptWindowDrops(int window, DropKind kind) override;
    void acceptControlDrops(int control, DropKind kind) override;
    void messageBox(int owner, const std::string& caption, const std::string& text,
                    MessageIcon icon) override;
    std::filesystem::path openFileDialog(int owner, const FileDialogSetup& setup) override;
    std::filesystem::path saveFileDialog(int owner, const FileDialogSetup& setup) override;
    Event waitEvent() override;
    void postEvent(Event event) override;
    bool serveRequests() override;
    KeyGrab grabGlobalKey(const std::string& key) override;
    std::string clipboardText(ClipboardKind kind) override;
    void raiseWindow(int window) override;

  private:
    mutable std::mutex postMutex_;
    std::condition_variable postCondition_;
    std::size_t postedTotal_ = 0;
    std::filesystem::path fileDialog(bool save, int owner, const FileDialogSetup& setup);
    void record(std::string call);
    Control& control(int id);
    // The control when it exists and is of that kind, else nullptr.
    Control* control(int id, ControlKind kind);
    Window* window(int id);
    Control missing_;
};

}  // namespace vk::toolkit
