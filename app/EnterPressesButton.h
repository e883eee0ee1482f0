#pragma once

#include <QObject>

class QWidget;

// Lets Enter (either key) press the focused push button of `window`, as Space does and as
// on every desktop. Qt gives Enter to a button only inside a dialog, as its default
// button; this window is no dialog and has none. Covers the buttons that exist when called.
void LetEnterPressButtons(QWidget& window);
