/*
 * Implements the toolkit interface with Qt widgets that callers address by integer ids of their
 * own choosing. The ids lead through maps in Impl to guarded pointers, which turn null when Qt
 * deletes a widget, so the id of a widget that is gone is looked up like an unknown one. Input
 * goes the other way: menu choices and shortcut keys become Event values in a single queue, and
 * adding one ends the wait that is running, if there is one. init() comes before any menu is made,
 * and a window must be open before its menu bar.
 */
#pragma once
// The toolkit on Qt 6 Widgets. Qt stays behind this header: the program sees
// only the Toolkit interface.

#include <memory>

#include "platform/toolkit/Toolkit.h"

class QWidget;

namespace vk::toolkit {

class QtToolkit final : public Toolkit {
  public:
    // argc and argv go to the QApplication, which is made once per process on
    // the first init() and kept for every later QtToolkit.
    QtToolkit(int& argc, char** argv);
    // Defined in a source file, because deleting impl_ needs the complete Impl and this header
    // only declares it.
    ~QtToolkit() override;
    QtToolkit(const QtToolkit&) = delete;
    QtToolkit& operator=(const QtToolkit&) = delete;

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
    int menuBarHeight() override;

    bool createControl(int window, const ControlSetup& layout) override;
    Rect geometry(int control) override;
    void setGeometry(int control, Rect rect) override;
    // For controls other than the input field the text is kept with the control and replaced by
    // its next text() call; copy it if it must last longer.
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

    // The handler is called directly, not through the event queue, with the position and whether
    // the keyboard asked for the menu. It may replace itself while it runs.
    void setContextMenuHandler(int control, ContextMenuHandler handler) override;

    // Popup menus and menu bars share one set of ids; an id already in use by either gives false.
    // An item with command 0 becomes a separator.
    bool createPopupMenu(int menu, const std::vector<MenuItem>& items) override;
    bool createMenuBar(int window, int menu, const std::vector<MenuTitle>& titles) override;
    void showPopupMenu(int menu, int window, Point screenPosition) override;
    // Within a window a key has one meaning: the later of addShortcut() and addControlShortcut()
    // for the same key wins.
    void addShortcut(int window, ShortcutKey key, int command) override;
    void addControlShortcut(int window, ShortcutKey key, int control) override;
    void setMenuItemText(int command, const std::string& text) override;
    // Also governs the command's shortcuts: while it is disabled, its key yields an event of kind
    // Other instead of Menu. A command never set here counts as enabled.
    void setMenuItemEnabled(int command, bool enabled) override;
    void setMenuItemDescription(int command, const std::string& description) override;

    bool createStatusBar(int window, int id) override;
    // The fields are numbered from 0, so three widths give fields 0 to 2.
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

    // The Qt widgets behind the ids, for tests and diagnostics; nullptr when
    // the id is unknown. A status bar id gives the QStatusBar.
    QWidget* windowWidget(int window) const;
    QWidget* controlWidget(int control) const;
    QWidget* statusBarWidget(int id) const;
    // Events queued so far and not yet taken by waitEvent().
    std::size_t pendingEvents() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vk::toolkit
