/*
 * Draws one figure with a pen and a brush and turns Qt mouse events into the control's signals.
 * The property setters store a value and go through Changed, which asks for a repaint unless a
 * hold is alive; paintEvent then takes the box from FigureBox and hands it to DrawFigure. Presses
 * and releases pass through the virtual MouseDown and MouseUp, where a subclass can add its own
 * steps. Colours stay in TColor form until they are drawn, so system colours follow the palette of
 * the moment.
 */
#include "Shape.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <algorithm>

namespace {

constexpr int kGreenShift = 8;
constexpr int kBlueShift = 16;
constexpr TColor kChannelMask = 0xFFu;
constexpr int kCreationSize = 65;

int Channel(TColor color, int shift) {
    return static_cast<int>((color >> shift) & kChannelMask);
}

// FigureBox shrinks these kinds to a square. DrawFigure draws them with the same calls as their
// free-sided partners, so a square kind left out here would be stretched.
bool IsSquareKind(TShape::TShapeType shape) {
    return shape == TShape::stSquare || shape == TShape::stRoundSquare || shape == TShape::stCircle;
}

}  // namespace

QColor ColorToQColor(TColor color, const QPalette& palette) {
    if ((color & kSystemColorFlag) == 0)
        return QColor(Channel(color, 0), Channel(color, kGreenShift), Channel(color, kBlueShift));
    // The whole value is compared, not just the low byte: 0x80000105 is not clWindow and reads as
    // black.
    switch (color) {
        case clBtnFace:
            return palette.color(QPalette::Button);
        case clWindow:
            return palette.color(QPalette::Base);
        case clWindowText:
            return palette.color(QPalette::WindowText);
        default:
            return QColor(Qt::black);
    }
}

TShape::TShape(QWidget* parent) : QWidget(parent) {
    resize(kCreationSize, kCreationSize);
    // Controls hear every pointer move, not only those with a button held.
    setMouseTracking(true);
}

// Like the other setters here, it calls Changed even when the value stays the same.
void TShape::SetShape(TShapeType Value) {
    m_shape = Value;
    Changed();
}

void TShape::SetPenColor(TColor Value) {
    m_penColor = Value;
    Changed();
}

void TShape::SetPenWidth(int Value) {
    m_penWidth = std::max(Value, 0);
    Changed();
}

void TShape::SetBrushColor(TColor Value) {
    m_brushColor = Value;
    Changed();
}

void TShape::SetBrushStyle(TBrushStyle Value) {
    m_brushStyle = Value;
    Changed();
}

// For a 65 x 65 control, pen 4 gives X = 2 and W = 62: the outline runs through columns 2 and 63,
// and its stroke covers 0 to 64, the full width.
TShapeBox TShape::FigureBox(int width, int height, int penWidth, TShapeType shape) {
    TShapeBox box{penWidth / 2, penWidth / 2, width - penWidth + 1, height - penWidth + 1};
    // Width 0 draws as one pixel, so it needs the box of width 1; without this step the outline
    // would fall one pixel past the right and bottom edges.
    if (penWidth == 0) {
        --box.W;
        --box.H;
    }
    if (IsSquareKind(shape)) {
        const int side = std::min(box.W, box.H);
        // An odd remainder leaves the extra pixel at the right or bottom: W = 66 with side 41
        // moves X by 12.
        box.X += (box.W - side) / 2;
        box.Y += (box.H - side) / 2;
        box.W = side;
        box.H = side;
    }
    return box;
}

void TShape::Invalidate() {
    update();
}

// A change made under a hold is not remembered: nothing repaints when the hold ends.
void TShape::Changed() {
    if (!ChangesHeld())
        Invalidate();
}

void TShape::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
    emit mouseDown(button, shift, pos);
}

void TShape::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
    emit mouseUp(button, shift, pos);
}

void TShape::DrawFigure(QPainter& painter, const TShapeBox& box, int corner) const {
    // The box gets this small when the pen is wider than the control.
    if (box.W < 1 || box.H < 1)
        return;
    // A stroke of width p covers columns c - p div 2 ... c - p div 2 + p - 1 around the
    // outline column c: odd strokes are centred on the pixel's middle, even ones on its
    // left edge. Width 0 draws a one-pixel line.
    const int stroke = std::max(m_penWidth, 1);
    const qreal offset = stroke % 2 == 1 ? 0.5 : 0.0;
    // With pen 1, X = 0 and W = 65 the outline runs from 0.5 to 64.5 and the stroke fills 0 to 65;
    // with pen 4, X = 2 and W = 62 it runs from 2 to 63 and fills the same span.
    const QRectF outline(box.X + offset, box.Y + offset, box.W - 1, box.H - 1);
    QPainterPath figure;
    switch (m_shape) {
        case stRectangle:
        case stSquare:
            figure.addRect(outline);
            break;
        case stRoundRect:
        case stRoundSquare:
            // Qt takes radii here, while `corner` is a full width, hence the halves.
            figure.addRoundedRect(outline, corner / 2.0, corner / 2.0);
            break;
        case stEllipse:
        case stCircle:
            figure.addEllipse(outline);
            break;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // The brush goes first so that the pen's stroke covers the edge of the fill.
    if (m_brushStyle == bsSolid)
        painter.fillPath(figure, ColorToQColor(m_brushColor, palette()));
    // Filled as an outline of its own: Qt's thin-line drawing leaves corners half covered.
    QPainterPathStroker stroker;
    stroker.setWidth(stroke);
    stroker.setCapStyle(Qt::SquareCap);
    // Mitred joins keep the corners of a rectangle square under a wide pen.
    stroker.setJoinStyle(Qt::MiterJoin);
    painter.fillPath(stroker.createStroke(figure), ColorToQColor(m_penColor, palette()));
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const TShapeBox box = FigureBox(width(), height(), m_penWidth, m_shape);
    DrawFigure(painter, box, std::min(box.W, box.H) / 4);
}

void TShape::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
    QWidget::changeEvent(event);
}

void TShape::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_clickArmed = true;
    MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TShape::mouseDoubleClickEvent(QMouseEvent* event) {
    // Widgets get the second press of a double click only as this event. It is a press
    // like any other, except that its release does not click.
    MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TShape::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // Qt keeps sending the mouse to the pressed widget while a button is held, so a release
        // can arrive from outside; that one does not click.
        const bool click = m_clickArmed && rect().contains(pos);
        m_clickArmed = false;
        // clicked() comes before the mouse-up step, and MouseUp still runs on this object
        // afterwards, so a handler must not delete the control directly.
        if (click)
            emit clicked();
    }
    MouseUp(event->button(), event->modifiers(), pos);
}

void TShape::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMove(event->modifiers(), event->position().toPoint());
}
