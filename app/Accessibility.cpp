/*
 * Gives a widget an accessible role by keeping the role on it as a dynamic property, which a Qt
 * interface factory reads back when the widget's interface is made. For a widget without the
 * property the factory returns null, leaving the choice to Qt. The interface made for the others
 * also offers a press action, as long as the widget is an enabled TShape in the role of a link or
 * button.
 */
#include "Accessibility.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include "Shape.h"

namespace {

// The widget's own role, kept on the widget so that the factory needs no list of its own.
constexpr char kRoleProperty[] = "zorvanAccessibleRole";

class TAccessibleWithRole : public QAccessibleWidget {
public:
    TAccessibleWithRole(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role) {}

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (PressableShape() != nullptr)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override {
        // The shape is looked up again here, so one disabled since its actions were listed is not
        // pressed.
        if (TShape* const shape = PressableShape(); shape != nullptr && actionName == pressAction())
            emit shape->clicked();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    TShape* PressableShape() const {
        const bool pressable = role() == QAccessible::Link || role() == QAccessible::Button;
        auto* const shape = qobject_cast<TShape*>(widget());
        return pressable && shape != nullptr && shape->isEnabled() ? shape : nullptr;
    }
};

QAccessibleInterface* RoleFactory(const QString&, QObject* object) {
    auto* const widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new TAccessibleWithRole(widget, role.value<QAccessible::Role>());
}

}  // namespace

void SetAccessibleRole(QWidget& widget, QAccessible::Role role) {
    // The static's initialiser runs on the first call only, so the factory is installed once.
    static const bool installed = [] {
        QAccessible::installFactory(RoleFactory);
        return true;
    }();
    static_cast<void>(installed);
    widget.setProperty(kRoleProperty, QVariant::fromValue(role));
}
