#pragma once

#include <QColor>
#include <QIcon>

// An eye in `colour`, struck through while the pass phrase shows (`revealed`): the icon
// says what pressing it does. Drawn at whatever size and pixel ratio it is asked for, so
// it stays sharp on dense screens; 16 x 16 is the size it is designed at.
QIcon RevealIcon(const QColor& colour, bool revealed);
