#include "platform/toolkit/QtAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>

#include "platform/toolkit/QtControls.h"
#include "platform/toolkit/QtTextAreaAccessible.h"

namespace vk::toolkit::qt {
namespace {

// A status field that has held a message is a notification; one showing a
// picture is an image named by it.
class StatusFieldAccessible : public QAccessibleWidget {
  public:
    explicit StatusFieldAccessible(StatusField* field) : QAccessibleWidget(field) {}
    QAccessible::Role role() const override {
        auto* field = static_cast<const StatusField*>(widget());
        if (field->holdsMessages()) return QAccessible::Notification;
        if (!field->pixmap().isNull()) return QAccessible::Graphic;
        return QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
};

// A link label: a link named by its text, which a screen reader can press.
class LinkAccessible : public QAccessibleWidget {
  public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}
    QString text(QAccessible::Text t) const override {
        QString shown = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && shown.isEmpty())
            shown = static_cast<LinkLabel*>(widget())->text();
        return shown;
    }
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << pressAction();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<LinkLabel*>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

constexpr char kMenuItem[] = "vokarionMenuItem";
constexpr char kDescription[] = "vokarionDescription";

// A menu item as Qt's own interface shows it (name without "&", its access
// key, greyed, focused while active), with the program's description.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    explicit MenuItemAccessible(QAction* action) : action_(action) {
        for (QObject* o : action->associatedObjects())
            if (auto* w = qobject_cast<QWidget*>(o);
                w && (qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w))) {
                owner_ = w;
                break;
            }
    }
    bool isValid() const override { return action_ && owner_; }
    QObject* object() const override { return action_; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(owner_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!action_) return {};
        switch (t) {
            case QAccessible::Name: {
                // "&&" is one "&"; a single one marks the access key.
                const QString shown = action_->text();
                QString name;
                for (qsizetype i = 0; i < shown.size(); ++i) {
                    if (shown[i] == u'&' && ++i == shown.size()) break;
                    name += shown[i];
                }
                return name;
            }
            case QAccessible::Description: return action_->property(kDescription).toString();
            case QAccessible::Accelerator: {
                const QKeySequence key = QKeySequence::mnemonic(action_->text());
                return key.toString(QKeySequence::NativeText);
            }
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QRect r;
        if (auto* menu = qobject_cast<QMenu*>(owner_.data()))
            r = menu->actionGeometry(action_).translated(menu->mapToGlobal(QPoint(0, 0)));
        else if (auto* bar = qobject_cast<QMenuBar*>(owner_.data()))
            r = bar->actionGeometry(action_).translated(bar->mapToGlobal(QPoint(0, 0)));
        return r;
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!action_ || !owner_) return s;
        if (!owner_->isVisible() || !action_->isVisible()) s.invisible = true;
        if (auto* menu = qobject_cast<QMenu*>(owner_.data()))
            s.focused = menu->activeAction() == action_;
        s.focusable = true;
        s.disabled = !action_->isEnabled();
        s.checked = action_->isChecked();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (action_ && action_->isEnabled() && name == pressAction()) action_->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<QAction> action_;
    QPointer<QWidget> owner_;
};

QAccessibleInterface* accessibleInterface(const QString&, QObject* object) {
    if (!object) return nullptr;
    if (auto* action = qobject_cast<QAction*>(object))
        return action->property(kMenuItem).toBool() ? new MenuItemAccessible(action) : nullptr;
    // Only the exact class: Qt asks again for each of its base classes.
    if (object->metaObject() == &StatusField::staticMetaObject)
        return new StatusFieldAccessible(static_cast<StatusField*>(object));
    if (auto* link = qobject_cast<LinkLabel*>(object)) return new LinkAccessible(link);
    return textAreaAccessible(object);
}

}  // namespace

void installAccessibility() {
    static const bool installed = (QAccessible::installFactory(&accessibleInterface), true);
    (void)installed;
}

namespace {

// The application's style, but for greyed menu items, which it skips.
class GreyedItemsStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

void letKeysReachGreyedItems(QMenu* menu) {
    if (menu->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, menu)) return;
    // One for all menus, kept with the application.
    static QPointer<QStyle> style;
    if (!style) {
        style = new GreyedItemsStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(QApplication::instance());
    }
    menu->setStyle(style);
}

void markMenuItem(QAction* action) { action->setProperty(kMenuItem, true); }

void setMenuItemDescription(QAction* action, const QString& description) {
    action->setProperty(kDescription, description);
    action->setToolTip(description);
    for (QObject* o : action->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) menu->setToolTipsVisible(true);
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(action, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void setAccessibleText(QWidget* widget, const QString& name, const QString& description) {
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
    // On Linux Qt names a combo box by its current entry, and a screen reader
    // takes the box's own name from the label it is labelled by: a hidden one.
    auto* list = qobject_cast<QComboBox*>(widget);
    if (!list || !list->parentWidget()) return;
    QLabel* label = nullptr;
    for (auto* sibling :
         list->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (sibling->buddy() == list) label = sibling;
    if (!label) {
        label = new QLabel(list->parentWidget());
        label->setTextFormat(Qt::PlainText);
        label->hide();
        label->setBuddy(list);
    }
    label->setText(name);
}

}  // namespace vk::toolkit::qt
