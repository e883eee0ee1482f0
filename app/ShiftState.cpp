/*
 * Captures a mouse event's held keys, buttons and double-click mark.
 */
#include "ShiftState.h"

#include <QMouseEvent>

TShiftState ShiftStateOf(const QMouseEvent& event) {
    return TShiftState{event.modifiers(), event.buttons(),
                       event.type() == QEvent::MouseButtonDblClick};
}
