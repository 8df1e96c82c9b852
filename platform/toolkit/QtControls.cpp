#include "platform/toolkit/QtControls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

#include "platform/toolkit/QtText.h"
#include "platform/toolkit/QtUriList.h"

namespace vk::toolkit::qt {
namespace {

// The list's raw bytes, never QMimeData::urls(): that way the names would go
// through QString and lose any byte that is not UTF-8.
std::vector<std::filesystem::path> localFiles(const QMimeData* mime) {
    const QString uriList = QStringLiteral("text/uri-list");
    if (!mime->hasFormat(uriList)) return {};
    return localFilesOfUriList(mime->data(uriList));
}

// Real text: QMimeData::hasText() also holds for a drag of nothing but urls.
bool hasPlainText(const QMimeData* mime) {
    const QStringList formats = mime->formats();
    return std::any_of(formats.begin(), formats.end(),
                       [](const QString& f) { return f.startsWith(u"text/plain"); });
}

DropKind dropKindOf(const QMimeData* mime, unsigned accepted) {
    if (!mime) return DropKind::None;
    if ((accepted & dropBit(DropKind::Files)) && !localFiles(mime).empty()) return DropKind::Files;
    if ((accepted & dropBit(DropKind::Text)) && hasPlainText(mime)) return DropKind::Text;
    return DropKind::None;
}

// Drag enter and move: the copy action, and only for a kind the target takes.
void answerDrag(QDropEvent* event, unsigned accepted) {
    if ((event->possibleActions() & Qt::CopyAction) &&
        dropKindOf(event->mimeData(), accepted) != DropKind::None) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// What a drop brings, the copy action taken; kind None when it is refused.
DropData takeDrop(QDropEvent* event, unsigned accepted) {
    DropData data;
    if (event->possibleActions() & Qt::CopyAction) data = dropDataOf(event->mimeData(), accepted);
    if (data.kind == DropKind::None) {
        event->ignore();
        return data;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return data;
}

}  // namespace

int plainMenuBarHeight() {
    static int height = [] {
        QMenuBar probe;
        probe.setNativeMenuBar(false);
        probe.addMenu(QStringLiteral("&?"));
        return probe.sizeHint().height();
    }();
    return height;
}

unsigned dropBit(DropKind kind) {
    switch (kind) {
        case DropKind::Files: return 1;
        case DropKind::Text: return 2;
        case DropKind::None: break;
    }
    return 0;
}

DropData dropDataOf(const QMimeData* mime, unsigned accepted) {
    DropData data;
    switch (dropKindOf(mime, accepted)) {
        case DropKind::Files:
            data.kind = DropKind::Files;
            data.files = localFiles(mime);
            break;
        case DropKind::Text:
            data.kind = DropKind::Text;
            data.text = toWin1252Lines(mime->text());
            break;
        case DropKind::None: break;
    }
    return data;
}

// --- TopWindow

TopWindow::TopWindow(QWidget* owner) : QMainWindow(owner) {
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void TopWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit closeRequested();
}

// Return and Enter come here when the focused widget left them (a list, a
// slider, another push button); the input field and a link take them itself.
void TopWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier) && defaultButton &&
        defaultButton->isEnabled() && defaultButton->isVisibleTo(this)) {
        event->accept();
        defaultButton->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TopWindow::dragEnterEvent(QDragEnterEvent* event) { answerDrag(event, acceptedDrops); }
void TopWindow::dragMoveEvent(QDragMoveEvent* event) { answerDrag(event, acceptedDrops); }
void TopWindow::dropEvent(QDropEvent* event) {
    if (DropData data = takeDrop(event, acceptedDrops); data.kind != DropKind::None)
        emit dropped(data);
}

void TopWindow::centreOnScreen(QSize client) {
    QWidget* owner = parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QSize frame = client + (frameGeometry().size() - size());
    QRect area = screen->geometry();
    move(area.x() + (area.width() - frame.width()) / 2,
         area.y() + (area.height() - frame.height()) / 2);
}

// --- ClientArea

ClientArea::ClientArea() {
    // The system's button-face colour, as behind dialog controls.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void ClientArea::setStatusBar(QStatusBar* bar) {
    statusBar_ = bar;
    placeStatusBar();
}

void ClientArea::placeStatusBar() {
    if (!statusBar_) return;
    int h = statusBar_->sizeHint().height();
    statusBar_->setGeometry(0, height() - h, width(), h);
    statusBar_->raise();
}

void ClientArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeStatusBar();
    emit resized();
}

// --- StatusBar

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    // Fixed fields from the left; a grip would only cover part of them.
    setSizeGripEnabled(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void StatusBar::setFields(const std::vector<int>& widths) {
    for (auto& field : fields_) delete field.data();
    fields_.clear();
    for (int width : widths) {
        auto* field = new StatusField(this);
        field->setTextFormat(Qt::PlainText);
        field->setFixedWidth(width);
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->setContentsMargins(2, 0, 0, 0);  // icon and text clear of the field's edge
        field->setContextMenuPolicy(Qt::PreventContextMenu);
        field->show();
        fields_.emplace_back(field);
    }
    updateGeometry();
    placeFields();
}

std::vector<StatusField*> StatusBar::fields() const {
    std::vector<StatusField*> out;
    for (const auto& field : fields_)
        if (field) out.push_back(field);
    return out;
}

void StatusBar::showMessage(StatusField* field, const QString& text, bool announce) {
    // The kind of the message is what a picture in another field says of it.
    QStringList kind;
    for (const auto& other : fields_)
        if (other && other != field && !other->pixmap().isNull() &&
            !other->accessibleName().isEmpty())
            kind << other->accessibleName();
    // Shown on one line; a screen reader gets the text with its breaks.
    field->showMessage(singleLine(text), text, kind.join(u' '), announce);
}

QSize StatusBar::sizeHint() const {
    QSize hint = QStatusBar::sizeHint();
    int height = hint.height();
    for (const auto& field : fields_)
        if (field) height = std::max(height, field->sizeHint().height() + 4);
    return {hint.width(), height};
}

void StatusBar::resizeEvent(QResizeEvent* event) {
    QStatusBar::resizeEvent(event);
    placeFields();
}

void StatusBar::placeFields() {
    int x = 0;
    for (const auto& field : fields_) {
        if (!field) continue;
        field->setGeometry(x, 0, field->width(), height());
        x += field->width();
    }
}

// --- StatusField

void StatusField::showMessage(const QString& shown, const QString& spoken, const QString& kind,
                              bool announce) {
    holdsMessages_ = true;
    setText(shown);
    setAccessibleDescription(kind);
    setAccessibleName(spoken);
    if (!announce) return;
    // Shown anew, whether or not it was hidden: Qt passes this on to AT-SPI as
    // object:state-changed:showing, which Orca speaks for a notification.
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

// --- InputField

namespace {

void keepSelectionVisible(QWidget* widget) {
    QPalette p = widget->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    widget->setPalette(p);
}

}  // namespace

InputField::InputField(QWidget* parent) : TextArea(parent) {
    // No wrap, both scroll bars, a sunken frame and Tab as text are the edit's own.
    keepSelectionVisible(this);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Only the program's handler shows a menu; the scroll bars have none either.
    verticalScrollBar()->setContextMenuPolicy(Qt::PreventContextMenu);
    horizontalScrollBar()->setContextMenuPolicy(Qt::PreventContextMenu);
}

bool InputField::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool backwards = key->key() == Qt::Key_Backtab ||
                         (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (backwards && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // The edit's own handling would keep the focus (it takes Tab as text).
            QWidget::focusNextPrevChild(false);
            return true;
        }
    } else if (event->type() == QEvent::ApplicationPaletteChange) {
        bool handled = TextArea::event(event);
        keepSelectionVisible(this);
        return handled;
    }
    return TextArea::event(event);
}

void InputField::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // A request that came neither from the mouse nor from the keys (a screen
    // reader's menu action, say) is shown at the mouse pointer all the same.
    const QPoint at =
        event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : QCursor::pos();
    emit contextMenuRequested(at, false);
}

// The menu belongs at the text cursor (below its line), kept inside the field
// when the cursor is scrolled out of sight.
void InputField::requestKeyboardContextMenu(bool fromKey) {
    QRect cursor = inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QPoint at = cursor.isValid() ? cursor.bottomLeft() : QPoint(0, 0);
    at.setX(std::clamp(at.x(), 0, std::max(0, width() - 1)));
    at.setY(std::clamp(at.y(), 0, std::max(0, height() - 1)));
    at = mapToGlobal(at);
    // One key press may come as both a key and a context-menu event (xcb
    // sends both for the Menu key); the second, right after the menu of the
    // first has closed, is the same request.
    if (keyboardMenuClosed_.isValid() && keyboardMenuClosed_.elapsed() < 300 &&
        keyboardMenuFromKey_ != fromKey)
        return;
    QPointer<InputField> self(this);
    emit contextMenuRequested(at, true);
    if (!self) return;
    keyboardMenuClosed_.start();
    keyboardMenuFromKey_ = fromKey;
}

void InputField::dragEnterEvent(QDragEnterEvent* event) { answerDrag(event, acceptedDrops); }
void InputField::dragMoveEvent(QDragMoveEvent* event) { answerDrag(event, acceptedDrops); }
void InputField::dragLeaveEvent(QDragLeaveEvent* event) { event->accept(); }
void InputField::dropEvent(QDropEvent* event) {
    if (DropData data = takeDrop(event, acceptedDrops); data.kind != DropKind::None)
        emit dropped(data);
}

// --- DropDownList

namespace {

// The list of a drop-down list below the box, in every style. A style that
// lays it over the box at the current entry (Fusion does) measures every row
// before it opens, seconds for a million entries.
class ListBelowStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent), entries_(new ListEntries(this)) {
    setEditable(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    setModel(entries_);
    // The box's size is the program's; measuring every entry for a size hint
    // would take as long as the list is.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
    auto* style = new ListBelowStyle;
    style->setParent(this);
    setStyle(style);
    // A hidden view lays out its rows only when it is shown; for a long list
    // that is a wait at every first opening after a change.
    idleLayout_.setSingleShot(true);
    idleLayout_.setInterval(0);
    connect(&idleLayout_, &QTimer::timeout, this, &DropDownList::layOutWhenIdle);
    auto later = [this] { idleLayout_.start(); };
    connect(entries_, &QAbstractItemModel::rowsInserted, this, later);
    connect(entries_, &QAbstractItemModel::rowsRemoved, this, later);
}

void DropDownList::layOutWhenIdle() {
    if (!view()->isVisible()) view()->doItemsLayout();
}

void DropDownList::setPopupHeight(int height) {
    popupHeight_ = height;
    view()->window()->setMaximumHeight(height > 0 ? height : QWIDGETSIZE_MAX);
}

void DropDownList::showPopup() {
    if (popupHeight_ > 0) {
        int row = count() > 0 ? view()->sizeHintForRow(0) : 0;
        if (row <= 0) row = fontMetrics().height();
        setMaxVisibleItems(std::max(1, popupHeight_ / row));
    }
    QComboBox::showPopup();
    emit activity();
}

void DropDownList::hidePopup() {
    QComboBox::hidePopup();
    emit activity();
}

void DropDownList::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    // The own list taking and giving back the focus is no focus change.
    if (event->reason() != Qt::PopupFocusReason) emit activity();
}

void DropDownList::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) emit activity();
}

// --- ImageButton

ImageButton::ImageButton(QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void ImageButton::setPixmaps(const QPixmap& pixmap, const QPixmap& doubleSize) {
    pixmap_ = pixmap;
    doubleSize_ = doubleSize;
    update();
}

void ImageButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    // On a scaled screen the picture drawn at twice the size, so that it stays sharp.
    const QPixmap& picture =
        devicePixelRatioF() > 1.0 && !doubleSize_.isNull() ? doubleSize_ : pixmap_;
    if (!picture.isNull()) {
        QPixmap shown =
            isEnabled() ? picture : style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
        QSize size = shown.deviceIndependentSize().toSize();
        QPoint at((width() - size.width()) / 2, (height() - size.height()) / 2);
        if (isDown()) at += QPoint(1, 1);
        painter.drawPixmap(at, shown);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// --- LinkLabel

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    // On the button-face background Qt would draw it in ButtonText, past the
    // colour set below.
    setForegroundRole(QPalette::WindowText);
    setColour(Qt::black);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void LinkLabel::click() { emit clicked(); }

void LinkLabel::setColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    setColour(QColor(0, 0, 255));
}

void LinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    setColour(Qt::black);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        click();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

// Space as on a push button: the click comes with the release. Return opens
// the link at once, as it does in a web page. Escape is left alone.
void LinkLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->modifiers()) {
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->accept();
        if (!event->isAutoRepeat()) click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->modifiers()) {
        event->accept();
        if (!event->isAutoRepeat()) click();
        return;
    }
    QLabel::keyReleaseEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    // The focus frame around the text, as a button draws it.
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    QRect text = fontMetrics().boundingRect(contentsRect(), int(alignment()), this->text());
    focus.rect = text.adjusted(-1, 0, 1, 0) & rect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

}  // namespace vk::toolkit::qt
