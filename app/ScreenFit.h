#pragma once

#include <QSize>

class QWidget;

// The client size a window whose content is `content` may open at, on a screen whose free
// area is `available`, when its frame adds `frame` and a scroll bar is `scrollBar` wide:
// the content's own size when the window fits; otherwise as much of the content as fits,
// with room for the scroll bars that bring the rest into view.
QSize FitClientSize(QSize content, QSize available, QSize frame, int scrollBar);

// Centres the fixed-size `window` on its screen's free area. Where it would not fit (a
// dense screen at a high scale: the window at 200% on a 1280-pixel-wide screen), the
// window shrinks to fit and its children go into a scroll area, unchanged in size and
// place, and the area scrolls to each control the keyboard focuses. The frame is not known
// before the window shows: the style's title bar and frame stand in for it.
void FitWindowToScreen(QWidget& window);
