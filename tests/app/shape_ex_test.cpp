// TShape, TShapeEx and their colour schema: state-to-style table, painting checked on
// rendered pixels, repaint requests, groups, and the toggle under real mouse events.

#define QTEST_QPA_MOUSE_HANDLING

#include "ShapeEx.h"
#include "text/Exception.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Pen and brush exist in two forms, TColor for the setters and opaque QRgb for comparing pixels.
// Change both forms together, or the pixel checks look for a colour that is never painted.
constexpr TColor kPen = MakeColor(0, 0, 0);
constexpr TColor kBrush = MakeColor(255, 0, 0);
constexpr QRgb kPenRgb = 0xFF000000u;
constexpr QRgb kBrushRgb = 0xFFFF0000u;

// Counts what the control asks for, so tests can see repaint requests and paints.
class TCountingShapeEx : public TShapeEx {
public:
    using TShapeEx::TShapeEx;
    int Invalidations() const { return m_invalidations; }
    int Paints() const { return m_paints; }
    void ResetCounts() {
        m_invalidations = 0;
        m_paints = 0;
    }

protected:
    // Counts the request and passes it on, so the shape still repaints. Calls made while the base
    // class is being constructed do not reach this override, so a new object starts at zero.
    void Invalidate() override {
        ++m_invalidations;
        TShapeEx::Invalidate();
    }
    // Counts paint events delivered, which can be fewer than the requests, since Qt merges pending
    // updates. Render also raises this count, because grabbing a widget paints it.
    void paintEvent(QPaintEvent* event) override {
        ++m_paints;
        TShapeEx::paintEvent(event);
    }

private:
    int m_invalidations = 0;
    int m_paints = 0;
};

// Grabbing works on a widget that was never shown. Format_RGB32 makes pixel() return alpha 0xFF,
// which the exact comparisons with kPenRgb and kBrushRgb depend on.
QImage Render(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Each channel is judged by itself: against black, a pixel of (16, 16, 16) passes and (17, 0, 0)
// does not.
bool IsNearly(QRgb colour, QRgb target) {
    constexpr int kTolerance = 16;
    return std::abs(qRed(colour) - qRed(target)) <= kTolerance &&
           std::abs(qGreen(colour) - qGreen(target)) <= kTolerance &&
           std::abs(qBlue(colour) - qBlue(target)) <= kTolerance;
}

bool ColumnHas(const QImage& image, int x, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == colour)
            return true;
    return false;
}

// With ColumnHas this brackets a figure: the column just outside must be all background and the
// first one inside must not be.
bool ColumnIsOnly(const QImage& image, int x, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != colour)
            return false;
    return true;
}

bool RowIsOnly(const QImage& image, int y, QRgb colour) {
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != colour)
            return false;
    return true;
}

bool ImageHas(const QImage& image, QRgb colour) {
    for (int x = 0; x < image.width(); ++x)
        if (ColumnHas(image, x, colour))
            return true;
    return false;
}

void SetColours(TShapeExColorStyle& style, TColor brush, TColor border, TColor font) {
    style.SetBrushColor(brush);
    style.SetBorderColor(border);
    style.SetFontColor(font);
}

// The colours set here last only while the shape has no schema, because painting with a schema
// overwrites them with those of the chosen style.
void Prepare(TShapeEx& shape, int width, int height, TShape::TShapeType kind, int penWidth = 1) {
    shape.resize(width, height);
    shape.SetShape(kind);
    shape.SetPenWidth(penWidth);
    shape.SetPenColor(kPen);
    shape.SetBrushColor(kBrush);
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs before its namesake and
// fills the table, and the namesake then runs once per row.
class TShapeExTest : public QObject {
    Q_OBJECT

private slots:
    void CreationValues();
    void StyleAssign();
    void StyleFor_data();
    void StyleFor();
    void FigureBox_data();
    void FigureBox();
    void CaptionOrigin_data();
    void CaptionOrigin();
    void PaintsCircleInCentredSquare();
    void PaintsSquareInCentredSquare();
    void PenWidthsKeepTheBox_data();
    void PenWidthsKeepTheBox();
    void RoundCorners();
    void PaintsCaptionAtItsOrigin();
    void ClearBrushLeavesCaptionBackgroundUnfilled();
    void SchemaColoursPaintWithoutRepaint();
    void CaptionTakesOwnFont();
    void RepaintRequests();
    void GroupsOnOneParent();
    void StoredDownValuesStayUntilNextDown();
    void Clicks_data();
    void Clicks();
    void ClickHandlersSeeNewDown();
    void ClicksMoveDownWithinGroup();
    void RightButtonOnlyPresses();
    void DisabledShapeLetsClicksThrough();
    void PointerOverRepaints();

private:
    // The shape is a child of host and is deleted with it, so the pointer is good for as long as
    // the TWindow lives. A QWidget cannot be copied or moved, hence the unique_ptr in ShownShape.
    struct TWindow {
        QWidget host;
        TCountingShapeEx* shape = nullptr;
    };
    static std::unique_ptr<TWindow> ShownShape();
};

void TShapeExTest::CreationValues() {
    const TShapeEx shape;
    QCOMPARE(shape.size(), QSize(65, 65));
    QCOMPARE(shape.Shape(), TShape::stRectangle);
    QCOMPARE(shape.PenColor(), clBlack);
    QCOMPARE(shape.PenWidth(), 1);
    QCOMPARE(shape.BrushColor(), clWhite);
    QCOMPARE(shape.BrushStyle(), TShape::bsSolid);
    QCOMPARE(shape.RoundCorner(), 0);
    QVERIFY(shape.ColorSchema() == nullptr);
    // With no group and both switches off, a new shape is never toggled by a click; only SetDown
    // changes it.
    QVERIFY(!shape.Down() && !shape.AllowDown() && !shape.AllowUp() && shape.Group() == 0);

    const TShapeExColorStyle style;
    QCOMPARE(style.BrushColor(), clWhite);
    QCOMPARE(style.BorderColor(), clBlack);
    QCOMPARE(style.FontColor(), clBlack);
    const TShapeExColorSchema schema;
    QVERIFY(!schema.MouseOverEnabled() && !schema.PressedEnabled());
}

void TShapeExTest::StyleAssign() {
    TShapeExColorStyle source;
    // Three different values, so that a mix-up between brush, border and font would show.
    SetColours(source, 1, 2, 3);
    TShapeExColorStyle target;
    target.Assign(&source);
    QCOMPARE(target.BrushColor(), TColor{1});
    QCOMPARE(target.BorderColor(), TColor{2});
    QCOMPARE(target.FontColor(), TColor{3});

    // Caught by hand rather than with the macro used below, because the message is checked too.
    try {
        target.Assign(nullptr);
        QFAIL("assigning nothing must throw");
    } catch (const Exception& error) {
        QCOMPARE(std::string(error.what()),
                 std::string("Cannot assign a nil to a TShapeExColorStyle"));
    }
    // The failed Assign must leave the earlier colours in place.
    QCOMPARE(target.BrushColor(), TColor{1});

    // The schema copies the colours; the writer keeps its own object.
    TShapeExColorSchema schema;
    schema.SetDownColorStyle(&source);
    source.SetBrushColor(9);
    QCOMPARE(schema.DownColorStyle().BrushColor(), TColor{1});
    // The schema's setters refuse null as well, and the stored style keeps its white brush.
    QVERIFY_THROWS_EXCEPTION(Exception, schema.SetDisabledColorStyle(nullptr));
    QCOMPARE(schema.DisabledColorStyle().BrushColor(), clWhite);
}

// The rows fix an order of precedence: disabled beats everything, then held, then pointer over,
// then plain Down or Default. Held and over count only while their switch is on; otherwise the
// choice falls to the next rule.
void TShapeExTest::StyleFor_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("down");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("mouseOver");
    QTest::addColumn<bool>("pressedEnabled");
    QTest::addColumn<bool>("mouseOverEnabled");
    QTest::addColumn<QString>("style");

    // enabled, down, pressed, over, pressedEnabled, overEnabled
    QTest::newRow("disabled") << false << false << false << false << true << true << "Disabled";
    QTest::newRow("disabled, down, held, over")
        << false << true << true << true << true << true << "Disabled";
    QTest::newRow("down, held") << true << true << true << false << true << true << "PressedDown";
    QTest::newRow("down, held beats over")
        << true << true << true << true << true << true << "PressedDown";
    QTest::newRow("down, over") << true << true << false << true << true << true << "MouseOverDown";
    QTest::newRow("down") << true << true << false << false << true << true << "Down";
    QTest::newRow("up, held") << true << false << true << false << true << true << "PressedUp";
    QTest::newRow("up, held beats over")
        << true << false << true << true << true << true << "PressedUp";
    QTest::newRow("up, over") << true << false << false << true << true << true << "MouseOverUp";
    QTest::newRow("up") << true << false << false << false << true << true << "Default";
    QTest::newRow("switches off: down, held, over")
        << true << true << true << true << false << false << "Down";
    QTest::newRow("switches off: up, held, over")
        << true << false << true << true << false << false << "Default";
    // Held is skipped because its switch is off, so pointer over decides, although held wins when
    // both switches are on.
    QTest::newRow("hover only: up, held, over")
        << true << false << true << true << false << true << "MouseOverUp";
    QTest::newRow("held only: down, over")
        << true << true << false << true << true << false << "Down";
}

void TShapeExTest::StyleFor() {
    QFETCH(bool, enabled);
    QFETCH(bool, down);
    QFETCH(bool, pressed);
    QFETCH(bool, mouseOver);
    QFETCH(bool, pressedEnabled);
    QFETCH(bool, mouseOverEnabled);
    QFETCH(QString, style);

    TShapeExColorSchema schema;
    schema.SetPressedEnabled(pressedEnabled);
    schema.SetMouseOverEnabled(mouseOverEnabled);
    // StyleFor returns a reference to one of the schema's own styles, so the choice is recognised
    // by address and no colours have to be set.
    const std::vector<std::pair<QString, const TShapeExColorStyle*>> styles = {
        {"Default", &schema.DefaultColorStyle()},
        {"MouseOverDown", &schema.MouseOverDownColorStyle()},
        {"MouseOverUp", &schema.MouseOverUpColorStyle()},
        {"Down", &schema.DownColorStyle()},
        {"PressedDown", &schema.PressedDownColorStyle()},
        {"PressedUp", &schema.PressedUpColorStyle()},
        {"Disabled", &schema.DisabledColorStyle()}};
    const TShapeExColorStyle* chosen = &schema.StyleFor(enabled, down, pressed, mouseOver);
    // Stays empty if the reference is to none of the listed styles, and the comparison then fails.
    QString chosenName;
    for (const auto& [name, candidate] : styles)
        if (candidate == chosen)
            chosenName = name;
    QCOMPARE(chosenName, style);
}

// A pen wider than 1 shrinks the box so that the stroke stays inside the control: pen 4 moves it
// in by 4 / 2 = 2 and takes 4 - 1 = 3 off each side, giving 62 x 37 from 65 x 40. Pens 0 and 1
// leave it whole.
void TShapeExTest::FigureBox_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRect>("box");

    QTest::newRow("pen 0: whole control")
        << QSize(65, 40) << 0 << int(TShape::stRectangle) << QRect(0, 0, 65, 40);
    QTest::newRow("pen 1: whole control")
        << QSize(65, 40) << 1 << int(TShape::stEllipse) << QRect(0, 0, 65, 40);
    QTest::newRow("pen 4: inset 2, 3 smaller")
        << QSize(65, 40) << 4 << int(TShape::stRoundRect) << QRect(2, 2, 62, 37);
    // The side is the smaller dimension and the slack is split in two: (80 - 50) / 2 puts the box
    // at y 15.
    QTest::newRow("square 50 x 80")
        << QSize(50, 80) << 1 << int(TShape::stSquare) << QRect(0, 15, 50, 50);
    QTest::newRow("circle 100 x 60")
        << QSize(100, 60) << 1 << int(TShape::stCircle) << QRect(20, 0, 60, 60);
    // The slack is 61 - 40 = 21, and half of it, 10.5, becomes 10.
    QTest::newRow("round square, odd slack rounds down")
        << QSize(61, 40) << 1 << int(TShape::stRoundSquare) << QRect(10, 0, 40, 40);
}

void TShapeExTest::FigureBox() {
    QFETCH(QSize, size);
    QFETCH(int, penWidth);
    QFETCH(int, kind);
    QFETCH(QRect, box);
    const TShapeBox got = TShape::FigureBox(size.width(), size.height(), penWidth,
                                            static_cast<TShape::TShapeType>(kind));
    QCOMPARE(QRect(got.X, got.Y, got.W, got.H), box);
}

// In these rows x is the box's centre less half the text width, with halves going to the even
// number, and y is the same sum less one pixel. In the first row x is 20 + (60 - 30) / 2 = 35,
// while y is 23.5, rounded to 24, less 1.
void TShapeExTest::CaptionOrigin_data() {
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QSize>("text");
    QTest::addColumn<QPoint>("origin");

    QTest::newRow("30 x 13 in the 100 x 60 circle")
        << QRect(20, 0, 60, 60) << QSize(30, 13) << QPoint(35, 23);
    QTest::newRow("24.5 rounds to 24") << QRect(0, 0, 50, 50) << QSize(1, 1) << QPoint(24, 23);
    QTest::newRow("25.5 rounds to 26") << QRect(0, 0, 52, 52) << QSize(1, 1) << QPoint(26, 25);
    // Text larger than the box stays centred and starts outside it: x is 2 + (10 - 21) / 2 = -3.5,
    // rounded to -4.
    QTest::newRow("text wider than the box")
        << QRect(2, 2, 10, 10) << QSize(21, 13) << QPoint(-4, -1);
}

// The text size is passed as plain numbers, so the rounding is tested without depending on any
// installed font.
void TShapeExTest::CaptionOrigin() {
    QFETCH(QRect, box);
    QFETCH(QSize, text);
    QFETCH(QPoint, origin);
    QCOMPARE(TShapeEx::CaptionOrigin({box.x(), box.y(), box.width(), box.height()}, text.width(),
                                     text.height()),
             origin);
}

void TShapeExTest::PaintsCircleInCentredSquare() {
    TShapeEx shape;
    Prepare(shape, 100, 60, TShape::stCircle);
    const QImage image = Render(shape);
    // A safe sample of the background, since the circle's box starts at x 20.
    const QRgb background = image.pixel(0, 0);
    // The box of a 100 x 60 circle covers columns 20 to 79, so 19 and 80 must be untouched while
    // 20 and 79 must not be.
    QVERIFY(ColumnIsOnly(image, 19, background));
    QVERIFY(!ColumnIsOnly(image, 20, background));
    QVERIFY(!ColumnIsOnly(image, 79, background));
    QVERIFY(ColumnIsOnly(image, 80, background));
    // Curves are antialiased: their outermost pixels are nearly, not exactly, the pen.
    QVERIFY(IsNearly(image.pixel(50, 0), kPenRgb));
    QVERIFY(IsNearly(image.pixel(50, 59), kPenRgb));
    QVERIFY(IsNearly(image.pixel(20, 30), kPenRgb));
    QVERIFY(IsNearly(image.pixel(79, 30), kPenRgb));
    QCOMPARE(image.pixel(50, 30), kBrushRgb);
}

// A 50 x 80 control leaves 15 rows free above and below, so the square covers rows 15 to 64. Its
// straight edges are compared exactly, unlike the curves of the circle.
void TShapeExTest::PaintsSquareInCentredSquare() {
    TShapeEx shape;
    Prepare(shape, 50, 80, TShape::stSquare);
    const QImage image = Render(shape);
    const QRgb background = image.pixel(25, 0);
    // If the background matched the pen or brush, the checks on rows 14 and 65 could pass over a
    // painted row.
    QVERIFY(background != kPenRgb && background != kBrushRgb);
    QVERIFY(RowIsOnly(image, 14, background));
    for (const int x : {0, 25, 49}) {
        QCOMPARE(image.pixel(x, 15), kPenRgb);
        QCOMPARE(image.pixel(x, 64), kPenRgb);
    }
    QVERIFY(RowIsOnly(image, 65, background));
    QCOMPARE(image.pixel(0, 40), kPenRgb);
    QCOMPARE(image.pixel(49, 40), kPenRgb);
    // With a pen of 1 the fill must start right inside the outline, at (1, 16), and end at (48,
    // 63).
    QCOMPARE(image.pixel(1, 16), kBrushRgb);
    QCOMPARE(image.pixel(48, 63), kBrushRgb);
}

// strokePixels is the number of pixels the outline covers inward from the control's edge. It
// equals the pen width except for 0, which still draws a line one pixel wide.
void TShapeExTest::PenWidthsKeepTheBox_data() {
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<int>("strokePixels");
    QTest::newRow("0 draws one pixel") << 0 << 1;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("4") << 4 << 4;
}

void TShapeExTest::PenWidthsKeepTheBox() {
    QFETCH(int, penWidth);
    QFETCH(int, strokePixels);
    TShapeEx shape;
    Prepare(shape, 40, 30, TShape::stRectangle, penWidth);
    const QImage image = Render(shape);
    // The stroke is centred on the outline and the figure fills the control exactly.
    for (int i = 0; i < strokePixels; ++i) {
        // Each pass checks one pixel further in from all four sides. In a 40 x 30 control a pen of
        // 4 must cover columns 0 to 3 and 36 to 39, and the checks after the loop expect brush at
        // 4 and 35.
        QCOMPARE(image.pixel(i, 15), kPenRgb);
        QCOMPARE(image.pixel(39 - i, 15), kPenRgb);
        QCOMPARE(image.pixel(20, i), kPenRgb);
        QCOMPARE(image.pixel(20, 29 - i), kPenRgb);
    }
    QCOMPARE(image.pixel(0, 0), kPenRgb);
    QCOMPARE(image.pixel(39, 29), kPenRgb);
    QCOMPARE(image.pixel(strokePixels, 15), kBrushRgb);
    QCOMPARE(image.pixel(39 - strokePixels, 15), kBrushRgb);
    QCOMPARE(image.pixel(20, strokePixels), kBrushRgb);
    QCOMPARE(image.pixel(20, 29 - strokePixels), kBrushRgb);
}

void TShapeExTest::RoundCorners() {
    TShapeEx shape;
    Prepare(shape, 60, 40, TShape::stRoundRect);
    shape.SetRoundCorner(0);
    QImage image = Render(shape);
    QCOMPARE(image.pixel(0, 0), kPenRgb);
    QCOMPARE(image.pixel(59, 39), kPenRgb);

    shape.SetRoundCorner(24);
    image = Render(shape);
    // Rounding must clear the corner itself and the pixel at (2, 2), while the middles of the top
    // and left sides stay on the outline.
    QVERIFY(image.pixel(0, 0) != kPenRgb);
    QVERIFY(image.pixel(2, 2) != kPenRgb);
    QCOMPARE(image.pixel(30, 0), kPenRgb);
    QCOMPARE(image.pixel(0, 20), kPenRgb);

    // The corner is RoundCorner, not the plain shape's quarter of the side.
    shape.SetShape(TShape::stRoundSquare);
    shape.SetRoundCorner(0);
    image = Render(shape);
    // The square in a 60 x 40 control starts at (60 - 40) / 2 = 10, so this is its top left
    // corner, which is pen coloured only if the corner is not rounded.
    QCOMPARE(image.pixel(10, 0), kPenRgb);
}

// Builds the expected picture by hand, from a rendering without caption plus the text drawn over
// it, and compares whole images. A stray pixel anywhere fails the test, not just a misplaced
// caption.
void TShapeExTest::PaintsCaptionAtItsOrigin() {
    TShapeEx shape;
    Prepare(shape, 100, 60, TShape::stCircle);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    shape.setFont(font);
    shape.SetFontColor(MakeColor(0, 0, 255));
    // Must be taken before SetCaption, as it is the base on which the caption is drawn by hand.
    QImage expected = Render(shape);

    // The ampersand has to appear as typed and count in the width; it must not turn into a
    // mnemonic underline.
    const QString caption = QStringLiteral("Zorvan &Wi");
    shape.SetCaption(caption);
    const QImage painted = Render(shape);

    // The metrics are taken for the image being drawn on, so that they match its resolution.
    const QFontMetrics metrics(font, &expected);
    const QSize text(metrics.horizontalAdvance(caption), metrics.height());
    // The figure box of a circle in a 100 x 60 control, as in the FigureBox table.
    const QPoint origin = TShapeEx::CaptionOrigin({20, 0, 60, 60}, text.width(), text.height());
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing);
    // A solid brush also fills the rectangle behind the text, so the text's antialiased edges
    // blend with the brush colour over the whole cell.
    painter.fillRect(QRect(origin, text), QColor(kBrushRgb));
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 255));
    // drawText takes the baseline, whereas the origin is the top of the text, hence the added
    // ascent.
    painter.drawText(origin.x(), origin.y() + metrics.ascent(), caption);
    painter.end();
    QCOMPARE(painted, expected);
}

// The shape still has its red brush colour; the clear style must keep it off every pixel, behind
// the caption too, while the outline is drawn as usual.
void TShapeExTest::ClearBrushLeavesCaptionBackgroundUnfilled() {
    TShapeEx shape;
    Prepare(shape, 100, 60, TShape::stRectangle);
    shape.SetBrushStyle(TShape::bsClear);
    shape.SetCaption(QStringLiteral("Caption"));
    const QImage image = Render(shape);
    QVERIFY(!ImageHas(image, kBrushRgb));
    QCOMPARE(image.pixel(0, 30), kPenRgb);
}

// Painting copies the colours of the chosen style into the shape's own pen, brush and font
// colours. That must not go through a repaint request, or every paint would cause another. The
// schema is declared before the shapes that refer to it, so it is destroyed after them.
void TShapeExTest::SchemaColoursPaintWithoutRepaint() {
    TShapeExColorSchema schema;
    SetColours(schema.DefaultColorStyle(), MakeColor(0, 200, 0), MakeColor(0, 0, 200), clBlack);
    SetColours(schema.DisabledColorStyle(), MakeColor(90, 90, 90), MakeColor(30, 30, 30), clWhite);
    TCountingShapeEx shape;
    Prepare(shape, 40, 40, TShape::stRectangle);
    shape.SetColorSchema(&schema);
    shape.SetCaption(QStringLiteral("x"));
    shape.ResetCounts();

    QImage image = Render(shape);
    QCOMPARE(shape.Invalidations(), 0);
    QCOMPARE(image.pixel(0, 20), qRgb(0, 0, 200));
    QCOMPARE(image.pixel(3, 3), qRgb(0, 200, 0));
    QCOMPARE(shape.BrushColor(), MakeColor(0, 200, 0));
    QCOMPARE(shape.PenColor(), MakeColor(0, 0, 200));
    QCOMPARE(shape.FontColor(), clBlack);

    // The shape is also set down, to show that the disabled style wins in painting as it does in
    // StyleFor.
    shape.setEnabled(false);
    shape.SetDown(true);
    image = Render(shape);
    QCOMPARE(image.pixel(3, 3), qRgb(90, 90, 90));
    QCOMPARE(shape.FontColor(), clWhite);

    // A painting on screen that sets colours and takes the font asks for no further painting.
    QWidget host;
    auto* shown = new TCountingShapeEx(&host);
    shown->SetColorSchema(&schema);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_VERIFY(shown->Paints() > 0);
    // Lets the paints left over from showing the window finish, so that they are not counted after
    // the reset.
    QCoreApplication::processEvents();
    shown->ResetCounts();
    // The shape refers to the schema rather than copying it, so the new colours appear at the next
    // paint. Editing a style requests nothing itself: the one invalidation counted below belongs
    // to SetCaption.
    SetColours(schema.DefaultColorStyle(), MakeColor(1, 2, 3), MakeColor(4, 5, 6),
               MakeColor(7, 8, 9));
    shown->SetCaption(QStringLiteral("x"));
    QTRY_COMPARE(shown->Paints(), 1);
    QCOMPARE(shown->BrushColor(), MakeColor(1, 2, 3));
    // Gives a repaint requested from within the paint time to arrive; it would raise Paints above
    // 1.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(shown->Paints(), 1);
    QCOMPARE(shown->Invalidations(), 1);
}

// Until its caption has been painted the shape follows the parent's font, so it goes from 10 to 20
// pixels. Painting the caption gives the shape a font of its own, and the parent's later change to
// 30 no longer reaches it.
void TShapeExTest::CaptionTakesOwnFont() {
    QWidget parent;
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(10);
    parent.setFont(small);
    auto* shape = new TShapeEx(&parent);
    shape->SetCaption(QStringLiteral("x"));

    QFont large = small;
    large.setPixelSize(20);
    parent.setFont(large);
    QCOMPARE(shape->font().pixelSize(), 20);

    Render(*shape);
    QFont larger = small;
    larger.setPixelSize(30);
    parent.setFont(larger);
    QCOMPARE(shape->font().pixelSize(), 20);
}

void TShapeExTest::RepaintRequests() {
    TShapeExColorSchema schema;
    struct TRow {
        const char* name;
        std::function<void(TShapeEx&)> write;
        bool repaints;
    };
    // The same-value rows separate two kinds of setter: RoundCorner and ColorSchema ask for a
    // repaint on every write, while Down and Caption do so only on a change. Group, AllowDown and
    // AllowUp do not affect the picture and ask for none.
    const TRow rows[] = {
        {"RoundCorner, same value", [](TShapeEx& s) { s.SetRoundCorner(0); }, true},
        {"RoundCorner", [](TShapeEx& s) { s.SetRoundCorner(8); }, true},
        {"ColorSchema, same value", [](TShapeEx& s) { s.SetColorSchema(nullptr); }, true},
        {"ColorSchema", [&](TShapeEx& s) { s.SetColorSchema(&schema); }, true},
        {"Down, same value", [](TShapeEx& s) { s.SetDown(false); }, false},
        {"Down", [](TShapeEx& s) { s.SetDown(true); }, true},
        {"Group", [](TShapeEx& s) { s.SetGroup(3); }, false},
        {"AllowDown", [](TShapeEx& s) { s.SetAllowDown(true); }, false},
        {"AllowUp", [](TShapeEx& s) { s.SetAllowUp(true); }, false},
        {"Caption, same text", [](TShapeEx& s) { s.SetCaption(QString()); }, false},
        {"Caption", [](TShapeEx& s) { s.SetCaption(QStringLiteral("a")); }, true},
        {"FontColor", [](TShapeEx& s) { s.SetFontColor(clWhite); }, true},
        {"pen colour", [](TShapeEx& s) { s.SetPenColor(clWhite); }, true},
        {"pen width", [](TShapeEx& s) { s.SetPenWidth(2); }, true},
        {"brush colour", [](TShapeEx& s) { s.SetBrushColor(clBlack); }, true},
        {"brush style", [](TShapeEx& s) { s.SetBrushStyle(TShape::bsClear); }, true},
        {"figure kind", [](TShapeEx& s) { s.SetShape(TShape::stCircle); }, true},
    };
    for (const TRow& row : rows) {
        // A new shape for each row keeps the rows independent and makes same value mean the
        // creation value.
        TCountingShapeEx shape;
        row.write(shape);
        // Only whether a repaint was requested matters here, not how many times.
        QVERIFY2((shape.Invalidations() > 0) == row.repaints, row.name);
    }
}

// Setting one member down raises the others with the same group number under the same parent.
// Another group, another parent and group 0 are left alone.
void TShapeExTest::GroupsOnOneParent() {
    QWidget parent;
    QWidget otherParent;
    const auto add = [](QWidget& owner, int group) {
        auto* shape = new TCountingShapeEx(&owner);
        shape->SetGroup(group);
        return shape;
    };
    TCountingShapeEx* a = add(parent, 1);
    TCountingShapeEx* b = add(parent, 1);
    TCountingShapeEx* c = add(parent, 1);
    TCountingShapeEx* otherGroup = add(parent, 2);
    TCountingShapeEx* noGroup1 = add(parent, 0);
    TCountingShapeEx* noGroup2 = add(parent, 0);
    TCountingShapeEx* elsewhere = add(otherParent, 1);

    a->SetDown(true);
    otherGroup->SetDown(true);
    elsewhere->SetDown(true);
    // Clears the requests made during setup, so that the counts below come from b going down.
    a->ResetCounts();
    c->ResetCounts();
    b->SetDown(true);
    QVERIFY(!a->Down() && b->Down() && !c->Down());
    QVERIFY(a->Invalidations() > 0);
    // c was already up, so raising the group must not repaint it.
    QCOMPARE(c->Invalidations(), 0);
    QVERIFY(otherGroup->Down());
    QVERIFY(elsewhere->Down());

    // Raising the member that is down puts no other in its place: a group may have none down.
    b->SetDown(false);
    QVERIFY(!a->Down() && !b->Down() && !c->Down());

    // Group 0 means no group, so both can be down together.
    noGroup1->SetDown(true);
    noGroup2->SetDown(true);
    QVERIFY(noGroup1->Down() && noGroup2->Down());
}

void TShapeExTest::StoredDownValuesStayUntilNextDown() {
    // A stored layout writes Down before Group, so two members may come up down.
    QWidget parent;
    std::vector<TShapeEx*> members;
    for (const bool down : {true, true, false}) {
        auto* shape = new TShapeEx(&parent);
        // The shape is still in group 0 at this point, so going down raises nobody. Joining group
        // 5 afterwards does not settle the conflict either.
        shape->setProperty("Down", down);
        shape->setProperty("Group", 5);
        members.push_back(shape);
    }
    QVERIFY(members[0]->Down() && members[1]->Down());
    // The next member to go down raises all the others, not just the first one found.
    members[2]->SetDown(true);
    QVERIFY(!members[0]->Down() && !members[1]->Down() && members[2]->Down());
}

// Returns null if the window does not appear in time, so callers must check the result before
// using it. The shape covers x 20 to 99 and y 20 to 69 of the host, which the pointer positions in
// later tests rely on.
std::unique_ptr<TShapeExTest::TWindow> TShapeExTest::ShownShape() {
    auto window = std::make_unique<TWindow>();
    window->host.resize(200, 120);
    window->shape = new TCountingShapeEx(&window->host);
    window->shape->setGeometry(20, 20, 80, 50);
    window->host.show();
    if (!QTest::qWaitForWindowExposed(&window->host))
        return nullptr;
    return window;
}

// AllowDown permits a click to take the shape from up to down, and AllowUp the way back. Without
// the matching switch the state stays, yet the click is still reported.
void TShapeExTest::Clicks_data() {
    QTest::addColumn<bool>("allowDown");
    QTest::addColumn<bool>("allowUp");
    QTest::addColumn<bool>("downBefore");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<bool>("downAfter");
    QTest::addColumn<int>("clicks");

    // allowDown, allowUp, down before, double, release inside -> down after, clicks
    QTest::newRow("up, AllowDown: goes down")
        << true << false << false << false << true << true << 1;
    QTest::newRow("down, AllowDown only: stays down")
        << true << false << true << false << true << true << 1;
    QTest::newRow("down, AllowUp: goes up") << false << true << true << false << true << false << 1;
    QTest::newRow("up, AllowUp only: stays up")
        << false << true << false << false << true << false << 1;
    QTest::newRow("switches off: no change, still clicks")
        << false << false << true << false << true << true << 1;
    QTest::newRow("both on: flips") << true << true << true << false << true << false << 1;
    // A double click is two presses and two releases: up to down, then down to up, so the shape
    // ends where it began, while clicked is emitted only once.
    QTest::newRow("both on, double click: flips twice, clicks once")
        << true << true << false << true << true << false << 1;
    QTest::newRow("released outside: nothing")
        << true << true << false << false << false << false << 0;
}

void TShapeExTest::Clicks() {
    QFETCH(bool, allowDown);
    QFETCH(bool, allowUp);
    QFETCH(bool, downBefore);
    QFETCH(bool, doubleClick);
    QFETCH(bool, releaseInside);
    QFETCH(bool, downAfter);
    QFETCH(int, clicks);

    const auto window = ShownShape();
    QVERIFY(window);
    TShapeEx& shape = *window->shape;
    shape.SetAllowDown(allowDown);
    shape.SetAllowUp(allowUp);
    shape.SetDown(downBefore);
    QSignalSpy clicked(&shape, &TShape::clicked);
    QSignalSpy pressed(&shape, &TShape::mouseDown);
    // The last pixel inside the 80 x 50 shape. The release point (80, 49) is one pixel to the
    // right, so the pair tests the exact edge.
    const QPoint inside(79, 49);
    if (doubleClick) {
        QTest::mouseDClick(&shape, Qt::LeftButton, {}, inside);
    } else {
        QTest::mousePress(&shape, Qt::LeftButton, {}, inside);
        QVERIFY(shape.Pressed());
        QTest::mouseRelease(&shape, Qt::LeftButton, {}, releaseInside ? inside : QPoint(80, 49));
    }
    QCOMPARE(shape.Down(), downAfter);
    QCOMPARE(clicked.count(), clicks);
    // The second press of a double click is reported through mouseDown as well, unlike the click.
    QCOMPARE(pressed.count(), doubleClick ? 2 : 1);
    QVERIFY(!shape.Pressed());
}

// Fixes the order within one click: mouseDown, then the change of Down, then clicked, then
// mouseUp, and only after that is Pressed cleared. Handlers may rely on reading the new Down in
// clicked and Pressed still being true in mouseUp.
void TShapeExTest::ClickHandlersSeeNewDown() {
    const auto window = ShownShape();
    QVERIFY(window);
    TShapeEx& shape = *window->shape;
    shape.SetAllowDown(true);
    QStringList events;
    connect(&shape, &TShape::mouseDown, [&] { events << QStringLiteral("down"); });
    connect(&shape, &TShape::clicked, [&] {
        events << (shape.Down() ? QStringLiteral("click, Down") : QStringLiteral("click"));
    });
    connect(&shape, &TShape::mouseUp, [&] {
        events << (shape.Pressed() ? QStringLiteral("up, Pressed") : QStringLiteral("up"));
    });
    QTest::mouseClick(&shape, Qt::LeftButton);
    QCOMPARE(events, QStringList({"down", "click, Down", "up, Pressed"}));
    QVERIFY(!shape.Pressed());
}

void TShapeExTest::ClicksMoveDownWithinGroup() {
    const auto window = ShownShape();
    QVERIFY(window);
    auto* second = new TShapeEx(&window->host);
    second->setGeometry(110, 20, 80, 50);
    // A child added to a window already on screen stays hidden until it is shown.
    second->show();
    for (TShapeEx* shape : {static_cast<TShapeEx*>(window->shape), second}) {
        shape->SetAllowDown(true);
        shape->SetGroup(7);
    }
    QTest::mouseClick(window->shape, Qt::LeftButton);
    QVERIFY(window->shape->Down() && !second->Down());
    QTest::mouseClick(second, Qt::LeftButton);
    QVERIFY(!window->shape->Down() && second->Down());
    // Clicking the member that is down leaves it down, because AllowUp is off; clicks alone cannot
    // empty such a group.
    QTest::mouseClick(second, Qt::LeftButton);
    QVERIFY(second->Down());
}

// The right button changes the pressed look but neither toggles nor clicks. Both switches are on,
// so a toggle would be visible in Down.
void TShapeExTest::RightButtonOnlyPresses() {
    const auto window = ShownShape();
    QVERIFY(window);
    TCountingShapeEx& shape = *window->shape;
    shape.SetAllowDown(true);
    shape.SetAllowUp(true);
    QSignalSpy clicked(&shape, &TShape::clicked);
    // Brings the pointer over the shape first, so that the repaint for entering it is not counted
    // with the press.
    QTest::mouseMove(&shape);
    shape.ResetCounts();
    QTest::mousePress(&shape, Qt::RightButton);
    QVERIFY(shape.Pressed());
    QCOMPARE(shape.Invalidations(), 1);
    QTest::mouseRelease(&shape, Qt::RightButton);
    QVERIFY(!shape.Pressed());
    // One request for the press and one for the release.
    QCOMPARE(shape.Invalidations(), 2);
    QVERIFY(!shape.Down());
    QCOMPARE(clicked.count(), 0);
}

void TShapeExTest::DisabledShapeLetsClicksThrough() {
    const auto window = ShownShape();
    QVERIFY(window);
    TShapeEx& shape = *window->shape;
    shape.SetAllowDown(true);
    shape.setEnabled(false);
    QSignalSpy clicked(&shape, &TShape::clicked);
    // The point lies inside the shape, but childAt skips widgets that are transparent to the
    // mouse, so null means that the disabled shape leaves its clicks to the host.
    QVERIFY(window->host.childAt(40, 40) == nullptr);
    QTest::mouseClick(&shape, Qt::LeftButton);
    QVERIFY(!shape.Down());
    QCOMPARE(clicked.count(), 0);
}

void TShapeExTest::PointerOverRepaints() {
    const auto window = ShownShape();
    QVERIFY(window);
    TCountingShapeEx& shape = *window->shape;
    // Starts the pointer outside the shape, so that the next move is certain to enter it.
    QTest::mouseMove(&window->host, QPoint(5, 5));
    shape.ResetCounts();
    QTest::mouseMove(&window->host, QPoint(40, 40));
    QVERIFY(shape.MouseOver());
    QCOMPARE(shape.Invalidations(), 1);
    // Right of and below the shape, which ends at (99, 69). Leaving must cost exactly one more
    // request, as entering did.
    QTest::mouseMove(&window->host, QPoint(150, 100));
    QVERIFY(!shape.MouseOver());
    QCOMPARE(shape.Invalidations(), 2);
}

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TShapeExTest)
#include "shape_ex_test.moc"
