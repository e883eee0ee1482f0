/*
 * Draws an eye, with a stroke across it when `revealed` is set, through an icon engine that paints
 * afresh at whatever size is asked for. The shapes are laid out on a 16-unit square, and pixmap()
 * goes through the same paint().
 */
#include "RevealIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr qreal kDesignSize = 16;
constexpr qreal kEdge = 1;
constexpr qreal kMiddle = kDesignSize / 2;
constexpr qreal kFar = kDesignSize - kEdge;
constexpr qreal kLineWidth = 1.5;
constexpr qreal kPupilRadius = 2.5;

class TRevealIconEngine : public QIconEngine {
public:
    TRevealIconEngine(const QColor& colour, bool revealed)
        : m_colour(colour), m_revealed(revealed) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        painter->translate(rect.topLeft());
        // In a 32 x 32 rectangle the scale is 2, so the 1.5-unit line comes out 3 pixels wide.
        painter->scale(rect.width() / kDesignSize, rect.height() / kDesignSize);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(m_colour, kLineWidth));
        QPainterPath outline;
        outline.moveTo(kEdge, kMiddle);
        // The control points lie on the top and bottom edges but the curves only go halfway to
        // them, peaking at 4.5 and 11.5.
        outline.quadTo(kMiddle, kEdge, kFar, kMiddle);
        outline.quadTo(kMiddle, kFar, kEdge, kMiddle);
        painter->drawPath(outline);
        // Set after the outline is drawn, so that only the pupil is filled.
        painter->setBrush(m_colour);
        painter->drawEllipse(QPointF(kMiddle, kMiddle), kPupilRadius, kPupilRadius);
        if (m_revealed)
            painter->drawLine(QPointF(kEdge, kFar), QPointF(kFar, kEdge));
        painter->restore();
    }

    // Asked for in device pixels: at a pixel ratio of 2, a 16 x 16 icon comes as 32 x 32.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new pixmap's contents are undefined until filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new TRevealIconEngine(m_colour, m_revealed); }

private:
    QColor m_colour;
    bool m_revealed;
};

}  // namespace

QIcon RevealIcon(const QColor& colour, bool revealed) {
    // QIcon takes ownership of the engine.
    return QIcon(new TRevealIconEngine(colour, revealed));
}
