#include "EnterPressesButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace {

class TEnterPressesButton : public QObject {
public:
    explicit TEnterPressesButton(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        // With Ctrl, Alt or Shift held Enter means something else, as it does in a dialog.
        const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        auto* const button = qobject_cast<QPushButton*>(watched);
        if (!enter || !plain || button == nullptr || !button->isEnabled())
            return false;
        // Held down, Enter clicks once, not once per repeat.
        if (!key.isAutoRepeat())
            button->click();
        return true;
    }
};

}  // namespace

void LetEnterPressButtons(QWidget& window) {
    auto* const filter = new TEnterPressesButton(&window);
    for (QPushButton* const button : window.findChildren<QPushButton*>())
        button->installEventFilter(filter);
}
