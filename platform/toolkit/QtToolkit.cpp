/*
 * Runs windows, controls, pictures, dialogs and the clipboard through Qt for a program that knows
 * them by integer ids. init() has to succeed first; the maps in Impl then lead from an id to its
 * widget, and a call with an unknown id, or a control of the wrong kind, does nothing or returns
 * an empty value. Widget signals are turned into Event values and put in Impl's queue, which the
 * program empties one at a time with waitEvent(). Text crosses this border as Windows-1252 bytes
 * on the program's side and as QString on Qt's.
 */
#include "platform/toolkit/QtToolkit.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QLayout>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "platform/toolkit/QtAccessible.h"
#include "platform/toolkit/QtDisplayCheck.h"
#include "platform/toolkit/QtFileDialog.h"
#include "platform/toolkit/QtGlobalKey.h"
#include "platform/toolkit/QtRemote.h"
#include "platform/toolkit/QtToolkitImpl.h"
#include "platform/toolkit/QtWin1252Text.h"
#include "platform/toolkit/QtWindowHints.h"

namespace vk::toolkit {
namespace {

using qt::fromWin1252;
using qt::fromWin1252Lines;

}  // namespace

// No Qt application exists yet; init() starts it with the arguments held in Impl.
QtToolkit::QtToolkit(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {}

// release() may have been called by the program already. The second time app is null and the event
// filter is left alone.
QtToolkit::~QtToolkit() { release(); }

// Calling it again while the application is there changes nothing and returns true. After a failed
// start app stays null, and the calls that test it go on refusing.
bool QtToolkit::init() {
    if (!impl_->app) {
        impl_->app = qt::startApplication(impl_->argc, impl_->argv);
        if (!impl_->app) return false;
        // Otherwise Qt would quit the application when the last window closes, though the program
        // may still want to wait for events or open another window.
        impl_->app->setQuitOnLastWindowClosed(false);
        // Installed on the application, the filter sees the events of all its objects before they
        // do. release() takes it off again.
        impl_->app->installEventFilter(&impl_->keys);
        // The name of the desktop entry: the window's app id (Wayland) and the
        // key to its icon and name in the desktop's lists.
        QGuiApplication::setDesktopFileName(QStringLiteral(VOKARION_APP_ID));
        qt::installAccessibility();
    }
    return true;
}

// The filter is removed while app still points to the application. From then on the calls that
// test app refuse, until init() has run again.
void QtToolkit::release() {
    impl_->releaseAll();
    if (impl_->app) impl_->app->removeEventFilter(&impl_->keys);
    impl_->app = nullptr;
}

// --- Images

bool QtToolkit::addImage(int id, const image::RgbImage& picture) {
    // A QPixmap needs a running GUI application, so pictures can be added only after init().
    if (!impl_->app) return false;
    QPixmap pixmap = qt::pixmapOf(picture);
    if (pixmap.isNull()) return false;
    // An id that is already taken gets the new picture.
    impl_->images[id] = {pixmap, {}, {}};
    return true;
}

// A sharper version of a picture that addImage() or addIconImage() has stored already. Both sides
// must be exactly twice as long: 24 by 24 takes 48 by 48 and nothing else.
bool QtToolkit::addDoubleSizeImage(int id, const image::RgbImage& picture) {
    auto it = impl_->images.find(id);
    if (!impl_->app || it == impl_->images.end() ||
        picture.width != 2 * it->second.pixmap.width() ||
        picture.height != 2 * it->second.pixmap.height())
        return false;
    QPixmap sharp = qt::pixmapOf(picture);
    if (sharp.isNull()) return false;
    // Makes Qt treat the 48 pixels as 24 units, so both versions take the same room on screen.
    sharp.setDevicePixelRatio(2);
    impl_->doubleSize[id] = sharp;
    return true;
}

bool QtToolkit::addIconImage(int id, std::span<const std::uint8_t> icoData) {
    if (!impl_->app) return false;
    qt::Picture icon = qt::iconPicture(icoData);
    // Data without a usable frame is refused before the map is touched, so a picture already under
    // this id stays.
    if (icon.frames.empty()) return false;
    impl_->images[id] = std::move(icon);
    return true;
}

// --- Windows

bool QtToolkit::openWindow(const WindowSetup& layout) {
    // An id in use is refused, not replaced; closeWindow() frees it.
    if (!impl_->app || impl_->window(layout.id)) return false;
    // With an unknown owner the window simply has none. Otherwise the owner becomes the Qt parent,
    // which closeWindow() uses to find owned windows.
    QWidget* owner = nullptr;
    if (Impl::Window* o = impl_->window(layout.owner)) owner = o->top;
    auto* top = new qt::TopWindow(owner);
    // The customize hint turns off Qt's default decorations, so a dialog gets only what is listed:
    // a title, a system menu and a close button. Flags are set before show(), because changing
    // them later hides the window.
    if (layout.style == WindowStyle::Dialog)
        top->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    else
        top->setWindowFlags(Qt::Window);
    top->setWindowTitle(fromWin1252(layout.title));
    auto* client = new qt::ClientArea;
    top->setCentralWidget(client);
    QSize size(layout.clientSize.width, layout.clientSize.height);
    if (layout.style == WindowStyle::Dialog)
        top->setFixedSize(size);
    else
        top->resize(size);
    int id = layout.id;
    // The handlers below capture the bare pointer. impl is also the context object of their
    // connections, so Qt cuts these when it is destroyed.
    Impl* impl = impl_.get();
    // A request to close only becomes an event; the window goes when the program calls
    // closeWindow().
    QObject::connect(top, &qt::TopWindow::closeRequested, impl, [impl, id] {
        impl->post({EventKind::Close, id, 0, {}});
    });
    QObject::connect(top, &qt::TopWindow::dropped, impl, [impl, id](const DropData& data) {
        impl->post({EventKind::WindowDrop, id, 0, data});
    });
    impl_->windows[id] = {layout.style, top, client, nullptr, {}, {}};
    // A first placing by the client size alone; it is done again below if the frame turns out to
    // add to it.
    top->centreOnScreen(size);
    top->show();
    if (layout.style == WindowStyle::Dialog) qt::offerMoveAndCloseOnly(top);
    // The frame is known once shown (where the platform tells it at once).
    if (top->frameGeometry().size() != top->size()) top->centreOnScreen(size);
    // Size events from here on: opening at the given size is none.
    if (layout.style == WindowStyle::Main) {
        // The guard turns null when the window is destroyed, so a late resize of the client area
        // cannot reach a dead window. Minimizing is not reported as a new size. Dialogs have a
        // fixed size and post no Size events.
        QPointer<qt::TopWindow> guard(top);
        QObject::connect(client, &qt::ClientArea::resized, impl, [impl, id, guard] {
            if (guard && !(guard->windowState() & Qt::WindowMinimized))
                impl->post({EventKind::Size, id, 0, {}});
        });
    }
    top->raise();
    top->activateWindow();
    return true;
}

// Closes the windows it owns first, each through this same method, so that their controls and ids
// are cleared in the same way at any depth.
void QtToolkit::closeWindow(int window) {
    Impl::Window* w = impl_->window(window);
    if (!w) return;
    // Owned windows go along with their owner (Qt deletes them as its
    // children); their ids are forgotten too, so that they can be used again.
    std::vector<int> owned;
    // The ids are collected before closing, because each closeWindow() erases from the map this
    // loop walks.
    for (auto& [id, other] : impl_->windows)
        if (id != window && other.top && other.top->parentWidget() == w->top) owned.push_back(id);
    for (int id : owned) closeWindow(id);
    // Looked up again, since the calls above have erased entries from the map that w points into.
    w = impl_->window(window);
    // The owner and the active state must be read now; after the delete there is no window left to
    // ask.
    QPointer<QWidget> owner = w->top->parentWidget();
    bool wasActive = w->top->isActiveWindow();
    // Controls, status bars and menu bars are forgotten while w can still be compared with them,
    // so that no id is left leading to a deleted widget.
    std::erase_if(impl_->controls, [&](const auto& c) { return c.second.window == window; });
    std::erase_if(impl_->statusBars, [&](const auto& s) { return s.second.window == window; });
    std::erase_if(impl_->menuBars, [&](const auto& m) { return m.second == w->menuBar; });
    // Qt deletes the client area and the controls in it along with the window.
    delete w->top.data();
    impl_->windows.erase(window);
    // Only a window that was active hands the focus back; closing one in the background must not
    // bring its owner forward.
    if (owner && wasActive) owner->activateWindow();
}

void QtToolkit::setWindowIcon(int window, std::span<const std::uint8_t> icoData) {
    Impl::Window* w = impl_->window(window);
    if (!w) return;
    // Data that yields no icon leaves the present one in place.
    if (QIcon icon = qt::windowIcon(icoData); !icon.isNull()) w->top->setWindowIcon(icon);
}

Size QtToolkit::clientSize(int window) {
    Impl::Window* w = impl_->window(window);
    if (!w) return {};
    // Qt puts off layout work until events are handled. Activating the layout does it now, so the
    // size is right straight after a change.
    if (w->top->layout()) w->top->layout()->activate();
    return {w->client->width(), w->client->height()};
}

void QtToolkit::setMinimumClientSize(int window, Size size) {
    Impl::Window* w = impl_->window(window);
    if (!w) return;
    if (w->top->layout()) w->top->layout()->activate();
    int above = w->client->y();  // the menu bar, when there is one
    // Qt's minimum is for the whole window, the caller's for the client area. 300 of client height
    // below a 22 high menu bar makes 322. The bar is measured at the time of the call.
    w->top->setMinimumSize(size.width, size.height + above);
}

// Takes the height of the first menu bar found in a window. Without one it gives the height of a
// plain bar, or 0 before init().
int QtToolkit::menuBarHeight() {
    for (auto& [id, w] : impl_->windows) {
        if (!w.top || !w.menuBar) continue;
        if (w.top->layout()) w.top->layout()->activate();
        return w.menuBar->height();
    }
    return impl_->app ? qt::plainMenuBarHeight() : 0;
}

// --- Controls

bool QtToolkit::createControl(int window, const ControlSetup& layout) {
    Impl::Window* w = impl_->window(window);
    // Controls and status bars share one range of ids, so that geometry() and setAccessibleText()
    // can accept either.
    if (!w || impl_->controls.count(layout.id) || impl_->statusBars.count(layout.id)) return false;
    Impl* impl = impl_.get();
    int id = layout.id;
    // The common handler: it says only which control acted. The program reads the new state with
    // text(), comboSelected() or sliderValue().
    auto raise = [impl, window, id] { impl->post({EventKind::Control, window, id, {}}); };
    QWidget* widget = nullptr;
    switch (layout.kind) {
        case ControlKind::InputField: {
            auto* field = new qt::InputField(w->client);
            // An input field posts no event for typing here, only for drops; a request for a
            // context menu goes to the handler kept for the control.
            QObject::connect(field, &qt::InputField::contextMenuRequested, impl,
                             [impl, id](QPoint at, bool fromKeyboard) {
                                 impl->contextMenu(id, at, fromKeyboard);
                             });
            QObject::connect(field, &qt::InputField::dropped, impl,
                             [impl, window, id](const DropData& data) {
                                 impl->post({EventKind::ControlDrop, window, id, data});
                             });
            widget = field;
            break;
        }
        case ControlKind::DropDownList: {
            auto* list = new qt::DropDownList(w->client);
            list->setFixedHeight(layout.rect.height);
            QObject::connect(list, &qt::DropDownList::activity, impl, raise);
            // Qt emits activated only for a choice the user makes, so comboSelect() does not come
            // back as an event.
            QObject::connect(list, &QComboBox::activated, impl, raise);
            widget = list;
            break;
        }
        case ControlKind::ImageButton: {
            auto* button = new qt::ImageButton(w->client);
            QObject::connect(button, &QPushButton::clicked, button, raise);
            widget = button;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(w->client);
            // Text that looks like markup is shown as it stands; by default a QLabel would guess
            // the format.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            label->setWordWrap(true);
            label->setText(fromWin1252Lines(layout.text));
            // The label shows no menu of its own and does not pass the request on to its parent
            // either.
            label->setContextMenuPolicy(Qt::PreventContextMenu);
            widget = label;
            break;
        }
        case ControlKind::LinkLabel: {
            auto* link = new qt::LinkLabel(w->client);
            link->setText(fromWin1252(layout.text));
            QObject::connect(link, &qt::LinkLabel::clicked, impl, raise);
            widget = link;
            break;
        }
        case ControlKind::PushButton: {
            auto* button = new QPushButton(fromWin1252(layout.text), w->client);
            // Which button is the default is decided by setDefaultButton(), not by Qt as the focus
            // moves.
            button->setAutoDefault(false);
            button->setContextMenuPolicy(Qt::PreventContextMenu);
            QObject::connect(button, &QPushButton::clicked, button, raise);
            widget = button;
            break;
        }
        case ControlKind::Slider: {
            auto* slider = new QSlider(Qt::Horizontal, w->client);
            // Focus by click as well as by Tab, whatever the style would choose.
            slider->setFocusPolicy(Qt::StrongFocus);
            // Holds until setSliderRange() sets the program's own range.
            slider->setRange(0, 99);
            slider->setPageStep(10);
            // The program's own setSliderValue blocks the signal: only the user's moves raise.
            QObject::connect(slider, &QSlider::valueChanged, impl, raise);
            widget = slider;
            break;
        }
    }
    widget->setGeometry(layout.rect.x, layout.rect.y, layout.rect.width, layout.rect.height);
    // A child added to a window that is already visible stays hidden until it is shown.
    widget->show();
    impl_->controls[id] = {window, layout.kind, widget, {}, {}};
    return true;
}

Rect QtToolkit::geometry(int control) {
    // Stays an empty rectangle, with all four values 0, when the id is unknown.
    QRect r;
    if (Impl::Control* c = impl_->control(control))
        r = c->widget->geometry();
    else if (QWidget* bar = statusBarWidget(control))
        r = bar->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void QtToolkit::setGeometry(int control, Rect rect) {
    Impl::Control* c = impl_->control(control);
    if (!c) return;
    // createControl() fixed the height of the list. Without a new fixed height, a list made 24
    // high would stay at 24 when 30 is asked for.
    if (c->kind == ControlKind::DropDownList) c->widget->setFixedHeight(rect.height);
    c->widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
}

// Returns a reference, not a copy. For most kinds it refers to the control's own read buffer,
// which the next text() on that control overwrites and which goes when its window is closed. Copy
// the string to keep it.
const std::string& QtToolkit::text(int control) {
    static const std::string none;
    Impl::Control* c = impl_->control(control);
    if (!c) return none;
    switch (c->kind) {
        case ControlKind::InputField:
            // Converted once per change of the text, not on every read.
            return qt::Win1252Text::of(static_cast<qt::InputField*>(c->widget.data())->document())
                .text();
        case ControlKind::DropDownList: {
            auto* list = static_cast<qt::DropDownList*>(c->widget.data());
            const int current = list->currentIndex();
            // Nothing selected is index -1 in Qt and reads as an empty text.
            if (current < 0 || current >= list->entries().size()) return c->read = {};
            return c->read = list->entries().at(current);
        }
        case ControlKind::Label:
        case ControlKind::LinkLabel:
            return c->read = qt::toWin1252Lines(static_cast<QLabel*>(c->widget.data())->text());
        case ControlKind::ImageButton:
        case ControlKind::PushButton:
            return c->read = qt::toWin1252(static_cast<QPushButton*>(c->widget.data())->text());
        case ControlKind::Slider: return none;
    }
    return none;
}

void QtToolkit::setText(int control, const std::string& text) {
    Impl::Control* c = impl_->control(control);
    if (!c) return;
    switch (c->kind) {
        case ControlKind::InputField:
            // Replaces the whole content; positions from cursorOffset() taken before this belong
            // to the old text.
            static_cast<qt::InputField*>(c->widget.data())->replaceAll(fromWin1252Lines(text));
            break;
        case ControlKind::Label:
            static_cast<QLabel*>(c->widget.data())->setText(fromWin1252Lines(text));
            break;
        case ControlKind::LinkLabel:
            static_cast<QLabel*>(c->widget.data())->setText(fromWin1252(text));
            break;
        case ControlKind::PushButton:
            static_cast<QPushButton*>(c->widget.data())->setText(fromWin1252(text));
            break;
        case ControlKind::DropDownList:  // a drop-down list has no text of its own
        case ControlKind::ImageButton:
        case ControlKind::Slider: break;
    }
}

void QtToolkit::setEnabled(int control, bool enabled) {
    if (Impl::Control* c = impl_->control(control)) c->widget->setEnabled(enabled);
}

bool QtToolkit::isEnabled(int control) {
    Impl::Control* c = impl_->control(control);
    // Qt also counts a control as disabled when a parent is, so false need not come from
    // setEnabled(). An unknown id is false as well.
    return c && c->widget->isEnabled();
}

void QtToolkit::setTooltip(int control, const std::string& tooltip) {
    if (Impl::Control* c = impl_->control(control))
        c->widget->setToolTip(fromWin1252Lines(tooltip));
}

void QtToolkit::setAccessibleText(int control, const std::string& name,
                                  const std::string& description) {
    // The id may name a control or a status bar; as the two never share an id, the order of the
    // tries does not matter.
    QWidget* widget = controlWidget(control);
    if (!widget) widget = statusBarWidget(control);
    if (widget)
        qt::setAccessibleText(widget, fromWin1252Lines(name), fromWin1252Lines(description));
}

// The name is only stored. setStatusIcon() reads it when it places the picture, so an icon already
// showing keeps the name it had.
void QtToolkit::setImageAccessibleName(int imageId, const std::string& name) {
    impl_->imageNames[imageId] = fromWin1252Lines(name);
}

void QtToolkit::setImage(int control, int imageId) {
    auto* button = impl_->widget<qt::ImageButton>(control, ControlKind::ImageButton);
    if (!button) return;
    auto it = impl_->images.find(imageId);
    auto sharp = impl_->doubleSize.find(imageId);
    // An unknown picture id clears the button. The double-size version is optional; without it the
    // button gets an empty pixmap for that part.
    button->setPixmaps(it == impl_->images.end() ? QPixmap() : it->second.pixmap,
                       sharp == impl_->doubleSize.end() ? QPixmap() : sharp->second);
}

void QtToolkit::editCommand(int control, EditCommand command) {
    auto* field = impl_->widget<qt::InputField>(control, ControlKind::InputField);
    if (!field) return;
    switch (command) {
        case EditCommand::Cut: field->cut(); break;
        case EditCommand::Copy: field->copy(); break;
        case EditCommand::Paste: field->paste(); break;
        case EditCommand::SelectAll: field->selectAll(); break;
    }
}

void QtToolkit::setFocus(int control) {
    Impl::Control* c = impl_->control(control);
    if (!c) return;
    QWidget* top = c->widget->window();
    // The window is brought forward first: in an inactive window the focus takes effect only once
    // that window becomes active.
    top->raise();
    top->activateWindow();
    c->widget->setFocus(Qt::OtherFocusReason);
}

// --- The input field's cursor and marks, in bytes of text()

std::size_t QtToolkit::cursorOffset(int control) {
    auto* field = impl_->widget<qt::InputField>(control, ControlKind::InputField);
    if (!field) return 0;
    // Qt counts UTF-16 units, the program bytes of text(). The same Win1252Text that supplies
    // text() converts between them, so offsets match the string the program has read.
    return qt::Win1252Text::of(field->document()).byteOf(field->cursorPosition());
}

void QtToolkit::setCursorOffset(int control, std::size_t offset) {
    auto* field = impl_->widget<qt::InputField>(control, ControlKind::InputField);
    if (!field) return;
    field->setCursorPosition(qt::Win1252Text::of(field->document()).positionOf(offset));
}

void QtToolkit::setTextMarks(int control, TextSpan word, TextSpan sentence) {
    auto* field = impl_->widget<qt::InputField>(control, ControlKind::InputField);
    if (!field) return;
    const qt::Win1252Text& bytes = qt::Win1252Text::of(field->document());
    // Turns a span of bytes into positions from start to end. Offset 5 with length 3 runs from
    // positionOf(5) to positionAfter(8). Length 0 becomes {0, 0}, an empty mark, and the max keeps
    // the end from falling before the start.
    auto span = [&](TextSpan s) -> std::pair<qsizetype, qsizetype> {
        if (s.length == 0) return {0, 0};
        const qsizetype from = bytes.positionOf(s.offset);
        return {from, std::max(from, bytes.positionAfter(s.offset + s.length))};
    };
    field->setMarks(span(word), span(sentence));
}

// --- Sliders. The program's own changes raise no event.

void QtToolkit::setSliderRange(int control, int minimum, int maximum) {
    auto* slider = impl_->widget<QSlider>(control, ControlKind::Slider);
    if (!slider || minimum > maximum) return;
    // A narrower range can move the value, as from 80 to 50 when the maximum drops to 50, and Qt
    // would report that like a move by the user.
    QSignalBlocker quiet(slider);
    slider->setRange(minimum, maximum);
    // Page Up and Down move a tenth of the range.
    slider->setPageStep(std::max(1, (maximum - minimum) / 10));
    // One step for an arrow key. The page step above is 9 for a range of 0 to 99; for 0 to 5 the
    // division gives 0 and is raised to 1.
    slider->setSingleStep(1);
}

int QtToolkit::sliderValue(int control) {
    auto* slider = impl_->widget<QSlider>(control, ControlKind::Slider);
    return slider ? slider->value() : 0;
}

void QtToolkit::setSliderValue(int control, int value) {
    auto* slider = impl_->widget<QSlider>(control, ControlKind::Slider);
    if (!slider) return;
    QSignalBlocker quiet(slider);
    // Qt brings a value outside the range to the nearer end, so sliderValue() can differ from what
    // was passed.
    slider->setValue(value);
}

void QtToolkit::setDefaultButton(int window, int control) {
    Impl::Window* w = impl_->window(window);
    auto* button = impl_->widget<QPushButton>(control, ControlKind::PushButton);
    // A button of another window is refused, so that a window's default lies within that window.
    if (!w || !button || button->window() != w->top) return;
    // Goes through all push buttons in the window, at any depth, so that at most one is marked as
    // the default.
    for (QPushButton* other : w->top->findChildren<QPushButton*>())
        if (other != button) other->setDefault(false);
    button->setDefault(true);
    w->top->defaultButton = button;
}

// --- Drop-down lists. The list keeps the program's exact texts (ListEntries)
// and shows each on one line.

int QtToolkit::comboCount(int control) {
    auto* list = impl_->widget<qt::DropDownList>(control, ControlKind::DropDownList);
    return list ? list->entries().size() : 0;
}

std::string QtToolkit::comboText(int control, int position) {
    auto* list = impl_->widget<qt::DropDownList>(control, ControlKind::DropDownList);
    // A position outside the list gives an empty string, which cannot be told from an empty entry;
    // compare with comboCount() when that matters.
    if (!list || position < 0 || position >= list->entries().size()) return {};
    return list->entries().at(position);
}

// A list of one, so that the rules on signals and selection stand in one place.
void QtToolkit::comboAdd(int control, const std::string& text) { comboAddAll(control, {text}); }

void QtToolkit::comboAddAll(int control, std::vector<std::string> texts) {
    auto* list = impl_->widget<qt::DropDownList>(control, ControlKind::DropDownList);
    if (!list || texts.empty()) return;
    QSignalBlocker quiet(list);
    // Asked before the entries go in; afterwards the list is no longer empty and Qt may have
    // selected already.
    bool wasEmpty = list->count() == 0;
    list->entries().append(std::move(texts));
    // Qt selects the first entry of an empty list by itself; selecting is the program's.
    if (wasEmpty) list->setCurrentIndex(-1);
}

void QtToolkit::comboRemove(int control, int position) {
    auto* list = impl_->widget<qt::DropDownList>(control, ControlKind::DropDownList);
    if (!list || position < 0 || position >= list->count()) return;
    QSignalBlocker quiet(list);
    // Must be read before the removal, because Qt moves the current index during it.
    bool selected = list->currentIndex() == position;
    list->entries().remove(position);
    // As in a Windows list: the removed selection leaves none, Qt would pick a neighbour.
    if (selected) list->setCurrentIndex(-1);
}

void QtToolkit::comboClear(int control) {
    auto* list = impl_->widget<qt::DropDownList>(control, ControlKind::DropDownList);
    if (!list) return;
    QSignalBlocker quiet(list);
    list->entries().clear();
}

int QtToolkit::comboSelected(int control) {
    auto* list = impl_->widget<QComboBox>(control, ControlKind::DropDownList);
    // -1 stands both for no selection and for an unknown control.
    return list ? list->currentIndex() : -1;
}

void QtToolkit::comboSelect(int control, int position) {
    auto* list = impl_->widget<QComboBox>(control, ControlKind::DropDownList);
    if (!list) return;
    QSignalBlocker quiet(list);
    // A position outside the list clears the selection instead of being ignored; -1 is the usual
    // way to ask for that.
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

void QtToolkit::setComboDropDownHeight(int control, int height) {
    if (auto* list = impl_->widget<qt::DropDownList>(control, ControlKind::DropDownList))
        list->setPopupHeight(height);
}

void QtToolkit::setContextMenuHandler(int control, ContextMenuHandler handler) {
    // The handler is stored in the control's entry, so it goes when closeWindow() erases that
    // entry.
    if (Impl::Control* c = impl_->control(control)) c->contextMenu = std::move(handler);
}

// --- Status bar

bool QtToolkit::createStatusBar(int window, int id) {
    Impl::Window* w = impl_->window(window);
    // One status bar to a window, and an id that neither a control nor another bar has.
    if (!w || w->client->statusBar() || impl_->statusBars.count(id) || impl_->controls.count(id))
        return false;
    auto* bar = new qt::StatusBar(w->client);
    bar->show();
    w->client->setStatusBar(bar);
    // The bar has no fields yet; texts and icons find a place only after setStatusFields().
    impl_->statusBars[id] = {window, bar, {}};
    return true;
}

void QtToolkit::setStatusFields(int id, const std::vector<int>& widths) {
    auto it = impl_->statusBars.find(id);
    if (it == impl_->statusBars.end() || !it->second.bar) return;
    Impl::StatusBar& status = it->second;
    auto* bar = static_cast<qt::StatusBar*>(status.bar.data());
    bar->setFields(widths);
    // setFields() changes the bar's fields, so the list kept for lookups is built anew from the
    // bar and not patched.
    status.fields.clear();
    for (qt::StatusField* field : bar->fields()) status.fields.emplace_back(field);
    impl_->placeStatusBar(id);
}

void QtToolkit::setStatusText(int id, int field, std::string_view text, Announce announce) {
    QLabel* label = impl_->statusField(id, field);
    if (!label) return;
    // A label was found, so the entry exists and the [] cannot create an empty one.
    static_cast<qt::StatusBar*>(impl_->statusBars[id].bar.data())
        ->showMessage(static_cast<qt::StatusField*>(label), fromWin1252Lines(text),
                      announce == Announce::Yes);
}

void QtToolkit::setStatusIcon(int id, int field, int imageId) {
    QLabel* label = impl_->statusField(id, field);
    if (!label) return;
    // Picture id 0 takes the icon away. The pixel ratio of the label's screen goes into the
    // choice, so the icon suits a scaled display.
    QPixmap pixmap = imageId ? impl_->smallPixmap(imageId, label->devicePixelRatioF()) : QPixmap();
    if (pixmap.isNull())
        label->clear();
    else
        label->setPixmap(pixmap);
    auto name = impl_->imageNames.find(imageId);
    // The name follows the picture: without a picture or a stored name it is emptied, so that a
    // screen reader does not announce an icon that is gone.
    label->setAccessibleName(pixmap.isNull() || name == impl_->imageNames.end() ? QString()
                                                                                : name->second);
    // Placed again, because a field's content has just changed.
    impl_->placeStatusBar(id);
}

// --- Drops

void QtToolkit::acceptWindowDrops(int window, DropKind kind) {
    Impl::Window* w = impl_->window(window);
    if (!w) return;
    // Kinds add up over several calls: allowing one kind keeps those allowed before.
    w->top->acceptedDrops |= qt::dropBit(kind);
    w->top->setAcceptDrops(w->top->acceptedDrops != 0);
}

void QtToolkit::acceptControlDrops(int control, DropKind kind) {
    if (auto* field = impl_->widget<qt::InputField>(control, ControlKind::InputField))
        field->acceptedDrops |= qt::dropBit(kind);
}

// --- Message box

void QtToolkit::messageBox(int owner, const std::string& caption, const std::string& text,
                           MessageIcon icon) {
    if (!impl_->app) return;
    // The active window stands in when the owner is unknown, so the box still has a window to
    // belong to.
    QWidget* parent = QApplication::activeWindow();
    if (Impl::Window* w = impl_->window(owner)) parent = w->top;
    QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    fromWin1252(caption), fromWin1252Lines(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // The icon is a picture; a screen reader tells the kind from the description.
    box.setAccessibleDescription(icon == MessageIcon::Error ? QStringLiteral("Fehler")
                                                            : QStringLiteral("Information"));
    // Runs an event loop of its own and returns when the user closes the box. Events raised
    // meanwhile wait in the queue for waitEvent().
    box.exec();
}

// --- File dialogs

std::filesystem::path QtToolkit::openFileDialog(int owner, const FileDialogSetup& setup) {
    if (!impl_->app) return {};
    Impl::Window* w = impl_->window(owner);
    // The last argument chooses between opening (false) and saving (true). An unknown owner falls
    // back to the active window, as in messageBox().
    return qt::runFileDialog(w ? w->top.data() : QApplication::activeWindow(), setup, false);
}

std::filesystem::path QtToolkit::saveFileDialog(int owner, const FileDialogSetup& setup) {
    if (!impl_->app) return {};
    Impl::Window* w = impl_->window(owner);
    return qt::runFileDialog(w ? w->top.data() : QApplication::activeWindow(), setup, true);
}

// --- Events

Event QtToolkit::waitEvent() {
    // Events already queued are handed out at once, without letting Qt run. A loop that ends with
    // the queue still empty is started again, so the method returns only with an event.
    while (impl_->queue.empty()) {
        // Widgets that Qt itself let go of (deleteLater) go here, between events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QEventLoop loop;
        // The loop is reachable through impl_->waiting just while it runs. The pointer is cleared
        // straight after, since the loop is a local that dies with this round.
        impl_->waiting = &loop;
        loop.exec();
        impl_->waiting = nullptr;
    }
    // Taken from the front, so events come out in the order they were queued.
    Event event = std::move(impl_->queue.front());
    impl_->queue.pop_front();
    return event;
}

void QtToolkit::postEvent(Event event) {
    // Whatever kind the caller filled in is overwritten, so a posted event cannot pass for one
    // from a widget.
    event.kind = EventKind::Posted;
    // Into the GUI thread's queue, behind what is there, in the order posted.
    Impl* impl = impl_.get();
    // The queue itself is not touched here, only from impl's own thread when Qt delivers the call;
    // that is what lets another thread post. Qt drops calls still pending when impl is destroyed.
    QMetaObject::invokeMethod(
        impl, [impl, event = std::move(event)] { impl->post(event); }, Qt::QueuedConnection);
}

bool QtToolkit::serveRequests() {
    if (!impl_->app) return false;
    Impl* impl = impl_.get();
    // Created on the first call and used again on later ones. As a child of impl it is deleted
    // along with it.
    if (!impl->remote) {
        impl->remote = new qt::RemoteService(
            [impl](RemoteRequest request, const std::filesystem::path& file) {
                // A request belongs to no window, so window is 0 and the control field carries the
                // kind of request. A file, if there is one, travels as a drop of a single file.
                Event event{EventKind::Remote, 0, static_cast<int>(request), {}};
                if (!file.empty()) event.drop = {DropKind::Files, {}, {file}};
                impl->post(event);
            },
            impl);
    }
    return qt::ServeRequests(QStringLiteral(VOKARION_APP_ID), impl->remote);
}

KeyGrab QtToolkit::grabGlobalKey(const std::string& key) {
    if (!impl_->app) return KeyGrab::Unsupported;
    Impl* impl = impl_.get();
    // One GlobalKey object serves all calls; a later call hands it the new key. Pressing the key
    // arrives as a Remote event for the selection, so the program handles it just like a request
    // through serveRequests().
    if (!impl->globalKey)
        impl->globalKey = std::make_unique<qt::GlobalKey>([impl] {
            impl->post({EventKind::Remote, 0, static_cast<int>(RemoteRequest::Selection), {}});
        });
    return impl->globalKey->grab(key);
}

std::string QtToolkit::clipboardText(ClipboardKind kind) {
    if (!impl_->app) return {};
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QClipboard::Mode mode =
        kind == ClipboardKind::Selection ? QClipboard::Selection : QClipboard::Clipboard;
    // Not every platform has a separate selection. Where it is missing the result is empty, not
    // the ordinary clipboard's text.
    if (mode == QClipboard::Selection && !clipboard->supportsSelection()) return {};
    return qt::toWin1252Lines(clipboard->text(mode));
}

void QtToolkit::raiseWindow(int window) {
    if (Impl::Window* w = impl_->window(window)) {
        // Raising alone does not bring back a minimized window, so it is restored first.
        if (w->top->isMinimized()) w->top->showNormal();
        w->top->raise();
        w->top->activateWindow();
    }
}

QWidget* QtToolkit::windowWidget(int window) const {
    Impl::Window* w = impl_->window(window);
    // Null for an unknown id. The toolkit goes on owning the widget, so the pointer must not be
    // used after closeWindow().
    return w ? w->top.data() : nullptr;
}

QWidget* QtToolkit::controlWidget(int control) const {
    Impl::Control* c = impl_->control(control);
    return c ? c->widget.data() : nullptr;
}

QWidget* QtToolkit::statusBarWidget(int id) const {
    auto it = impl_->statusBars.find(id);
    // Looked up with find(), since [] would add an entry for an unknown id and so make that id
    // count as taken.
    return it == impl_->statusBars.end() ? nullptr : it->second.bar.data();
}

// Counts the events ready for waitEvent(). One from postEvent() is missing from it until Qt has
// delivered the queued call.
std::size_t QtToolkit::pendingEvents() const { return impl_->queue.size(); }

}  // namespace vk::toolkit
