#pragma once

#include <QColor>
#include <QWidget>

// A ring around another widget, drawn above that widget's siblings while the widget has
// the keyboard focus and the user has moved the focus by keyboard in its window (Qt's
// WA_KeyboardFocusChange, which the styles heed for their own focus frames). It is for a
// widget that others cover, whose own painting could not show the focus. A child of the
// widget's parent; lets the mouse through.
class TFocusRing : public QWidget {
    Q_OBJECT
public:
    TFocusRing(QWidget& target, const QColor& colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget& m_target;
    QColor m_colour;
};
