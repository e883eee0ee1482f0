// How the windows look on today's desktops, measured from their pixels: every text
// readable under a light and a dark palette, pictures and icons drawn for the screen's
// pixel ratio, and the main window within the screen's free area. ctest runs it twice: at
// a pixel ratio of 1, and at 2 (ZORVAN_PIXEL_RATIO=2), where the offscreen screen of 800 x
// 800 pixels holds only 400 x 400 and the main window has to scroll.

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <map>
#include <memory>

#include "Contrast.h"
#include "MessageBox.h"
#include "ScreenFit.h"
#include "ZorvanApplication.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualHidDeviceController.h"
#include "sim/VirtualModule.h"
#include "ufAbout.h"
#include "ufMain.h"

namespace {

// The pixel ratio to draw at; unset: 1.
constexpr char kPixelRatioVariable[] = "ZORVAN_PIXEL_RATIO";
const QSize kMainWindowSize(762, 348);
const QColor kLinkGreen(0, 135, 90);
const QColor kPanelGreen(216, 236, 224);
const QColor kPassWarning(255, 223, 223);

// A dark palette as desktops give one, and as Qt's Fusion style is commonly darkened.
QPalette DarkPalette() {
    const QColor window(53, 53, 53);
    const QColor base(35, 35, 35);
    const QColor disabled(127, 127, 127);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

// Where `widget` lies in the pixels of `window`'s grab.
QRect DevicePlace(const QWidget& window, const QWidget& widget, qreal ratio) {
    const QRect logical(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    return QRect(logical.topLeft() * ratio, logical.size() * ratio);
}

struct TTextLook {
    double Contrast = 0;
    QColor Colour;
};

// The text that `with` has and `without` lacks inside `area`: each pixel that differs is
// measured against what lies there without the text. Glyph edges blend into the
// background; the cores show the text's own colour, so the highest contrast is the text's.
TTextLook DrawnText(const QImage& with, const QImage& without, const QRect& area) {
    TTextLook look;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor text = with.pixelColor(x, y);
            const QColor behind = without.pixelColor(x, y);
            if (text == behind)
                continue;
            const double contrast = ContrastRatio(text, behind);
            if (contrast > look.Contrast)
                look = {contrast, text};
        }
    }
    return look;
}

// The text in `area` against the area's most common colour, for views whose text cannot be
// taken away on its own.
double TextContrastOnBackground(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    const QColor background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    double contrast = 1;
    for (const auto& [colour, count] : counts)
        contrast = std::max(contrast, ContrastRatio(QColor(colour), background));
    return contrast;
}

// Takes the text off every widget that shows one, signals held back, so that nothing else
// about the widget changes (the pass-phrase box keeps its colour).
void TakeTextsAway(const QList<QWidget*>& widgets) {
    for (QWidget* const widget : widgets) {
        const QSignalBlocker quiet(widget);
        if (auto* const label = qobject_cast<QLabel*>(widget))
            label->setText(QString());
        else if (auto* const button = qobject_cast<QAbstractButton*>(widget))
            button->setText(QString());
        else if (auto* const box = qobject_cast<QLineEdit*>(widget))
            box->setText(QString());
        else if (auto* const group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(QString());
        else if (auto* const choice = qobject_cast<QComboBox*>(widget))
            choice->setCurrentIndex(-1);
    }
}

QString Shown(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    // The pass-phrase box's eye is a button whose text is never drawn.
    if (const auto* tool = qobject_cast<const QToolButton*>(widget);
        tool != nullptr && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return QString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* box = qobject_cast<const QLineEdit*>(widget))
        return box->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    if (const auto* choice = qobject_cast<const QComboBox*>(widget))
        return choice->currentText();
    return QString();
}

QList<QWidget*> WidgetsWithText(const QWidget& window) {
    QList<QWidget*> texts;
    for (QWidget* const widget : window.findChildren<QWidget*>())
        if (widget->isVisible() && !Shown(widget).isEmpty())
            texts << widget;
    return texts;
}

}  // namespace

class TWindowLookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void contrastRatio_data();
    void contrastRatio();
    void fitClientSize_data();
    void fitClientSize();
    void textsReadable_data();
    void textsReadable();
    void picturesAtThePixelRatio();
    void mainWindowWithinTheScreen();

private:
    void OpenMainWindow(const TZorvanWifiConfiguration& configuration);
    // What holds the main window's controls: the window, or the scroll area's content
    // where the window is too large for the screen.
    QWidget& Surface() const;
    // The contrast of every text of `window`, checked, and the look of each.
    std::map<QString, TTextLook> CheckTexts(QWidget& window, const char* palette);

    std::unique_ptr<TfrmMain> m_window;
    QPalette m_palette;
};

void TWindowLookTest::initTestCase() {
    const QByteArray asked = qgetenv(kPixelRatioVariable);
    const qreal ratio = asked.isEmpty() ? 1 : asked.toDouble();
    QVERIFY2(qFuzzyCompare(qApp->devicePixelRatio(), ratio),
             qPrintable(QStringLiteral("drawn at a pixel ratio of %1, not %2")
                            .arg(qApp->devicePixelRatio())
                            .arg(ratio)));
    m_palette = QApplication::palette();
    SetMessageSink(
        [](TMessageKind, const QString& text, const QString&) { QFAIL(qPrintable(text)); });
}

void TWindowLookTest::init() {
    TVirtualHidBus::Instance().Reset();
}

void TWindowLookTest::cleanup() {
    m_window.reset();
    TVirtualHidBus::Instance().Reset();
    QApplication::setPalette(m_palette);
}

void TWindowLookTest::contrastRatio_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QColor>("readableOnB");
    QTest::newRow("black on white")
        << QColor(Qt::black) << QColor(Qt::white) << 21.0 << QColor(Qt::black);
    QTest::newRow("the same colour")
        << QColor(Qt::white) << QColor(Qt::white) << 1.0 << QColor(Qt::black);
    QTest::newRow("the lightest grey that reads on white")
        << QColor(118, 118, 118) << QColor(Qt::white) << 4.54 << QColor(118, 118, 118);
    QTest::newRow("near-white on the light panel")
        << QColor(238, 238, 238) << kPanelGreen << 1.07 << QColor(Qt::black);
    QTest::newRow("white on a dark window")
        << QColor(Qt::white) << QColor(53, 53, 53) << 12.27 << QColor(Qt::white);
    QTest::newRow("black on a dark window")
        << QColor(Qt::black) << QColor(53, 53, 53) << 1.71 << QColor(Qt::white);
    QTest::newRow("the link's ring on the light panel")
        << kLinkGreen << kPanelGreen << 3.68 << QColor(Qt::black);
}

void TWindowLookTest::contrastRatio() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QFETCH(QColor, readableOnB);
    QVERIFY2(std::abs(ContrastRatio(a, b) - ratio) < 0.01,
             qPrintable(QString::number(ContrastRatio(a, b))));
    QCOMPARE(ContrastRatio(b, a), ContrastRatio(a, b));
    QCOMPARE(ReadableOn(a, b), readableOnB);
}

void TWindowLookTest::fitClientSize_data() {
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("client");
    // The main window's content, a frame of 8 x 30 and scroll bars 16 wide.
    QTest::newRow("room to spare") << QSize(1280, 1024) << kMainWindowSize;
    QTest::newRow("exactly room") << QSize(762 + 8, 348 + 30) << kMainWindowSize;
    QTest::newRow("too narrow: a bar across, room for it below")
        << QSize(640, 512) << QSize(632, 348 + 16);
    QTest::newRow("too narrow, and the bar across leaves no room below")
        << QSize(640, 348 + 30 + 4) << QSize(632, 348 + 4);
    QTest::newRow("too low: a bar down the side") << QSize(1280, 300) << QSize(762 + 16, 270);
    QTest::newRow("both") << QSize(400, 300) << QSize(392, 270);
}

void TWindowLookTest::fitClientSize() {
    QFETCH(QSize, available);
    QFETCH(QSize, client);
    QCOMPARE(FitClientSize(kMainWindowSize, available, QSize(8, 30), 16), client);
}

void TWindowLookTest::textsReadable_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("withSelection");
    // The light palette's selection is the style's own, white on blue in Fusion (3.7:1, and
    // 3.4:1 as the small text is drawn); the program keeps it as it is.
    QTest::newRow("light") << QApplication::style()->standardPalette() << false;
    QTest::newRow("dark") << DarkPalette() << true;
}

// Every text of both windows reaches 4.5:1 on what it is drawn on: the labels, the group's
// title, the buttons, the boxes (the pass phrase masked), the security box, the list's
// rows (one of them selected) and its header; on the About window every label, which sits
// on the fixed light panel. The eye in the empty pass-phrase box, on the warning colour,
// too. In the light palette the About texts keep the palette's own text colour.
void TWindowLookTest::textsReadable() {
    QFETCH(QPalette, palette);
    QFETCH(bool, withSelection);
    QApplication::setPalette(palette);
    TZorvanWifiConfiguration configuration = TVirtualModule::DefaultConfiguration();
    configuration.Password = "tiger-lily-42";
    OpenMainWindow(configuration);
    QTreeView* const list = m_window->findChild<QTreeView*>("vstDevice");
    list->setCurrentIndex(list->model()->index(0, 0));
    QCoreApplication::sendPostedEvents(m_window.get(), QEvent::MetaCall);
    if (!withSelection)
        list->selectionModel()->clearSelection();

    // The eye, drawn where the empty box shows the warning colour.
    auto* const pass = m_window->findChild<QLineEdit*>("edtPass");
    QCOMPARE(pass->text(), QString::fromStdString(configuration.Password));
    pass->clear();
    QCOMPARE(pass->palette().color(QPalette::Base), kPassWarning);
    auto* const reveal = pass->findChild<QAction*>("actRevealPass");
    const QImage withEye = pass->grab().toImage();
    reveal->setVisible(false);
    const TTextLook eye = DrawnText(withEye, pass->grab().toImage(), withEye.rect());
    QVERIFY2(eye.Contrast >= kTextContrast,
             qPrintable(QStringLiteral("the eye: %1:1").arg(eye.Contrast)));
    reveal->setVisible(true);
    pass->setText(QString::fromStdString(configuration.Password));

    QWidget& surface = Surface();
    const qreal ratio = surface.devicePixelRatioF();
    const QImage window = surface.grab().toImage();
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        for (int column = 0; column < list->model()->columnCount(); ++column) {
            const QRect cell = list->visualRect(list->model()->index(row, column));
            const QRect place(list->viewport()->mapTo(&surface, cell.topLeft()) * ratio,
                              cell.size() * ratio);
            const double contrast = TextContrastOnBackground(window, place);
            QVERIFY2(contrast >= kTextContrast, qPrintable(QStringLiteral("row %1 column %2: %3:1")
                                                               .arg(row)
                                                               .arg(column)
                                                               .arg(contrast, 0, 'f', 2)));
        }
    }
    const QHeaderView* const header = list->header();
    for (int section = 0; section < header->count(); ++section) {
        const QPoint corner(header->sectionViewportPosition(section), 0);
        const QRect place(header->viewport()->mapTo(&surface, corner) * ratio,
                          QSize(header->sectionSize(section), header->height()) * ratio);
        const double contrast = TextContrastOnBackground(window, place);
        QVERIFY2(contrast >= kTextContrast,
                 qPrintable(QStringLiteral("header %1: %2:1").arg(section).arg(contrast)));
    }
    CheckTexts(surface, QTest::currentDataTag());

    m_window.reset();

    std::unique_ptr<TfAbout> about(
        CreateAboutWindow(nullptr, QStringLiteral("Zorvan WiFi Configurator"), QString()));
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    const auto looks = CheckTexts(*about, QTest::currentDataTag());
    if (QLatin1String(QTest::currentDataTag()) == QLatin1String("light")) {
        for (const auto& [name, look] : looks)
            QVERIFY2(look.Colour == palette.color(QPalette::WindowText), qPrintable(name));
    }
}

std::map<QString, TTextLook> TWindowLookTest::CheckTexts(QWidget& window, const char* palette) {
    const qreal ratio = window.devicePixelRatioF();
    const QList<QWidget*> texts = WidgetsWithText(window);
    const QImage with = window.grab().toImage();
    std::map<QString, QString> shown;
    for (const QWidget* const widget : texts)
        shown[widget->objectName()] = Shown(widget);
    TakeTextsAway(texts);
    const QImage without = window.grab().toImage();
    std::map<QString, TTextLook> looks;
    for (const QWidget* const widget : texts) {
        const QString name = widget->objectName();
        const TTextLook look = DrawnText(with, without, DevicePlace(window, *widget, ratio));
        looks[name] = look;
        if (look.Contrast < kTextContrast) {
            QTest::qFail(qPrintable(QStringLiteral("%1 \"%2\" in the %3 palette: %4:1")
                                        .arg(name, shown[name], QLatin1String(palette))
                                        .arg(look.Contrast, 0, 'f', 2)),
                         __FILE__, __LINE__);
        }
    }
    return looks;
}

void TWindowLookTest::OpenMainWindow(const TZorvanWifiConfiguration& configuration) {
    TVirtualHidBus& bus = TVirtualHidBus::Instance();
    bus.Plug(std::make_shared<TVirtualModule>(L"ZW-1", configuration));
    bus.Plug(std::make_shared<TVirtualModule>(L"ZW-2"));
    m_window = std::make_unique<TfrmMain>(CreateVirtualHidDeviceController());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(m_window->findChild<QTreeView*>("vstDevice")->model()->rowCount(), 2);
}

QWidget& TWindowLookTest::Surface() const {
    const auto* const area = m_window->findChild<QScrollArea*>();
    return area != nullptr ? *area->widget() : *m_window;
}

// Each picture is drawn as made for the window's pixel ratio, pixel for pixel: a picture
// made at 1x and scaled up would come out soft. The eye icon is drawn at the ratio too.
void TWindowLookTest::picturesAtThePixelRatio() {
    std::unique_ptr<TfAbout> about(CreateAboutWindow(nullptr, QStringLiteral("About"), QString()));
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about.get()));
    const qreal ratio = about->devicePixelRatioF();
    const QString made =
        ratio > 1 ? QStringLiteral(":/about/%1@2x.png") : QStringLiteral(":/about/%1.png");
    const QImage window = about->grab().toImage();
    const struct {
        const char* label;
        const char* picture;
        QPoint place;
    } pictures[] = {{"iLogo", "logo", {381, 22}},
                    {"iLink", "link", {88, 229}},
                    {"iLinkHover", "link-hover", {88, 229}}};
    for (const auto& picture : pictures) {
        const QImage expected =
            QImage(made.arg(QLatin1String(picture.picture))).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(!expected.isNull(), picture.picture);
        const QPixmap shown = about->findChild<QLabel*>(picture.label)->pixmap();
        QCOMPARE(shown.devicePixelRatio(), ratio);
        QCOMPARE(shown.toImage().convertToFormat(QImage::Format_RGB32), expected);
        // iLinkHover lies under iLink.
        if (QLatin1String(picture.label) != QLatin1String("iLinkHover")) {
            const QImage drawn = window.copy(QRect(picture.place * ratio, expected.size()))
                                     .convertToFormat(QImage::Format_RGB32);
            QVERIFY2(drawn == expected, picture.label);
        }
    }

    OpenMainWindow(TVirtualModule::DefaultConfiguration());
    const QAction* const reveal = m_window->findChild<QAction*>("actRevealPass");
    const QPixmap eye = reveal->icon().pixmap(QSize(16, 16), ratio);
    QCOMPARE(eye.devicePixelRatio(), ratio);
    QCOMPARE(eye.size(), QSize(16, 16) * ratio);
}

// The window opens within the screen's free area. Where it fits, at its own size; where it
// does not, smaller, and Tab brings each control into view.
void TWindowLookTest::mainWindowWithinTheScreen() {
    OpenMainWindow(TVirtualModule::DefaultConfiguration());
    const QRect available = m_window->screen()->availableGeometry();
    QVERIFY(available.contains(m_window->frameGeometry()));
    const auto* const area = m_window->findChild<QScrollArea*>();
    if (area == nullptr) {
        QCOMPARE(m_window->size(), kMainWindowSize);
        return;
    }
    // Only a window that would not fit with a frame around it scrolls.
    constexpr int kLargestFrame = 50;
    QVERIFY(available.width() < kMainWindowSize.width() + kLargestFrame ||
            available.height() < kMainWindowSize.height() + kLargestFrame);
    QVERIFY(m_window->width() < kMainWindowSize.width());
    QCOMPARE(area->widget()->size(), kMainWindowSize);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // A module focused, so that Load and Save are enabled and take part.
    auto* const list = m_window->findChild<QTreeView*>("vstDevice");
    list->setCurrentIndex(list->model()->index(0, 0));
    QCoreApplication::sendPostedEvents(m_window.get(), QEvent::MetaCall);
    // From the last control round to the first, so that Tab reaches every one.
    QWidget* const last = m_window->findChild<QWidget*>("btnClose");
    last->setFocus(Qt::TabFocusReason);
    QTest::keyClick(last, Qt::Key_Tab);
    QWidget* const first = QApplication::focusWidget();
    QStringList visited;
    do {
        QWidget* const focused = QApplication::focusWidget();
        visited << focused->objectName();
        // Whole, or where it is larger than the area (the list), its focused part: the
        // input cursor, or the list's focused row.
        const QRect place(focused->mapTo(area->viewport(), QPoint(0, 0)), focused->size());
        const QRect view = area->viewport()->rect();
        const QRect cursor = focused->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const bool fits = place.width() <= view.width() && place.height() <= view.height();
        QVERIFY2(fits ? view.contains(place) : view.contains(place.topLeft() + cursor.center()),
                 qPrintable(focused->objectName()));
        QTest::keyClick(focused, Qt::Key_Tab);
    } while (QApplication::focusWidget() != first && visited.size() < 20);
    QCOMPARE(visited, QStringList({"vstDevice", "edtSSID", "edtPass", "edtIP", "edtMask", "edtMAC",
                                   "cbbSecurity", "btnLoad", "btnSave", "chbDHCP", "btnScan",
                                   "btnAbout", "btnClose"}));
}

int main(int argc, char** argv) {
    // wine hands a program no variable whose name starts with QT_, so the ratio
    // comes in a variable of ours.
    const QByteArray ratio = qgetenv(kPixelRatioVariable);
    if (!ratio.isEmpty())
        qputenv("QT_SCALE_FACTOR", ratio);
    TZorvanApplication application(argc, argv);
    TWindowLookTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_look_test.moc"
