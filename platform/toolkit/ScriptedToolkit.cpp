#include "platform/toolkit/ScriptedToolkit.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace vk::toolkit {

namespace {
std::string num(int value) { return std::to_string(value); }
}  // namespace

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
    return missing_;
}

void ScriptedToolkit::resizeWindow(int window, Size clientBelowMenu) {
    windows.at(window).clientSize = clientBelowMenu;
    queue({EventKind::Size, window, 0, {}});
}

std::intptr_t ScriptedToolkit::sendContextMenu(int id) {
    auto& c = control(id);
    return c.handler ? c.handler(c.window, Message::ContextMenu, 0, 0) : 0;
}

bool ScriptedToolkit::hasCall(const std::string& call) const {
    return callIndex(call) != std::string::npos;
}

std::size_t ScriptedToolkit::callIndex(const std::string& call) const {
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? std::string::npos : static_cast<std::size_t>(it - calls.begin());
}

bool ScriptedToolkit::init() {
    record("init");
    return !failInit;
}

void ScriptedToolkit::release() {
    record("release");
    released = true;
}

bool ScriptedToolkit::addImage(int id, const image::RgbImage& picture) {
    record("addImage " + num(id));
    images[id] = picture;
    return true;
}

bool ScriptedToolkit::addIconImage(int id, std::span<const std::uint8_t> icoData) {
    record("addIconImage " + num(id));
    iconImages[id] = icoData.size();
    return !icoData.empty();
}

bool ScriptedToolkit::openWindow(const WindowSpec& layout) {
    record("openWindow " + num(layout.id));
    if (failOpenWindow) return false;
    windows[layout.id] = Window{layout, layout.clientSize, {}, false, {}};
    return true;
}

void ScriptedToolkit::closeWindow(int window) {
    record("closeWindow " + num(window));
    windows.erase(window);
    std::erase_if(controls, [window](const auto& entry) { return entry.second.window == window; });
}

void ScriptedToolkit::setWindowIcon(int window, std::span<const std::uint8_t> icoData) {
    record("setWindowIcon " + num(window));
    windows.at(window).hasIcon = !icoData.empty();
}

Size ScriptedToolkit::clientSize(int window) { return windows.at(window).clientSize; }

void ScriptedToolkit::setMinimumClientSize(int window, Size size) {
    record("setMinimumClientSize " + num(window));
    windows.at(window).minimumClientSize = size;
}

bool ScriptedToolkit::createControl(int window, const ControlSpec& layout) {
    record("createControl " + num(layout.id));
    Control c;
    c.window = window;
    c.layout = layout;
    c.rect = layout.rect;
    c.text = layout.text;
    controls[layout.id] = c;
    return true;
}

Rect ScriptedToolkit::geometry(int id) {
    if (auto bar = statusBars.find(id); bar != statusBars.end()) {
        Size client = windows.at(bar->second.window).clientSize;
        return {0, client.height - statusBarHeightValue, client.width, statusBarHeightValue};
    }
    return control(id).rect;
}

void ScriptedToolkit::setGeometry(int id, Rect rect) { control(id).rect = rect; }

std::string ScriptedToolkit::text(int id) { return control(id).text; }

void ScriptedToolkit::setText(int id, const std::string& text) {
    auto& c = control(id);
    c.text = text;
    c.selectionStart = c.selectionEnd = static_cast<int>(text.size());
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
    control(id).accessibleName = name;
    control(id).accessibleDescription = description;
}

void ScriptedToolkit::setImage(int id, int imageId) { control(id).image = imageId; }

void ScriptedToolkit::editCommand(int id, EditCommand command) {
    auto& c = control(id);
    auto start = static_cast<std::size_t>(std::min(c.selectionStart, c.selectionEnd));
    auto end = static_cast<std::size_t>(std::max(c.selectionStart, c.selectionEnd));
    switch (command) {
        case EditCommand::Cut:
            record("cut " + num(id));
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

int ScriptedToolkit::comboCount(int id) { return static_cast<int>(control(id).entries.size()); }

std::string ScriptedToolkit::comboText(int id, int position) {
    auto& entries = control(id).entries;
    if (position < 0 || position >= static_cast<int>(entries.size())) return {};
    return entries[static_cast<std::size_t>(position)];
}

void ScriptedToolkit::comboAdd(int id, const std::string& text) {
    control(id).entries.push_back(text);
}

void ScriptedToolkit::comboRemove(int id, int position) {
    auto& c = control(id);
    if (position < 0 || position >= static_cast<int>(c.entries.size())) return;
    c.entries.erase(c.entries.begin() + position);
    if (c.selected == position)
        c.selected = -1;
    else if (c.selected > position)
        --c.selected;
}

void ScriptedToolkit::comboClear(int id) {
    control(id).entries.clear();
    control(id).selected = -1;
}

int ScriptedToolkit::comboSelected(int id) { return control(id).selected; }

void ScriptedToolkit::comboSelect(int id, int position) {
    auto& c = control(id);
    c.selected = position >= 0 && position < static_cast<int>(c.entries.size()) ? position : -1;
}

void ScriptedToolkit::setComboDropDownHeight(int id, int height) {
    control(id).dropDownHeight = height;
}

MessageHandler ScriptedToolkit::replaceMessageHandler(int id, MessageHandler handler) {
    record("replaceMessageHandler " + num(id));
    auto& c = control(id);
    if (!c.handler) {
        // The control's own handling: records what reached it.
        c.handler = [this, id](int, Message message, std::intptr_t,
                               std::intptr_t) -> std::intptr_t {
            record(std::string("ownHandler ") + num(id) +
                   (message == Message::ContextMenu ? " contextMenu" : " other"));
            return 0;
        };
    }
    return std::exchange(c.handler, std::move(handler));
}

bool ScriptedToolkit::createPopupMenu(int menu, const std::vector<MenuItem>& items) {
    record("createPopupMenu " + num(menu));
    popupMenus[menu] = items;
    return true;
}

bool ScriptedToolkit::createMenuBar(int window, int menu, const std::vector<MenuTitle>& titles) {
    record("createMenuBar " + num(menu));
    if (failMenuBar) return false;
    menuBars[menu] = titles;
    windows.at(window).clientSize.height -= menuBarHeightValue;
    return true;
}

void ScriptedToolkit::showPopupMenu(int menu, int window, Point screenPosition) {
    record("showPopupMenu " + num(menu) + " " + num(window));
    shownMenus.emplace_back(menu, screenPosition);
}

void ScriptedToolkit::addShortcut(int window, ShortcutKey key, int command) {
    record("addShortcut " + num(window) + " " + num(command));
    shortcuts[key] = command;
}

bool ScriptedToolkit::createStatusBar(int window, int id) {
    record("createStatusBar " + num(id));
    if (failStatusBar) return false;
    statusBars[id] = StatusBar{window, {}, {}, {}};
    return true;
}

void ScriptedToolkit::setStatusFields(int id, const std::vector<int>& widths) {
    record("setStatusFields " + num(id));
    if (auto bar = statusBars.find(id); bar != statusBars.end()) bar->second.widths = widths;
}

void ScriptedToolkit::setStatusText(int id, int field, const std::string& text) {
    record("setStatusText " + num(id) + " " + num(field));
    if (auto bar = statusBars.find(id); bar != statusBars.end()) bar->second.texts[field] = text;
}

void ScriptedToolkit::setStatusIcon(int id, int field, int imageId) {
    record("setStatusIcon " + num(id) + " " + num(field) + " " + num(imageId));
    if (auto bar = statusBars.find(id); bar != statusBars.end()) bar->second.icons[field] = imageId;
}

void ScriptedToolkit::acceptWindowDrops(int window, DropKind kind) {
    record(std::string("acceptWindowDrops ") + num(window) +
           (kind == DropKind::Files ? " files" : " text"));
    windows.at(window).drops.insert(kind);
}

void ScriptedToolkit::acceptControlDrops(int id, DropKind kind) {
    record(std::string("acceptControlDrops ") + num(id) +
           (kind == DropKind::Files ? " files" : " text"));
    control(id).drops.insert(kind);
}

void ScriptedToolkit::messageBox(int owner, const std::string& caption, const std::string& text,
                                 MessageIcon icon) {
    record("messageBox " + caption);
    boxes.push_back({owner, caption, text, icon});
    if (onMessageBox) onMessageBox(boxes.back());
}

std::filesystem::path ScriptedToolkit::fileDialog(bool save, int owner,
                                                  const FileDialogSpec& spec) {
    record(save ? "saveFileDialog" : "openFileDialog");
    fileDialogs.push_back({save, owner, spec});
    if (onFileDialog) onFileDialog(fileDialogs.back());
    if (fileDialogAnswers.empty()) return {};
    std::filesystem::path answer = std::move(fileDialogAnswers.front());
    fileDialogAnswers.pop_front();
    return answer;
}

std::filesystem::path ScriptedToolkit::openFileDialog(int owner, const FileDialogSpec& spec) {
    return fileDialog(false, owner, spec);
}

std::filesystem::path ScriptedToolkit::saveFileDialog(int owner, const FileDialogSpec& spec) {
    return fileDialog(true, owner, spec);
}

Event ScriptedToolkit::waitEvent() {
    ++eventsTaken;
    if (script.empty()) {
        record("script exhausted");
        return {EventKind::Close, 0, 0, {}};
    }
    Event event = std::move(script.front());
    script.pop_front();
    if (beforeEvent) beforeEvent(event);
    record("event");
    return event;
}

}  // namespace vk::toolkit
