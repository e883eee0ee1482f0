/*
 * Adds a caption, a latched down state with groups, and state-dependent colours to the drawn
 * shape. Mouse handling records the pressed, hovering and down flags and asks for a repaint;
 * paintEvent then lets the schema choose a style from those flags, copies it into the control's
 * own colours and draws the figure and the caption with them. While a schema is set, colours
 * written directly therefore last only until the next painting.
 */
#include "ShapeEx.h"

#include "text/Exception.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// Round half to even, whatever the floating-point rounding mode: 24.5 -> 24, 25.5 -> 26.
int RoundHalfToEven(double value) {
    const double lower = std::floor(value);
    const double fraction = value - lower;
    // Starting from the floor makes this hold below zero too: -2.5 has floor -3, which is odd, and
    // gives -2. CaptionOrigin gets negative values when the caption is larger than the box.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
        return static_cast<int>(lower) + 1;
    return static_cast<int>(lower);
}

}  // namespace

void TShapeExColorStyle::Assign(const TShapeExColorStyle* Source) {
    if (Source == nullptr)
        throw Exception("Cannot assign a nil to a TShapeExColorStyle");
    m_brushColor = Source->m_brushColor;
    m_borderColor = Source->m_borderColor;
    m_fontColor = Source->m_fontColor;
}

TShapeExColorSchema::TShapeExColorSchema(QObject* Owner) : QObject(Owner) {}

// A switch that is off makes its input count as false, so the next rank decides: down, pressed and
// hovered with only MouseOverEnabled set gives the mouse-over-down style. The result refers to a
// member of the schema, not to a copy.
const TShapeExColorStyle& TShapeExColorSchema::StyleFor(bool Enabled, bool Down, bool Pressed,
                                                        bool MouseOver) const {
    if (!Enabled)
        return m_disabledColorStyle;
    const bool held = Pressed && m_pressedEnabled;
    const bool hovered = MouseOver && m_mouseOverEnabled;
    if (Down) {
        if (held)
            return m_pressedDownColorStyle;
        return hovered ? m_mouseOverDownColorStyle : m_downColorStyle;
    }
    if (held)
        return m_pressedUpColorStyle;
    return hovered ? m_mouseOverUpColorStyle : m_defaultColorStyle;
}

TShapeEx::TShapeEx(QWidget* parent) : TShape(parent) {}

void TShapeEx::SetRoundCorner(int Value) {
    m_roundCorner = Value;
    Invalidate();
}

// Setting null leaves the control with the colours last applied from the old schema.
void TShapeEx::SetColorSchema(TShapeExColorSchema* Value) {
    m_colorSchema = Value;
    Invalidate();
}

void TShapeEx::SetCaption(const QString& Value) {
    if (Value == m_caption)
        return;
    m_caption = Value;
    Invalidate();
}

// Goes through Changed, not Invalidate, because ApplyStyle calls it during painting.
void TShapeEx::SetFontColor(TColor Value) {
    m_fontColor = Value;
    Changed();
}

void TShapeEx::SetDown(bool Value) {
    if (Value == m_down)
        return;
    // The others are released before m_down is set. This control is among the children as well,
    // but is still up, so its own SetDown(false) returns at once; setting m_down first would make
    // the loop release it again. Group 0 means no group.
    if (Value && m_group != 0 && parentWidget() != nullptr) {
        for (QObject* child : parentWidget()->children()) {
            auto* member = qobject_cast<TShapeEx*>(child);
            if (member != nullptr && member->m_group == m_group)
                member->SetDown(false);
        }
    }
    m_down = Value;
    Invalidate();
}

// In a box at 0, 0 of 65 x 65, a 30 x 15 caption gets x = 17.5, rounded to 18, and y = 25, less
// one, 24.
QPoint TShapeEx::CaptionOrigin(const TShapeBox& box, int tw, int th) {
    const double x = box.X + box.W / 2.0 - tw / 2.0;
    const double y = box.Y + box.H / 2.0 - th / 2.0;
    return {RoundHalfToEven(x), RoundHalfToEven(y) - 1};
}

// The base step raises the signal first, so mouseDown handlers still see the old Pressed();
// MouseUp keeps the same order. Any button sets or clears the flag.
void TShapeEx::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
    TShape::MouseDown(button, shift, pos);
    m_pressed = true;
    Invalidate();
}

void TShapeEx::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
    TShape::MouseUp(button, shift, pos);
    m_pressed = false;
    Invalidate();
}

void TShapeEx::enterEvent(QEnterEvent* event) {
    TShape::enterEvent(event);
    m_mouseOver = true;
    Invalidate();
}

void TShapeEx::leaveEvent(QEvent* event) {
    TShape::leaveEvent(event);
    m_mouseOver = false;
    Invalidate();
}

void TShapeEx::mouseReleaseEvent(QMouseEvent* event) {
    // This does not depend on the base class arming a click: the second release of a double click
    // toggles again, although clicked() is not raised for it.
    if (event->button() == Qt::LeftButton)
        ToggleOnClick(event->position().toPoint());
    TShape::mouseReleaseEvent(event);
}

void TShapeEx::ToggleOnClick(QPoint pos) {
    if (!rect().contains(pos))
        return;
    // The `else` matters, since SetDown changes m_down: two separate tests would put a control
    // that allows both straight back down. With only AllowDown set, a click never releases the
    // control.
    if (m_down && m_allowUp)
        SetDown(false);
    else if (!m_down && m_allowDown)
        SetDown(true);
}

void TShapeEx::ApplyStyle(const TShapeExColorStyle& style) {
    // The colours are used by the painting already under way, so no further one is needed.
    const TChangeHold hold(*this);
    if (BrushColor() != style.BrushColor())
        SetBrushColor(style.BrushColor());
    if (m_fontColor != style.FontColor())
        SetFontColor(style.FontColor());
    if (PenColor() != style.BorderColor())
        SetPenColor(style.BorderColor());
}

void TShapeEx::TakeOwnFont() {
    if (!m_parentFont)
        return;
    m_parentFont = false;
    // Every attribute marked as set, so none of them is taken from the parent any more.
    QFont own = font();
    own.setResolveMask(QFont::AllPropertiesResolved);
    // setFont delivers its FontChange event before it returns, so the flag needs to be set only
    // around this call for changeEvent to recognise it.
    m_takingOwnFont = true;
    setFont(own);
    m_takingOwnFont = false;
}

void TShapeEx::changeEvent(QEvent* event) {
    // Taking over the font it already shows changes nothing on screen: no repaint.
    if (event->type() == QEvent::FontChange && m_takingOwnFont)
        return;
    TShape::changeEvent(event);
}

void TShapeEx::paintEvent(QPaintEvent*) {
    // Must come before the drawing, which reads the colours set here.
    if (m_colorSchema != nullptr)
        ApplyStyle(m_colorSchema->StyleFor(isEnabled(), m_down, m_pressed, m_mouseOver));
    QPainter painter(this);
    const TShapeBox box = FigureBox(width(), height(), PenWidth(), Shape());
    // The base paintEvent is not called, as it would derive the corner from the box size and
    // ignore m_roundCorner.
    DrawFigure(painter, box, m_roundCorner);
    if (m_caption.isEmpty())
        return;
    TakeOwnFont();
    painter.setFont(font());
    const QFontMetrics metrics = painter.fontMetrics();
    const int tw = metrics.horizontalAdvance(m_caption);
    const int th = metrics.height();
    const QPoint origin = CaptionOrigin(box, tw, th);
    // The ground is as large as the text, not the figure, so a caption wider than the box paints
    // over the border.
    if (BrushStyle() == bsSolid)
        painter.fillRect(QRect(origin, QSize(tw, th)), ColorToQColor(BrushColor(), palette()));
    painter.setPen(ColorToQColor(m_fontColor, palette()));
    // drawText takes the baseline, while `origin` is the top of the text: with y = 24 and an
    // ascent of 12 the baseline is at 36.
    painter.drawText(origin.x(), origin.y() + metrics.ascent(), m_caption);
}
