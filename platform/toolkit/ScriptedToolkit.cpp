/*
 * Plays the part of a window system in memory, so that tests can drive a program and look at what
 * it did. Calls from the program change plain maps of windows, controls, menus and status bars,
 * and many also leave a line in the call list. The user methods act as a person would: they check
 * that the target exists and, for clicks, picks and slides, that it is enabled, then queue an
 * event. The program takes events through waitEvent, which serves raised ones first, then posted
 * ones, then the script. Posted events and their count are guarded by a mutex, as they may come
 * from other threads; the rest of the state is used without a lock.
 */
#include "platform/toolkit/ScriptedToolkit.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iterator>
#include <utility>

#include "platform/image/IconFile.h"

namespace vk::toolkit {

namespace {

std::string num(int value) { return std::to_string(value); }

// Every line break ("\r\n", a lone "\r" or "\n") as CR LF.
std::string crlfLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // Steps over the LF of a pair, so that it gives one break and not two: "a\r\n\nb" has
            // two breaks, the pair and the lone LF.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// Keeps calls and callTimes in step: the entry at one index of each belongs to the same call. The
// time is monotonic, in nanoseconds, so differences hold even if the wall clock is set; 2 s and 5
// ns give 2000000005.
void ScriptedToolkit::record(std::string call) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    calls.push_back(std::move(call));
    callTimes.push_back(static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

ScriptedToolkit::Control& ScriptedToolkit::control(int id) {
    // Like a real toolkit, calls on a control that does not exist do nothing;
    // the call list tells tests that it happened.
    auto it = controls.find(id);
    if (it != controls.end()) return it->second;
    record("missing control " + num(id));
    missing_ = Control{};
    missing_.enabled = false;
    return missing_;
}

// The lookup for calls that suit one kind of control only. A wrong kind gives null just as an
// unknown id does, and unlike the other overload it leaves no record.
ScriptedToolkit::Control* ScriptedToolkit::control(int id, ControlKind kind) {
    auto it = controls.find(id);
    return it != controls.end() && it->second.layout.kind == kind ? &it->second : nullptr;
}

ScriptedToolkit::Window* ScriptedToolkit::window(int id) {
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : &it->second;
}

void ScriptedToolkit::resizeWindow(int id, Size clientBelowMenu) {
    // A dialog has a fixed size; the border keeps a window at its minimum size.
    Window* w = window(id);
    if (!w || w->layout.style != WindowStyle::Main) return;
    Size size{std::max(clientBelowMenu.width, w->minimumClientSize.width),
              std::max(clientBelowMenu.height, w->minimumClientSize.height)};
    // Compared after the minimum is applied: with a minimum of 400 x 300 and a window already that
    // size, dragging to 200 x 100 gives 400 x 300 again, and no event.
    if (size == w->clientSize) return;
    w->clientSize = size;
    queue({EventKind::Size, id, 0, {}});
}

void ScriptedToolkit::userClose(int id) {
    if (window(id)) queue({EventKind::Close, id, 0, {}});
}

// Looks in the window's menu shortcuts first, then its control shortcuts, and only then lets Enter
// reach the default button. A greyed item's key still counts as taken, so it does not fall through
// to the others. A command without an entry in menuItems was never greyed and counts as enabled.
void ScriptedToolkit::userPress(int id, ShortcutKey key) {
    Window* w = window(id);
    if (!w) return;
    if (auto it = w->shortcuts.find(key); it != w->shortcuts.end()) {
        // A greyed item's key does nothing, as the item itself.
        if (auto state = menuItems.find(it->second);
            state == menuItems.end() || state->second.enabled)
            queue({EventKind::Menu, id, it->second, {}});
    } else if (auto c = w->controlShortcuts.find(key); c != w->controlShortcuts.end())
        queue({EventKind::Control, id, c->second, {}});
    else if (key == ShortcutKey::Enter)
        pressDefaultButton(id);
}

// Return that no shortcut took presses the window's default button, unless
// the input field has the focus (it types a line break there).
void ScriptedToolkit::pressDefaultButton(int id) {
    auto button = defaultButtons.find(id);
    if (button == defaultButtons.end()) return;
    for (const auto& [other, c] : controls)
        if (c.window == id && c.hasFocus && c.layout.kind == ControlKind::InputField) return;
    // Looked up again by kind, as the button may have been removed since it was made the default.
    if (Control* c = control(button->second, ControlKind::PushButton); c && c->enabled)
        queue({EventKind::Control, id, button->second, {}});
}

// Chooses from the window's menu bar by the text shown, so after setMenuItemText the new text is
// the one to give. Popup menus are not searched; their choices come from popupChoices.
void ScriptedToolkit::userChoose(int id, const std::string& itemText) {
    for (const auto& [menu, owner] : menuBarWindows) {
        if (owner != id) continue;
        for (const MenuTitle& title : menuBars.at(menu))
            for (const MenuItem& item : title.items)
                if (item.command != 0 && item.text == itemText) {
                    // The first item with this text ends the search even when it is greyed; a
                    // later one of the same text is not tried.
                    if (auto state = menuItems.find(item.command);
                        state == menuItems.end() || state->second.enabled)
                        queue({EventKind::Menu, id, item.command, {}});
                    return;
                }
    }
}

// Only buttons and link labels answer a click with an event. Drop-down lists and sliders report
// through userPick and userSlide instead.
void ScriptedToolkit::userClick(int id) {
    auto it = controls.find(id);
    if (it == controls.end() || !it->second.enabled) return;
    switch (it->second.layout.kind) {
        case ControlKind::ImageButton:
        case ControlKind::PushButton:
        case ControlKind::LinkLabel: queue({EventKind::Control, it->second.window, id, {}}); break;
        case ControlKind::InputField:
        case ControlKind::DropDownList:
        case ControlKind::Slider:
        case ControlKind::Label: break;
    }
}

// Picking the entry already selected is no change and sends nothing, nor does a position outside
// the list: with three entries, 3 is refused.
void ScriptedToolkit::userPick(int id, int position) {
    Control* c = control(id, ControlKind::DropDownList);
    if (!c || !c->enabled || position < 0 || position >= static_cast<int>(c->entries.size()) ||
        position == c->selected)
        return;
    c->selected = position;
    queue({EventKind::Control, c->window, id, {}});
}

// Offers the drop to the input field first, if the given control is one in this window, and to the
// window only when the field takes none of it. At most one event results.
void ScriptedToolkit::userDrop(int id, int controlId,
                               const std::vector<std::filesystem::path>& files,
                               const std::optional<std::string>& text) {
    // Files before text, of what the target takes.
    auto take = [&](const std::set<DropKind>& accepted) {
        // Left unfilled when nothing offered is accepted; the callers see that by its kind, None,
        // and go on.
        DropData data;
        if (accepted.count(DropKind::Files) && !files.empty()) {
            data.kind = DropKind::Files;
            data.files = files;
        } else if (accepted.count(DropKind::Text) && text) {
            data.kind = DropKind::Text;
            data.text = crlfLines(*text);
        }
        return data;
    };
    if (Control* c = control(controlId, ControlKind::InputField); c && c->window == id) {
        if (DropData data = take(c->drops); data.kind != DropKind::None) {
            queue({EventKind::ControlDrop, id, controlId, std::move(data)});
            return;
        }
    }
    if (Window* w = window(id)) {
        if (DropData data = take(w->drops); data.kind != DropKind::None)
            queue({EventKind::WindowDrop, id, 0, std::move(data)});
    }
}

void ScriptedToolkit::sendContextMenu(int id) {
    Control* c = control(id, ControlKind::InputField);
    // Calls a copy of the handler, because the handler may replace itself or close the window,
    // which would destroy the stored one while it runs. The false says that the request came from
    // the mouse, at the scripted pointer position.
    if (c && c->contextMenuHandler) ContextMenuHandler(c->contextMenuHandler)(cursor, false);
}

// As sendContextMenu, but with the place of the text cursor and true for the keyboard. The handler
// is copied here for the same reason.
void ScriptedToolkit::sendKeyboardContextMenu(int id, Point textCursor) {
    Control* c = control(id, ControlKind::InputField);
    if (c && c->contextMenuHandler) ContextMenuHandler(c->contextMenuHandler)(textCursor, true);
}

bool ScriptedToolkit::hasCall(const std::string& call) const {
    return callIndex(call) != std::string::npos;
}

// Compares whole entries, not beginnings: "setCursorOffset 3" does not find "setCursorOffset 3
// 10". Gives the first match, so two indexes tell the order in which two different calls were
// first made.
std::size_t ScriptedToolkit::callIndex(const std::string& call) const {
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? std::string::npos : static_cast<std::size_t>(it - calls.begin());
}

// The call list is not emptied on a restart, so it runs on through both runs. The clearing comes
// before the scripted failure is reported, and so happens even when init fails.
bool ScriptedToolkit::init() {
    record("init");
    if (released) {
        // Started again: nothing of the earlier run is held any more. (Until
        // then tests can still read what the program left.)
        images.clear();
        iconImages.clear();
        windows.clear();
        controls.clear();
        popupMenus.clear();
        menuBars.clear();
        menuBarWindows.clear();
        statusBars.clear();
        imageNames.clear();
        raised.clear();
        released = false;
    }
    return !failInit;
}

void ScriptedToolkit::release() {
    record("release");
    released = true;
}

// Takes a picture only if its bytes fit its size at three per pixel: 16 x 16 needs 768. The cast
// makes the product a size_t, so a large picture does not overflow int. An id used before gets the
// new picture.
bool ScriptedToolkit::addImage(int id, const image::RgbImage& picture) {
    record("addImage " + num(id));
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
        return false;
    images[id] = picture;
    return true;
}

// Needs the ordinary picture under the same id first, since its size is the measure: for one of 16
// x 16 this must be 32 x 32, with 3072 bytes.
bool ScriptedToolkit::addDoubleSizeImage(int id, const image::RgbImage& picture) {
    record("addDoubleSizeImage " + num(id));
    auto it = images.find(id);
    if (it == images.end() || picture.width != 2 * it->second.width ||
        picture.height != 2 * it->second.height ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
        return false;
    doubleSizeImages[id] = picture;
    return true;
}

bool ScriptedToolkit::addIconImage(int id, std::span<const std::uint8_t> icoData) {
    record("addIconImage " + num(id));
    // What is no icon file to this reader is none to Qt either.
    if (!image::readIconFile(icoData).wellFormed) return false;
    // Only the length of the data is kept; having an entry is what makes the id count as a picture
    // in statusShowsPicture.
    iconImages[id] = icoData.size();
    return true;
}

// An id in use is refused, so an open window is not replaced while its controls and bars still
// refer to it.
bool ScriptedToolkit::openWindow(const WindowSetup& layout) {
    record("openWindow " + num(layout.id));
    if (failOpenWindow || window(layout.id)) return false;
    Window w;
    w.layout = layout;
    w.clientSize = layout.clientSize;
    windows[layout.id] = std::move(w);
    return true;
}

// Closes a window with what belongs to it: owned windows, controls, status bar and menu bar. The
// owner's call is recorded before those of its owned windows. Popup menus belong to no window here
// and stay.
void ScriptedToolkit::closeWindow(int id) {
    record("closeWindow " + num(id));
    if (!window(id)) return;
    // Owned windows go with their owner.
    std::vector<int> owned;
    // The ids are gathered first because each nested closeWindow erases from windows, which must
    // not happen during a loop over it.
    for (const auto& [other, w] : windows)
        if (other != id && w.layout.owner == id) owned.push_back(other);
    for (int other : owned) closeWindow(other);
    windows.erase(id);
    std::erase_if(controls, [id](const auto& entry) { return entry.second.window == id; });
    std::erase_if(statusBars, [id](const auto& entry) { return entry.second.window == id; });
    for (auto it = menuBarWindows.begin(); it != menuBarWindows.end();) {
        if (it->second == id) {
            // Both maps lose the menu together. userChoose and menuItem look up menuBars with at()
            // for each key of menuBarWindows, which would throw if only one were erased.
            menuBars.erase(it->first);
            it = menuBarWindows.erase(it);
        } else {
            ++it;
        }
    }
}

// Data that does not read as an icon file leaves the window as it was, with an earlier icon still
// counted.
void ScriptedToolkit::setWindowIcon(int id, std::span<const std::uint8_t> icoData) {
    record("setWindowIcon " + num(id));
    if (Window* w = window(id); w && image::readIconFile(icoData).wellFormed) w->hasIcon = true;
}

Size ScriptedToolkit::clientSize(int id) {
    Window* w = window(id);
    return w ? w->clientSize : Size{};
}

void ScriptedToolkit::setMinimumClientSize(int id, Size size) {
    record("setMinimumClientSize " + num(id));
    Window* w = window(id);
    if (!w) return;
    // Kept for later too, as resizeWindow holds the window to it.
    w->minimumClientSize = size;
    // A window smaller than that grows to it, which a main window reports.
    Size grown{std::max(w->clientSize.width, size.width),
               std::max(w->clientSize.height, size.height)};
    if (grown == w->clientSize) return;
    // Each side grows on its own: a client area of 300 x 200 with a minimum of 400 x 100 becomes
    // 400 x 200.
    w->clientSize = grown;
    // Goes to raised, which waitEvent empties before posted and scripted events, so the program
    // hears of the new size first.
    if (w->layout.style == WindowStyle::Main) raised.push_back({EventKind::Size, id, 0, {}});
}

// Controls and status bars share one set of ids, since geometry and setAccessibleText take either;
// createStatusBar makes the same check from its side.
bool ScriptedToolkit::createControl(int id, const ControlSetup& layout) {
    record("createControl " + num(layout.id));
    if (!window(id) || controls.count(layout.id) || statusBars.count(layout.id)) return false;
    Control c;
    c.window = id;
    c.layout = layout;
    c.rect = layout.rect;
    // Stored before the caption is set, because setText finds the control by its id.
    controls[layout.id] = c;
    // Only labels and push buttons show the caption given at creation.
    if (layout.kind == ControlKind::Label || layout.kind == ControlKind::LinkLabel ||
        layout.kind == ControlKind::PushButton)
        setText(layout.id, layout.text);
    return true;
}

// A status bar has no stored rectangle: it lies along the bottom of its window's present client
// area. With a client height of 300 and a bar of 20, its top is at 280.
Rect ScriptedToolkit::geometry(int id) {
    if (auto bar = statusBars.find(id); bar != statusBars.end()) {
        Size client = clientSize(bar->second.window);
        return {0, client.height - statusBarHeightValue, client.width, statusBarHeightValue};
    }
    return control(id).rect;
}

void ScriptedToolkit::setGeometry(int id, Rect rect) {
    // The check keeps an unknown id, or a status bar's, from being recorded as a missing control.
    if (controls.count(id)) control(id).rect = rect;
}

// A drop-down list's text is its selected entry, or empty with none selected. The index needs no
// check against the list, as the methods that remove or select entries keep it valid or -1.
const std::string& ScriptedToolkit::text(int id) {
    static const std::string none;
    Control& c = control(id);
    if (c.layout.kind == ControlKind::DropDownList)
        return c.selected >= 0 ? c.entries[static_cast<std::size_t>(c.selected)] : none;
    return c.text;
}

void ScriptedToolkit::setText(int id, const std::string& text) {
    if (!controls.count(id)) {
        // Called only for the record it leaves of the missing control.
        control(id);
        return;
    }
    auto& c = control(id);
    switch (c.layout.kind) {
        case ControlKind::InputField:
        case ControlKind::Label:
        case ControlKind::LinkLabel:
            // These give their line breaks back as CR LF, whatever went in.
            c.text = crlfLines(text);
            break;
        case ControlKind::PushButton: c.text = text; break;
        case ControlKind::DropDownList:  // no text of its own
        case ControlKind::ImageButton:
        // Leaves before the resets below, as nothing was changed.
        case ControlKind::Slider: return;
    }
    c.selectionStart = c.selectionEnd = 0;  // a new text puts the cursor at its start
    // The marks are offsets into the old text and would lie on the wrong words in the new one.
    c.markedWord = c.markedSentence = {};
}

void ScriptedToolkit::setEnabled(int id, bool enabled) {
    record((enabled ? "enable " : "disable ") + num(id));
    control(id).enabled = enabled;
}

bool ScriptedToolkit::isEnabled(int id) { return control(id).enabled; }

void ScriptedToolkit::setTooltip(int id, const std::string& tooltip) {
    control(id).tooltip = tooltip;
}

void ScriptedToolkit::setAccessibleText(int id, const std::string& name,
                                        const std::string& description) {
    if (auto bar = statusBars.find(id); bar != statusBars.end()) {
        bar->second.accessibleName = name;
        bar->second.accessibleDescription = description;
        return;
    }
    control(id).accessibleName = name;
    control(id).accessibleDescription = description;
}

void ScriptedToolkit::setImageAccessibleName(int imageId, const std::string& name) {
    record("setImageAccessibleName " + num(imageId));
    imageNames[imageId] = name;
}

void ScriptedToolkit::setImage(int id, int imageId) {
    if (Control* c = control(id, ControlKind::ImageButton)) c->image = imageId;
}

// Works on the selection as a byte range of the text. Cut and Paste drop the marks, since they
// shift the offsets; Copy and SelectAll leave the text, and so the marks, alone. None of them
// queues an event.
void ScriptedToolkit::editCommand(int id, EditCommand command) {
    Control* field = control(id, ControlKind::InputField);
    if (!field) return;
    auto& c = *field;
    // The two ends may be in either order; the lower one is needed as the start for substr, erase
    // and replace.
    auto start = static_cast<std::size_t>(std::min(c.selectionStart, c.selectionEnd));
    auto end = static_cast<std::size_t>(std::max(c.selectionStart, c.selectionEnd));
    switch (command) {
        case EditCommand::Cut:
            record("cut " + num(id));
            c.markedWord = c.markedSentence = {};
            clipboard = c.text.substr(start, end - start);
            c.text.erase(start, end - start);
            c.selectionStart = c.selectionEnd = static_cast<int>(start);
            break;
        case EditCommand::Copy:
            record("copy " + num(id));
            clipboard = c.text.substr(start, end - start);
            break;
        case EditCommand::Paste:
            record("paste " + num(id));
            c.markedWord = c.markedSentence = {};
            // With "abcd", 1 to 3 selected and "XYZ" on the clipboard, the text becomes "aXYZd"
            // and the cursor goes to 1 + 3 = 4. An empty selection makes this a plain insertion.
            c.text.replace(start, end - start, clipboard);
            c.selectionStart = c.selectionEnd = static_cast<int>(start + clipboard.size());
            break;
        case EditCommand::SelectAll:
            record("selectAll " + num(id));
            c.selectionStart = 0;
            c.selectionEnd = static_cast<int>(c.text.size());
            break;
    }
}

void ScriptedToolkit::setFocus(int id) {
    if (!controls.count(id)) return;
    record("setFocus " + num(id));
    // One control has the focus at a time across all windows, so the others lose it here.
    // pressDefaultButton relies on this flag.
    for (auto& [other, c] : controls) c.hasFocus = other == id;
}

// The cursor is the end of the selection, so after SelectAll this is the length of the text.
// Offsets count bytes, a line break being two.
std::size_t ScriptedToolkit::cursorOffset(int id) {
    Control* c = control(id, ControlKind::InputField);
    return c ? static_cast<std::size_t>(c->selectionEnd) : 0;
}

void ScriptedToolkit::setCursorOffset(int id, std::size_t offset) {
    Control* c = control(id, ControlKind::InputField);
    if (!c) return;
    // Records the offset asked for, before it is corrected below.
    record("setCursorOffset " + num(id) + " " + std::to_string(offset));
    // Past the end means the end. In "a\r\nb" an offset of 99 becomes 4, and 2, between CR and LF,
    // becomes 1.
    offset = std::min(offset, c->text.size());
    // Never between CR and LF: the field has one character there.
    if (offset > 0 && offset < c->text.size() && c->text[offset - 1] == '\r' &&
        c->text[offset] == '\n')
        --offset;
    c->selectionStart = c->selectionEnd = static_cast<int>(offset);
}

void ScriptedToolkit::userPlaceCursor(int id, std::size_t offset) { setCursorOffset(id, offset); }

void ScriptedToolkit::setTextMarks(int id, TextSpan word, TextSpan sentence) {
    Control* c = control(id, ControlKind::InputField);
    if (!c) return;
    // Only the word is in the record; the sentence is to be read from markedSentence.
    record("setTextMarks " + num(id) + " " + std::to_string(word.offset) + " " +
           std::to_string(word.length));
    c->markedWord = word;
    c->markedSentence = sentence;
}

void ScriptedToolkit::setSliderRange(int id, int minimum, int maximum) {
    Control* c = control(id, ControlKind::Slider);
    // An inverted range is refused, as std::clamp requires the lower bound not to exceed the
    // upper.
    if (!c || minimum > maximum) return;
    c->sliderMinimum = minimum;
    c->sliderMaximum = maximum;
    // The value follows the range: 8 becomes 5 when the range is set to 0 to 5. No event tells of
    // it.
    c->sliderValue = std::clamp(c->sliderValue, minimum, maximum);
}

int ScriptedToolkit::sliderValue(int id) {
    Control* c = control(id, ControlKind::Slider);
    return c ? c->sliderValue : 0;
}

// A change by the program is silent; only userSlide sends an event.
void ScriptedToolkit::setSliderValue(int id, int value) {
    Control* c = control(id, ControlKind::Slider);
    if (c) c->sliderValue = std::clamp(value, c->sliderMinimum, c->sliderMaximum);
}

void ScriptedToolkit::userSlide(int id, int value) {
    Control* c = control(id, ControlKind::Slider);
    if (!c || !c->enabled) return;
    const int moved = std::clamp(value, c->sliderMinimum, c->sliderMaximum);
    // Compared after clamping: a slider at its maximum of 10 that is pulled to 15 stays at 10 and
    // sends nothing.
    if (moved == c->sliderValue) return;
    c->sliderValue = moved;
    queue({EventKind::Control, c->window, id, {}});
}

// The parameter hides the window() method, hence the direct look into windows. The last button
// given replaces an earlier one.
void ScriptedToolkit::setDefaultButton(int window, int id) {
    if (!windows.count(window) || !control(id, ControlKind::PushButton)) return;
    defaultButtons[window] = id;
}

int ScriptedToolkit::comboCount(int id) {
    Control* c = control(id, ControlKind::DropDownList);
    return c ? static_cast<int>(c->entries.size()) : 0;
}

std::string ScriptedToolkit::comboText(int id, int position) {
    Control* c = control(id, ControlKind::DropDownList);
    if (!c || position < 0 || position >= static_cast<int>(c->entries.size())) return {};
    return c->entries[static_cast<std::size_t>(position)];
}

// Adding at the end leaves the selected index pointing at the same entry, and selects nothing by
// itself.
void ScriptedToolkit::comboAdd(int id, const std::string& text) {
    if (Control* c = control(id, ControlKind::DropDownList)) c->entries.push_back(text);
}

// Takes the list by value and moves the strings out of it, so a long list is not copied a second
// time.
void ScriptedToolkit::comboAddAll(int id, std::vector<std::string> texts) {
    if (Control* c = control(id, ControlKind::DropDownList))
        c->entries.insert(c->entries.end(), std::make_move_iterator(texts.begin()),
                          std::make_move_iterator(texts.end()));
}

void ScriptedToolkit::comboRemove(int id, int position) {
    Control* c = control(id, ControlKind::DropDownList);
    if (!c || position < 0 || position >= static_cast<int>(c->entries.size())) return;
    c->entries.erase(c->entries.begin() + position);
    // The selection stays on the same entry: with 3 selected, removing 1 makes it 2, removing 3
    // makes it -1, and removing 5 leaves it.
    if (c->selected == position)
        c->selected = -1;
    else if (c->selected > position)
        --c->selected;
}

void ScriptedToolkit::comboClear(int id) {
    Control* c = control(id, ControlKind::DropDownList);
    if (!c) return;
    c->entries.clear();
    c->selected = -1;
}

int ScriptedToolkit::comboSelected(int id) {
    Control* c = control(id, ControlKind::DropDownList);
    return c ? c->selected : -1;
}

// A position outside the list clears the selection. Unlike userPick this queues no event.
void ScriptedToolkit::comboSelect(int id, int position) {
    Control* c = control(id, ControlKind::DropDownList);
    if (!c) return;
    c->selected = position >= 0 && position < static_cast<int>(c->entries.size()) ? position : -1;
}

void ScriptedToolkit::setComboDropDownHeight(int id, int height) {
    if (Control* c = control(id, ControlKind::DropDownList)) c->dropDownHeight = height;
}

void ScriptedToolkit::setContextMenuHandler(int id, ContextMenuHandler handler) {
    record("setContextMenuHandler " + num(id));
    if (!controls.count(id)) {
        control(id);
        return;
    }
    // Kept for every kind, as Qt keeps it; only an input field has requests.
    control(id).contextMenuHandler = std::move(handler);
}

bool ScriptedToolkit::createPopupMenu(int menu, const std::vector<MenuItem>& items) {
    record("createPopupMenu " + num(menu));
    // Popup menus and menu bars share their ids.
    if (popupMenus.count(menu) || menuBars.count(menu)) return false;
    popupMenus[menu] = items;
    return true;
}

// Fills menuBars and menuBarWindows together, under the same menu id; the lookups by window depend
// on both having it.
bool ScriptedToolkit::createMenuBar(int id, int menu, const std::vector<MenuTitle>& titles) {
    record("createMenuBar " + num(menu));
    Window* w = window(id);
    if (failMenuBar || !w || popupMenus.count(menu) || menuBars.count(menu)) return false;
    for (const auto& [other, owner] : menuBarWindows)
        if (owner == id) return false;  // one menu bar per window
    menuBars[menu] = titles;
    menuBarWindows[menu] = id;
    // The window keeps its size; the client area below the menu bar shrinks,
    // which a main window reports.
    w->clientSize.height -= menuBarHeightValue;
    if (w->layout.style == WindowStyle::Main) raised.push_back({EventKind::Size, id, 0, {}});
    return true;
}

// Returns at once instead of waiting for a choice. The menu and its place are noted in shownMenus,
// and the next of popupChoices, if there is one, decides what is chosen.
void ScriptedToolkit::showPopupMenu(int menu, int window, Point screenPosition) {
    record("showPopupMenu " + num(menu) + " " + num(window));
    auto popup = popupMenus.find(menu);
    if (popup == popupMenus.end()) return;
    shownMenus.emplace_back(menu, screenPosition);
    // No scripted choice stands for a menu dismissed without choosing.
    if (popupChoices.empty()) return;
    std::string choice = std::move(popupChoices.front());
    // Used up even if no item has that text, so that each menu shown takes one choice and later
    // ones stay in step.
    popupChoices.pop_front();
    for (const MenuItem& item : popup->second)
        if (item.command != 0 && item.text == choice) {
            queue({EventKind::Menu, window, item.command, {}});
            return;
        }
}

void ScriptedToolkit::addShortcut(int id, ShortcutKey key, int command) {
    record("addShortcut " + num(id) + " " + num(command));
    Window* w = window(id);
    if (!w) return;
    w->shortcuts[key] = command;
    w->controlShortcuts.erase(key);  // a key does one thing: the last one given
    // A second list over all windows, holding the last command given for the key; userPress goes
    // by the window's own.
    shortcuts[key] = command;
}

// Changes the item wherever the command occurs, in menu bars and popup menus alike. Command 0 is
// left out because items with it cannot be chosen, and several may share it.
void ScriptedToolkit::setMenuItemText(int command, const std::string& text) {
    record("setMenuItemText " + num(command) + " " + text);
    for (auto& [menu, titles] : menuBars)
        for (MenuTitle& title : titles)
            for (MenuItem& item : title.items)
                if (item.command == command && command != 0) item.text = text;
    for (auto& [menu, items] : popupMenus)
        for (MenuItem& item : items)
            if (item.command == command && command != 0) item.text = text;
}

void ScriptedToolkit::setMenuItemEnabled(int command, bool enabled) {
    record((enabled ? "enableItem " : "disableItem ") + num(command));
    // Kept by command and not by item, so one call greys the command in each menu bar that has it,
    // and it may come before the menu is created.
    menuItems[command].enabled = enabled;
}

void ScriptedToolkit::setMenuItemDescription(int command, const std::string& description) {
    menuItems[command].description = description;
}

// The pointer leads into the stored menu bar: it follows later text changes, but ends when the
// window is closed or a restart clears the menus.
const MenuItem* ScriptedToolkit::menuItem(int window, int command) const {
    for (const auto& [menu, owner] : menuBarWindows) {
        if (owner != window) continue;
        for (const MenuTitle& title : menuBars.at(menu))
            for (const MenuItem& item : title.items)
                if (item.command == command && command != 0) return &item;
    }
    return nullptr;
}

void ScriptedToolkit::addControlShortcut(int id, ShortcutKey key, int control) {
    record("addControlShortcut " + num(id) + " " + num(control));
    Window* w = window(id);
    if (!w) return;
    w->controlShortcuts[key] = control;
    // The counterpart of the erase in addShortcut: without it userPress would find the older menu
    // command first.
    w->shortcuts.erase(key);
    controlShortcuts[key] = control;
}

bool ScriptedToolkit::createStatusBar(int id, int bar) {
    record("createStatusBar " + num(bar));
    if (failStatusBar || !window(id) || statusBars.count(bar) || controls.count(bar)) return false;
    for (const auto& [other, existing] : statusBars)
        if (existing.window == id) return false;  // one status bar per window
    // The subscript creates the bar's entry. It has no fields until setStatusFields, so texts and
    // icons set before that are ignored.
    statusBars[bar].window = id;
    return true;
}

void ScriptedToolkit::setStatusFields(int id, const std::vector<int>& widths) {
    record("setStatusFields " + num(id));
    // New fields start empty.
    if (auto bar = statusBars.find(id); bar != statusBars.end()) {
        // The number of widths is the number of fields; setStatusText and setStatusIcon check
        // their field against it.
        bar->second.widths = widths;
        bar->second.texts.clear();
        bar->second.icons.clear();
    }
}

void ScriptedToolkit::setStatusText(int id, int field, std::string_view text, Announce announce) {
    record("setStatusText " + num(id) + " " + num(field));
    auto bar = statusBars.find(id);
    if (bar == statusBars.end() || field < 0 ||
        field >= static_cast<int>(bar->second.widths.size()))
        return;
    // The entry is made on first use; the text is copied, so the caller's view need not outlive
    // the call.
    bar->second.texts[field].assign(text);
    bar->second.announced[field] = announce;
    bar->second.icons.erase(field);  // a field shows a text or a picture
}

void ScriptedToolkit::setStatusIcon(int id, int field, int imageId) {
    record("setStatusIcon " + num(id) + " " + num(field) + " " + num(imageId));
    auto bar = statusBars.find(id);
    if (bar == statusBars.end() || field < 0 ||
        field >= static_cast<int>(bar->second.widths.size()))
        return;
    bar->second.icons[field] = imageId;
    // The other half of the rule in setStatusText: the picture replaces the text, which is gone
    // and not merely hidden.
    bar->second.texts.erase(field);
}

// The id is looked up when asked, not when set, so a picture added after setStatusIcon counts too.
// Both plain images and icon images do.
bool ScriptedToolkit::statusShowsPicture(int id, int field) const {
    // 0 or an image never added leaves the field empty.
    auto bar = statusBars.find(id);
    if (bar == statusBars.end()) return false;
    auto icon = bar->second.icons.find(field);
    return icon != bar->second.icons.end() &&
           (images.count(icon->second) || iconImages.count(icon->second));
}

void ScriptedToolkit::acceptWindowDrops(int id, DropKind kind) {
    record(std::string("acceptWindowDrops ") + num(id) +
           (kind == DropKind::Files ? " files" : " text"));
    // Kinds add up in a set: a window that takes files and text needs one call for each, and
    // repeating a call changes nothing.
    if (Window* w = window(id)) w->drops.insert(kind);
}

void ScriptedToolkit::acceptControlDrops(int id, DropKind kind) {
    record(std::string("acceptControlDrops ") + num(id) +
           (kind == DropKind::Files ? " files" : " text"));
    // Only the input field is a drop target.
    if (Control* c = control(id, ControlKind::InputField)) c->drops.insert(kind);
}

// Does not wait for anyone: the box is kept in boxes, and onMessageBox, if set, runs in place of
// the time the user would spend on it.
void ScriptedToolkit::messageBox(int owner, const std::string& caption, const std::string& text,
                                 MessageIcon icon) {
    record("messageBox " + caption);
    boxes.push_back({owner, caption, text, icon});
    if (onMessageBox) onMessageBox(boxes.back());
}

// Serves both dialogs. An empty path, as for a cancelled dialog, is returned when no answer is
// left.
std::filesystem::path ScriptedToolkit::fileDialog(bool save, int owner,
                                                  const FileDialogSetup& setup) {
    record(save ? "saveFileDialog" : "openFileDialog");
    fileDialogs.push_back({save, owner, setup});
    // Runs before the answers are looked at, so the hook can still add the one for this dialog.
    if (onFileDialog) onFileDialog(fileDialogs.back());
    if (fileDialogAnswers.empty()) return {};
    std::filesystem::path answer = std::move(fileDialogAnswers.front());
    fileDialogAnswers.pop_front();
    return answer;
}

std::filesystem::path ScriptedToolkit::openFileDialog(int owner, const FileDialogSetup& setup) {
    return fileDialog(false, owner, setup);
}

std::filesystem::path ScriptedToolkit::saveFileDialog(int owner, const FileDialogSetup& setup) {
    return fileDialog(true, owner, setup);
}

bool ScriptedToolkit::serveRequests() {
    record("serveRequests");
    // Until this is true, remoteRequest drops what it is given.
    servingRequests = busAvailable;
    return servingRequests;
}

KeyGrab ScriptedToolkit::grabGlobalKey(const std::string& key) {
    record("grabGlobalKey " + key);
    // A failed attempt also forgets a key grabbed before, and userPressGlobalKey then does
    // nothing.
    grabbedKey = keyGrabAnswer == KeyGrab::Grabbed ? key : std::string();
    return keyGrabAnswer;
}

void ScriptedToolkit::userPressGlobalKey() {
    // Arrives as the same kind of event as a request for the selection, with 0 for the window as
    // it belongs to none.
    if (!grabbedKey.empty())
        queue({EventKind::Remote, 0, static_cast<int>(RemoteRequest::Selection), {}});
}

// Two separate texts: Cut and Copy in editCommand fill the clipboard only, while the selection is
// what the test has set.
std::string ScriptedToolkit::clipboardText(ClipboardKind kind) {
    return kind == ClipboardKind::Selection ? selection : clipboard;
}

// Only recorded; no order of windows is kept.
void ScriptedToolkit::raiseWindow(int id) {
    if (windows.count(id)) record("raiseWindow " + num(id));
}

void ScriptedToolkit::remoteRequest(RemoteRequest request, const std::filesystem::path& file) {
    if (!servingRequests) return;
    Event event{EventKind::Remote, 0, static_cast<int>(request), {}};
    // A file travels as drop data with a single entry, so the program reads it as it would a
    // dropped file.
    if (!file.empty()) event.drop = {DropKind::Files, {}, {file}};
    queue(std::move(event));
}

// May be called from any thread, so it touches only what postMutex_ guards and leaves no record in
// the call list. Whatever kind the caller set is replaced by Posted.
void ScriptedToolkit::postEvent(Event event) {
    event.kind = EventKind::Posted;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        posted.push_back(std::move(event));
        ++postedTotal_;
    }
    // Notified after the lock is released, so a woken waiter does not at once block on it.
    postCondition_.notify_all();
}

// Counts events posted since the start, not those still waiting: after three posts, two of them
// taken, waiting for 3 succeeds at once. False means that the time ran out first.
bool ScriptedToolkit::waitPosted(std::size_t count, int timeoutMs) {
    std::unique_lock<std::mutex> lock(postMutex_);
    return postCondition_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return postedTotal_ >= count; });
}

std::size_t ScriptedToolkit::postedCount() const {
    std::lock_guard<std::mutex> lock(postMutex_);
    return postedTotal_;
}

// Never blocks for an event: with nothing left it returns a Close for window 0, so that a
// program's event loop can end when the script does.
Event ScriptedToolkit::waitEvent() {
    ++eventsTaken;
    {
        std::unique_lock<std::mutex> lock(postMutex_);
        // Raised events come before posted ones, and posted ones before the script. The check and
        // the removal are under one lock.
        if (raised.empty() && !posted.empty()) {
            Event event = std::move(posted.front());
            posted.pop_front();
            // Released before the hook runs: it may call postEvent, which takes the same mutex and
            // would otherwise deadlock.
            lock.unlock();
            if (beforeEvent) beforeEvent(event);
            record("event");
            return event;
        }
    }
    std::deque<Event>& from = raised.empty() ? script : raised;
    if (from.empty()) {
        record("script exhausted");
        return {EventKind::Close, 0, 0, {}};
    }
    Event event = std::move(from.front());
    // Taken off the queue before the hook runs, so the hook can add events without disturbing this
    // one.
    from.pop_front();
    if (beforeEvent) beforeEvent(event);
    // Recorded after the hook, so calls made in it stand before this "event" in the list and the
    // program's answer to the event after it.
    record("event");
    return event;
}

}  // namespace vk::toolkit
