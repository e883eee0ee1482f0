#pragma once

#include <QAccessible>

class QWidget;

// What a screen reader hears of a widget where Qt's own guess is wrong. Qt gives a
// top-level QWidget the role of a plain client area (AT-SPI "filler"), a QFrame that of a
// border, and every other widget of our own that of a client area; a widget given a role
// here is exposed with it instead, and a TShape given QAccessible::Link or
// QAccessible::Button can be pressed through the accessibility interface as by a click.
// Call it before the widget is first asked for its interface (Qt keeps the first one).
void SetAccessibleRole(QWidget& widget, QAccessible::Role role);
