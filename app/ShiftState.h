#pragma once

#include <Qt>

class QMouseEvent;

// The keys and mouse buttons held when a mouse button went down, and whether
// that press was the second of a double-click.
struct TShiftState {
    Qt::KeyboardModifiers Keys;
    Qt::MouseButtons Buttons;
    bool Double = false;
};

// The state of a MouseButtonPress or MouseButtonDblClick event; Buttons
// includes the button that went down.
TShiftState ShiftStateOf(const QMouseEvent& event);
