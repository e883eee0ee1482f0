#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// The widgets of `window` move into a scroll area that fills it, in their places.
void ScrollContent(QWidget& window, QSize content) {
    const QList<QWidget*> children = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    auto* const area = new QScrollArea(&window);
    area->setFrameShape(QFrame::NoFrame);
    // The controls inside keep the tab order; the area itself is no stop in it.
    area->setFocusPolicy(Qt::NoFocus);
    auto* const inside = new QWidget;
    inside->setFixedSize(content);
    for (QWidget* const child : children) {
        // Windows it owns, such as dialogs, stay where they are.
        if (child->isWindow())
            continue;
        const QRect place = child->geometry();
        const bool shown = !child->isHidden();
        child->setParent(inside);
        child->setGeometry(place);
        child->setVisible(shown);
    }
    area->setWidget(inside);
    area->setGeometry(window.rect());
}

}  // namespace

QSize FitClientSize(QSize content, QSize available, QSize frame, int scrollBar) {
    const QSize room = available - frame;
    bool scrollsAcross = content.width() > room.width();
    bool scrollsDown = content.height() > room.height();
    // Each scroll bar takes room from the other direction.
    if (scrollsAcross && !scrollsDown)
        scrollsDown = content.height() + scrollBar > room.height();
    if (scrollsDown && !scrollsAcross)
        scrollsAcross = content.width() + scrollBar > room.width();
    return QSize(std::min(room.width(), content.width() + (scrollsDown ? scrollBar : 0)),
                 std::min(room.height(), content.height() + (scrollsAcross ? scrollBar : 0)));
}

void FitWindowToScreen(QWidget& window) {
    const QScreen* const screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const QStyle* const style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const QSize frame(2 * border,
                      style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + 2 * border);
    const QSize content = window.size();
    const QSize client = FitClientSize(content, available.size(), frame,
                                       style->pixelMetric(QStyle::PM_ScrollBarExtent));
    if (client != content) {
        window.setFixedSize(client);
        ScrollContent(window, content);
    }
    // The frame is not known before the window is shown: centre the client area.
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, client, available));
}
