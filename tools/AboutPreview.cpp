// Shows the About window as the main window sets it up ("about"), or a window of shape
// controls in their states ("shapes"), so that scripts/screenshot-about.sh can take
// pictures of them.

#include "app/ShapeEx.h"
#include "app/ufAbout.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

constexpr int kProjectNameFontPoints = 15;
// Distance from one shape's left or top edge to the next one's, gap included.
constexpr int kCell = 104;
constexpr int kMargin = 12;
constexpr int kColumns = 6;
constexpr int kRows = 3;
constexpr TColor kPanelGreen = MakeColor(216, 236, 224);
constexpr TColor kHoverGreen = MakeColor(182, 221, 199);
constexpr TColor kDarkGreen = MakeColor(0, 135, 90);

// The window has no parent, so the returned pointer is its sole owner. The lookup depends on the
// About window holding a QLabel with the object name lProjectName. The font is a copy: changing
// the size keeps its other properties, and takes effect once it is set back.
std::unique_ptr<QWidget> AboutWindow() {
    std::unique_ptr<QWidget> window(
        CreateAboutWindow(nullptr, QStringLiteral("Zorvan WiFi Configurator"), QString()));
    auto* projectName = window->findChild<QLabel*>(QStringLiteral("lProjectName"));
    QFont font = projectName->font();
    font.setPointSize(kProjectNameFontPoints);
    projectName->setFont(font);
    return window;
}

// Places one shape in the grid. Column 1 of row 0 starts at x = 12 + 104 = 116, and each shape is
// 92 wide and 80 high, which leaves 12 between columns and 24 between rows. The returned pointer
// is for further setup; callers here don't delete it.
TShapeEx* AddShape(QWidget& parent, int column, int row, TShape::TShapeType kind,
                   const QString& caption) {
    auto* shape = new TShapeEx(&parent);
    shape->setGeometry(kMargin + column * kCell, kMargin + row * kCell, kCell - kMargin,
                       kCell - 2 * kMargin);
    shape->SetShape(kind);
    shape->SetCaption(caption);
    return shape;
}

void SetStyle(TShapeExColorStyle& style, TColor brush, TColor border, TColor font) {
    style.SetBrushColor(brush);
    style.SetBorderColor(border);
    style.SetFontColor(font);
}

// Builds three rows of six shapes. The loops run to kColumns and index the local tables, so each
// table needs an entry for every column; a larger kColumns without longer tables would read past
// their ends.
std::unique_ptr<QWidget> ShapesWindow() {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("TShapeEx"));
    // Gives 12 + 6 * 104 = 636 by 12 + 3 * 104 = 324. The size is fixed so that the layout is the
    // same in each picture.
    window->setFixedSize(kMargin + kColumns * kCell, kMargin + kRows * kCell);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);

    // Row 1: the six figure kinds.
    const struct {
        TShape::TShapeType kind;
        const char* caption;
    } kinds[] = {{TShape::stRectangle, "Rectangle"}, {TShape::stSquare, "Square"},
                 {TShape::stRoundRect, "RoundRect"}, {TShape::stRoundSquare, "RoundSq."},
                 {TShape::stEllipse, "Ellipse"},     {TShape::stCircle, "Circle"}};
    for (int i = 0; i < kColumns; ++i) {
        TShapeEx* shape =
            AddShape(*window, i, 0, kinds[i].kind, QString::fromLatin1(kinds[i].caption));
        shape->SetRoundCorner(20);
        shape->SetBrushColor(kPanelGreen);
        shape->SetPenColor(kDarkGreen);
    }

    // Row 2: the states a schema colours.
    auto* schema = new TShapeExColorSchema(window.get());
    schema->SetMouseOverEnabled(true);
    schema->SetPressedEnabled(true);
    SetStyle(schema->DefaultColorStyle(), kPanelGreen, kDarkGreen, clBlack);
    SetStyle(schema->MouseOverUpColorStyle(), kHoverGreen, kDarkGreen, clBlack);
    SetStyle(schema->DownColorStyle(), kDarkGreen, MakeColor(0, 90, 60), clWhite);
    SetStyle(schema->MouseOverDownColorStyle(), MakeColor(0, 160, 107), MakeColor(0, 90, 60),
             clWhite);
    SetStyle(schema->PressedUpColorStyle(), MakeColor(140, 200, 170), MakeColor(0, 90, 60),
             clWhite);
    SetStyle(schema->DisabledColorStyle(), MakeColor(230, 230, 230), MakeColor(160, 160, 160),
             MakeColor(160, 160, 160));
    const char* states[] = {"Default", "Over", "Down", "Over down", "Pressed", "Disabled"};
    for (int i = 0; i < kColumns; ++i) {
        TShapeEx* shape =
            AddShape(*window, i, 1, TShape::stRoundRect, QString::fromLatin1(states[i]));
        shape->SetRoundCorner(16);
        shape->SetColorSchema(schema);
        // Columns 1 and 3 are the hovered ones. The hover is simulated by an event, so the picture
        // doesn't depend on where the real pointer is. sendEvent delivers before it returns, which
        // is why an event on the stack will do.
        if (i == 1 || i == 3) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(shape, &enter);
        }
        // Column 3 got the enter event as well, so it shows hover and down together.
        if (i == 2 || i == 3)
            shape->SetDown(true);
        if (i == 4) {
            // The right button sets Pressed without toggling; it stays held for the picture.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                              Qt::RightButton, Qt::RightButton, Qt::NoModifier);
            QCoreApplication::sendEvent(shape, &press);
        }
        // Only column 5, captioned "Disabled", is switched off; it received none of the events
        // above.
        shape->setEnabled(i != 5);
    }

    // Row 3: pen widths on rectangles, then round rectangles: corner 0, a clear brush, pen 4.
    const struct {
        int penWidth;
        int corner;
        TShape::TBrushStyle brush;
        const char* caption;
    } outlines[] = {{0, 0, TShape::bsSolid, "Pen 0"},  {1, 0, TShape::bsSolid, "Pen 1"},
                    {4, 0, TShape::bsSolid, "Pen 4"},  {1, 0, TShape::bsSolid, "Corner 0"},
                    {1, 24, TShape::bsClear, "Clear"}, {4, 24, TShape::bsSolid, "Pen 4"}};
    for (int i = 0; i < kColumns; ++i) {
        // The first three columns are plain rectangles that vary the pen width; the other three
        // are round rectangles that vary corner, brush and pen.
        TShapeEx* shape = AddShape(*window, i, 2, i < 3 ? TShape::stRectangle : TShape::stRoundRect,
                                   QString::fromLatin1(outlines[i].caption));
        shape->SetPenWidth(outlines[i].penWidth);
        shape->SetRoundCorner(outlines[i].corner);
        shape->SetBrushStyle(outlines[i].brush);
        shape->SetPenColor(kDarkGreen);
        shape->SetBrushColor(kPanelGreen);
    }
    return window;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Has to exist before any widget is made. It also removes the options Qt itself understands
    // from argc and argv, so the count tested below covers what is left.
    QApplication application(argc, argv);
    // With no argument or too many, mode stays empty, matches neither name and ends in the usage
    // message.
    const QString mode = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Declared after application, so it is destroyed before it, as Qt requires of widgets.
    std::unique_ptr<QWidget> window;
    if (mode == QLatin1String("about")) {
        window = AboutWindow();
    } else if (mode == QLatin1String("shapes")) {
        window = ShapesWindow();
    } else {
        std::fprintf(stderr, "usage: %s about|shapes\n", argv[0]);
        // Leaves before the event loop starts, so a script sees exit code 2 at once instead of
        // waiting for a window.
        return 2;
    }
    window->show();
    return application.exec();
}
