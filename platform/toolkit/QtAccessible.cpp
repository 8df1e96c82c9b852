#include "platform/toolkit/QtAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>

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

QAccessibleInterface* accessibleInterface(const QString&, QObject* object) {
    if (!object) return nullptr;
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
