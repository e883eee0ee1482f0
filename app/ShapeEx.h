#pragma once

#include "Shape.h"

#include <QObject>
#include <QPoint>
#include <QString>

// One set of colours for a TShapeEx. Changing a colour repaints nothing; controls pick
// the change up at their next painting.
class TShapeExColorStyle {
public:
    TShapeExColorStyle() = default;
    TShapeExColorStyle(const TShapeExColorStyle&) = default;
    TShapeExColorStyle& operator=(const TShapeExColorStyle&) = default;
    virtual ~TShapeExColorStyle() = default;

    // Copies the three colours of `Source`. A null source throws
    // Exception("Cannot assign a nil to a TShapeExColorStyle") and the colours stay.
    virtual void Assign(const TShapeExColorStyle* Source);

    TColor BrushColor() const { return m_brushColor; }
    void SetBrushColor(TColor Value) { m_brushColor = Value; }
    TColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(TColor Value) { m_borderColor = Value; }
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor Value) { m_fontColor = Value; }

private:
    TColor m_brushColor = clWhite;
    TColor m_borderColor = clBlack;
    TColor m_fontColor = clBlack;
};

// Seven colour styles, one per control state, and the two switches that let hovering and
// a held button count. The schema owns its styles: writing a style property copies the
// given style's colours through Assign and the writer keeps its object. Changing a schema
// repaints nothing. A schema must outlive every control that refers to it.
class TShapeExColorSchema : public QObject {
    Q_OBJECT

public:
    explicit TShapeExColorSchema(QObject* Owner = nullptr);

    TShapeExColorStyle& DefaultColorStyle() { return m_defaultColorStyle; }
    void SetDefaultColorStyle(const TShapeExColorStyle* Value) {
        m_defaultColorStyle.Assign(Value);
    }
    bool MouseOverEnabled() const { return m_mouseOverEnabled; }
    void SetMouseOverEnabled(bool Value) { m_mouseOverEnabled = Value; }
    TShapeExColorStyle& MouseOverDownColorStyle() { return m_mouseOverDownColorStyle; }
    void SetMouseOverDownColorStyle(const TShapeExColorStyle* Value) {
        m_mouseOverDownColorStyle.Assign(Value);
    }
    TShapeExColorStyle& MouseOverUpColorStyle() { return m_mouseOverUpColorStyle; }
    void SetMouseOverUpColorStyle(const TShapeExColorStyle* Value) {
        m_mouseOverUpColorStyle.Assign(Value);
    }
    TShapeExColorStyle& DownColorStyle() { return m_downColorStyle; }
    void SetDownColorStyle(const TShapeExColorStyle* Value) { m_downColorStyle.Assign(Value); }
    bool PressedEnabled() const { return m_pressedEnabled; }
    void SetPressedEnabled(bool Value) { m_pressedEnabled = Value; }
    TShapeExColorStyle& PressedDownColorStyle() { return m_pressedDownColorStyle; }
    void SetPressedDownColorStyle(const TShapeExColorStyle* Value) {
        m_pressedDownColorStyle.Assign(Value);
    }
    TShapeExColorStyle& PressedUpColorStyle() { return m_pressedUpColorStyle; }
    void SetPressedUpColorStyle(const TShapeExColorStyle* Value) {
        m_pressedUpColorStyle.Assign(Value);
    }
    TShapeExColorStyle& DisabledColorStyle() { return m_disabledColorStyle; }
    void SetDisabledColorStyle(const TShapeExColorStyle* Value) {
        m_disabledColorStyle.Assign(Value);
    }

    // The style for a control in this state. Disabled always wins; then a held button
    // (when PressedEnabled) outranks hovering (when MouseOverEnabled); then down or up.
    const TShapeExColorStyle& StyleFor(bool Enabled, bool Down, bool Pressed, bool MouseOver) const;

private:
    TShapeExColorStyle m_defaultColorStyle;
    bool m_mouseOverEnabled = false;
    TShapeExColorStyle m_mouseOverDownColorStyle;
    TShapeExColorStyle m_mouseOverUpColorStyle;
    TShapeExColorStyle m_downColorStyle;
    bool m_pressedEnabled = false;
    TShapeExColorStyle m_pressedDownColorStyle;
    TShapeExColorStyle m_pressedUpColorStyle;
    TShapeExColorStyle m_disabledColorStyle;
};

// A shape with settable rounded corners, a centred caption, a latched down state that a
// left click may toggle (exclusive within a Group among the TShapeEx children of one
// parent) and colours picked from an optional, not owned, TShapeExColorSchema.
//
// Font: the control follows its parent's font until it first paints a caption; from then
// on it keeps its own copy, and later font changes of the parent no longer reach it.
// FontColor is the caption's colour.
class TShapeEx : public TShape {
    Q_OBJECT
    Q_PROPERTY(int RoundCorner READ RoundCorner WRITE SetRoundCorner)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(quint32 FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(int Group READ Group WRITE SetGroup)
    Q_PROPERTY(bool AllowDown READ AllowDown WRITE SetAllowDown)
    Q_PROPERTY(bool AllowUp READ AllowUp WRITE SetAllowUp)

public:
    explicit TShapeEx(QWidget* parent = nullptr);

    // Repaints on every write, also of the current value.
    int RoundCorner() const { return m_roundCorner; }
    void SetRoundCorner(int Value);
    // Not owned; the control is not told when the schema goes away. Repaints on every write.
    TShapeExColorSchema* ColorSchema() const { return m_colorSchema; }
    void SetColorSchema(TShapeExColorSchema* Value);
    // Repaints when the text changes.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& Value);
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor Value);

    // Writing the current value does nothing. Writing true first writes false to every
    // TShapeEx child of the same parent with the same non-zero Group.
    bool Down() const { return m_down; }
    void SetDown(bool Value);
    int Group() const { return m_group; }
    void SetGroup(int Value) { m_group = Value; }
    bool AllowDown() const { return m_allowDown; }
    void SetAllowDown(bool Value) { m_allowDown = Value; }
    bool AllowUp() const { return m_allowUp; }
    void SetAllowUp(bool Value) { m_allowUp = Value; }

    // The pointer is over the control.
    bool MouseOver() const { return m_mouseOver; }
    // A mouse button was pressed on the control and not yet released.
    bool Pressed() const { return m_pressed; }

    // Top-left corner of a caption tw x th centred in `box`, halves rounded to the even
    // neighbour, one pixel up.
    static QPoint CaptionOrigin(const TShapeBox& box, int tw, int th);

protected:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;

    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // The toggle runs before the click, so clicked() handlers see the new Down.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyStyle(const TShapeExColorStyle& style);
    void ToggleOnClick(QPoint pos);
    void TakeOwnFont();

    int m_roundCorner = 0;
    TShapeExColorSchema* m_colorSchema = nullptr;
    QString m_caption;
    TColor m_fontColor = clWindowText;
    bool m_down = false;
    bool m_allowUp = false;
    bool m_allowDown = false;
    int m_group = 0;
    bool m_mouseOver = false;
    bool m_pressed = false;
    bool m_parentFont = true;
    bool m_takingOwnFont = false;
};
