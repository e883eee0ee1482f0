/*
 * Shows keyboard focus as a separate widget laid over its target, switched on and off by the focus
 * events it filters from that target. The target's parent and geometry are read once, in the
 * constructor, so both must be settled before the ring is made.
 */
#include "FocusRing.h"

#include <QEvent>
#include <QPainter>

namespace {

constexpr int kRingWidth = 2;
// Between the widget's edge and the ring, so the ring does not hide the widget's own edge.
constexpr int kGap = 1;
constexpr int kOutset = kGap + kRingWidth;
constexpr qreal kCornerRadius = 4;

}  // namespace

TFocusRing::TFocusRing(QWidget& target, const QColor& colour)
    : QWidget(target.parentWidget()), m_target(target), m_colour(colour) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Grows the target's rectangle by 3 on each side: 100 x 20 becomes 106 x 26.
    setGeometry(target.geometry().adjusted(-kOutset, -kOutset, kOutset, kOutset));
    hide();
    target.installEventFilter(this);
}

bool TFocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_target &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool shown = event->type() == QEvent::FocusIn &&
                           m_target.window()->testAttribute(Qt::WA_KeyboardFocusChange);
        if (shown)
            raise();
        setVisible(shown);
    }
    // The event is only observed; returning true would keep it from the target.
    return false;
}

void TFocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_colour, kRingWidth));
    // A pen is centred on its path, so the path is inset by half the width, or the outer half
    // would be clipped.
    const qreal half = kRingWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kCornerRadius,
                            kCornerRadius);
}
