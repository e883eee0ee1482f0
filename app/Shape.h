#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <cstdint>

class QMouseEvent;
class QPainter;
class QPaintEvent;

// A colour as windows are described: red in bits 0-7, green in 8-15, blue in 16-23.
// With bit 31 set the low byte names a system colour instead, which follows the palette.
using TColor = std::uint32_t;

inline constexpr TColor kSystemColorFlag = 0x80000000u;
inline constexpr TColor kSystemColorIndexMask = 0x000000FFu;
inline constexpr TColor clBlack = 0x000000u;
inline constexpr TColor clWhite = 0xFFFFFFu;
inline constexpr TColor clWindow = kSystemColorFlag | 5u;
inline constexpr TColor clWindowText = kSystemColorFlag | 8u;
inline constexpr TColor clBtnFace = kSystemColorFlag | 15u;

constexpr TColor MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return TColor{red} | (TColor{green} << 8) | (TColor{blue} << 16);
}

// The one conversion to Qt: system colours are read from `palette` (clBtnFace -> Button,
// clWindow -> Base, clWindowText -> WindowText); any other system colour reads as black.
QColor ColorToQColor(TColor color, const QPalette& palette);

// Where a figure lies inside its control, in client pixels: the outline runs through
// columns X and X + W - 1 and rows Y and Y + H - 1, the pen's stroke centred on it.
struct TShapeBox {
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
};

// The drawn shape control: one figure outlined with a pen and filled with a brush.
// Every write of pen, brush or figure kind repaints through Invalidate(). A disabled
// control lets the mouse through to whatever lies beneath it.
//
// The platform control's pieces, as they are here: its mouse-down and mouse-up steps are
// MouseDown and MouseUp, its OnMouseDown, OnMouseUp, OnMouseMove and OnClick events the
// signals; mouse enter and leave notices are enterEvent and leaveEvent (the control
// tracks the mouse, as controls hear every move); change notifications held back while
// painting are TChangeHold.
class TShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(TShapeType Shape READ Shape WRITE SetShape)
    Q_PROPERTY(quint32 PenColor READ PenColor WRITE SetPenColor)
    Q_PROPERTY(int PenWidth READ PenWidth WRITE SetPenWidth)
    Q_PROPERTY(quint32 BrushColor READ BrushColor WRITE SetBrushColor)
    Q_PROPERTY(TBrushStyle BrushStyle READ BrushStyle WRITE SetBrushStyle)

public:
    enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
    Q_ENUM(TShapeType)
    enum TBrushStyle { bsSolid, bsClear };
    Q_ENUM(TBrushStyle)

    // 65 x 65, a rectangle, pen black width 1, brush white and solid.
    explicit TShape(QWidget* parent = nullptr);

    TShapeType Shape() const { return m_shape; }
    void SetShape(TShapeType Value);
    TColor PenColor() const { return m_penColor; }
    void SetPenColor(TColor Value);
    // 0 draws like 1, a one-pixel line; a negative width is stored as 0.
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int Value);
    TColor BrushColor() const { return m_brushColor; }
    void SetBrushColor(TColor Value);
    TBrushStyle BrushStyle() const { return m_brushStyle; }
    void SetBrushStyle(TBrushStyle Value);

    // The box of `shape` in a control of width x height with pen width `penWidth`:
    // X = Y = p div 2, W = width - p + 1, H = height - p + 1 (one less each when p is 0);
    // the square kinds take the centred square of side min(W, H).
    static TShapeBox FigureBox(int width, int height, int penWidth, TShapeType shape);

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void mouseMove(Qt::KeyboardModifiers shift, QPoint pos);
    // A left-button press on the control released inside it.
    void clicked();

protected:
    // Marks the control for painting. Every repaint the control asks for goes through here.
    virtual void Invalidate();

    // The mouse-down and mouse-up steps: they raise mouseDown and mouseUp.
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);

    // Holds back the repaint of pen and brush writes while it lives, so painting code can
    // set colours without asking for another paint.
    class TChangeHold {
    public:
        explicit TChangeHold(TShape& shape) : m_shape(shape) { ++m_shape.m_changeHolds; }
        ~TChangeHold() { --m_shape.m_changeHolds; }
        TChangeHold(const TChangeHold&) = delete;
        TChangeHold& operator=(const TChangeHold&) = delete;

    private:
        TShape& m_shape;
    };
    bool ChangesHeld() const { return m_changeHolds > 0; }
    // Repaints unless changes are held back.
    void Changed();

    // Draws the figure in `box` with the pen and brush; `corner` is the width and height of
    // the ellipse rounding each corner of the rounded kinds, 0 for square corners.
    void DrawFigure(QPainter& painter, const TShapeBox& box, int corner) const;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TShapeType m_shape = stRectangle;
    TColor m_penColor = clBlack;
    int m_penWidth = 1;
    TColor m_brushColor = clWhite;
    TBrushStyle m_brushStyle = bsSolid;
    int m_changeHolds = 0;
    // Set by a left-button press (not the second press of a double click); a release
    // inside the control then clicks.
    bool m_clickArmed = false;
};
