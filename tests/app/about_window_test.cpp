// The About window: creation rules, version text, layout, the link's hover look under real
// pointer moves, the link asking to open the maker's address by mouse, keyboard and screen
// reader, and what a screen reader finds.

#define QTEST_QPA_MOUSE_HANDLING

#include "AboutMaker.h"
#include "FileVersion.h"
#include "FocusRing.h"
#include "MessageBox.h"
#include "ShapeEx.h"
#include "ufAbout.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <memory>
#include <string>

namespace {

// Where the window's parts are, in its client coordinates.
const QPoint kOnHitArea(88 + 96, 232 + 12);
// Well to the left of the hit-area point at (184, 244): moving here restores the normal picture,
// and clicking here opens nothing.
const QPoint kOnLinkPictureBesideHitArea(30, 240);
const QPoint kOnLightPanel(200, 200);
const QPoint kOnWhiteMargin(3, 3);
const QPoint kOnLogo(400, 50);
// Layout compares this with QRect::right(), which is the last column inside the label, so a label
// ending at column 360 passes and one ending at 361 fails.
constexpr int kLightPanelRight = 361;

}  // namespace

// QTest runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot it is named after. Tests that need a window on screen get it from ShownWindow and
// must check its window pointer before using anything else in the result.
class TAboutWindowTest : public QObject {
    Q_OBJECT

private slots:
    void FormatsFileVersion_data();
    void FormatsFileVersion();
    void CaptionAndProjectName_data();
    void CaptionAndProjectName();
    void Layout();
    void HoverFollowsThePointer();
    void LinkOpensAddressEachClick();
    void LinkThatCannotOpenTellsTheAddress();
    void LinkByKeyboard();
    void ScreenReaderFindsLinkAndLogo();
    void EscapeDoesNotClose();

private:
    // The window owns both labels, so link and linkHover are valid only as long as window is.
    struct TShown {
        std::unique_ptr<TfAbout> window;
        QLabel* link = nullptr;
        QLabel* linkHover = nullptr;
    };
    static TShown ShownWindow();
};

void TAboutWindowTest::FormatsFileVersion_data() {
    QTest::addColumn<uint>("versionMS");
    QTest::addColumn<uint>("versionLS");
    QTest::addColumn<QString>("text");
    // 0x0001000A splits into 1 and 10, and 0x00000003 into 0 and 3; the 10 also shows that the
    // parts are printed in decimal.
    QTest::newRow("1.10.0.3") << 0x0001000Au << 0x00000003u << "1.10.0.3";
    // All bits set must give 65535 four times, which a signed 16-bit reading would turn into -1.
    QTest::newRow("largest halves") << 0xFFFFFFFFu << 0xFFFFFFFFu << "65535.65535.65535.65535";
    QTest::newRow("zeros") << 0u << 0u << "0.0.0.0";
    // 0x0100 must stay 256; a split by bytes would make it 1 and 0.
    QTest::newRow("halves kept apart") << 0x00010000u << 0x00000100u << "1.0.0.256";
}

void TAboutWindowTest::FormatsFileVersion() {
    QFETCH(uint, versionMS);
    QFETCH(uint, versionLS);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(FormatFileVersion({versionMS, versionLS})), text);
}

void TAboutWindowTest::CaptionAndProjectName_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("projectName");
    QTest::addColumn<QString>("shownName");
    // An empty project name falls back to the caption; the second row shows that a given name
    // replaces it in the label while the title keeps the caption.
    QTest::newRow("empty project name shows the caption") << "Zorvan WiFi Configurator"
                                                          << ""
                                                          << "Zorvan WiFi Configurator";
    QTest::newRow("project name of its own") << "About"
                                             << "Zorvan Tool"
                                             << "Zorvan Tool";
}

void TAboutWindowTest::CaptionAndProjectName() {
    QFETCH(QString, caption);
    QFETCH(QString, projectName);
    QFETCH(QString, shownName);
    QWidget owner;
    // The owner on the stack deletes the window as its child when the test ends, so the QPointer
    // only watches it and must not free it.
    QPointer<TfAbout> window = CreateAboutWindow(&owner, caption, projectName);
    QVERIFY(window);
    QVERIFY(window->parent() == &owner);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(window->findChild<QLabel*>("lProjectName")->text(), shownName);
    // The version is the build's, read once at creation.
    const auto version = ProgramFileVersion();
    // Must come before the dereference below, because reading an empty optional is undefined; the
    // check ends the test first.
    QVERIFY(version.has_value());
    QCOMPARE(window->findChild<QLabel*>("lVersion")->text(),
             QString::fromStdString(FormatFileVersion(*version)));
}

void TAboutWindowTest::Layout() {
    // Created without an owner, so here the unique_ptr has to delete the window.
    const std::unique_ptr<TfAbout> window(
        CreateAboutWindow(nullptr, QStringLiteral("Zorvan WiFi Configurator"), QString()));
    QCOMPARE(window->size(), QSize(457, 273));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowContextHelpButtonHint)));

    const struct {
        const char* name;
        QString text;
    } labels[] = {{"Label2", "Verze:"},
                  {"Label4", "Autor:"},
                  {"Label5", "Mail:"},
                  {"Label6", "Tel:"},
                  {"Label9", AboutMaker::kCompanyName},
                  {"Label10", AboutMaker::kMail},
                  {"Label11", AboutMaker::kTelephone}};
    for (const auto& expected : labels) {
        const auto* label = window->findChild<QLabel*>(expected.name);
        // Guards the dereference on the next line, and its message names the label that was not
        // found.
        QVERIFY2(label != nullptr, expected.name);
        QCOMPARE(label->text(), expected.text);
    }

    // What the main window does at its creation; the label fits its new font when shown.
    auto* projectName = window->findChild<QLabel*>("lProjectName");
    QFont font = projectName->font();
    font.setPointSize(15);
    projectName->setFont(font);
    // The font was copied from the label and only its size changed, so bold has to come from the
    // window's own creation code.
    QVERIFY(projectName->font().bold());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    for (const QLabel* label : window->findChildren<QLabel*>()) {
        // Picture labels are left out; a text label must have exactly its hinted size, because a
        // smaller one would cut its text, and must end within the light panel.
        if (label->pixmap().isNull()) {
            QVERIFY2(label->size() == label->sizeHint(), qPrintable(label->objectName()));
            QVERIFY2(label->geometry().right() < kLightPanelRight, qPrintable(label->objectName()));
        }
    }
    QCOMPARE(window->findChild<QLabel*>("iLogo")->pixmap().size(), QSize(55, 68));
    // Both link pictures must have the same size, since hovering shows one instead of the other.
    QCOMPARE(window->findChild<QLabel*>("iLink")->pixmap().size(), QSize(193, 30));
    QCOMPARE(window->findChild<QLabel*>("iLinkHover")->pixmap().size(), QSize(193, 30));
}

// A window that is not exposed in time is reported as a null window, because QVERIFY returns
// without a value and cannot be used in a function with a result. In that case the two label
// pointers dangle, so callers test window first.
TAboutWindowTest::TShown TAboutWindowTest::ShownWindow() {
    TShown shown;
    shown.window.reset(CreateAboutWindow(nullptr, QStringLiteral("About"), QString()));
    shown.link = shown.window->findChild<QLabel*>("iLink");
    shown.linkHover = shown.window->findChild<QLabel*>("iLinkHover");
    shown.window->show();
    if (!QTest::qWaitForWindowExposed(shown.window.get()))
        shown.window.reset();
    return shown;
}

void TAboutWindowTest::HoverFollowsThePointer() {
    TShown shown = ShownWindow();
    QVERIFY(shown.window);
    TfAbout& window = *shown.window;
    const auto* hitArea = window.findChild<TShapeEx*>("shexLinkButton");
    // Makes sure the point really lands on the hit area; otherwise the moves below would test some
    // other widget.
    QCOMPARE(window.childAt(kOnHitArea), hitArea);
    QCOMPARE(hitArea->cursor().shape(), Qt::PointingHandCursor);
    // Until the first move both pictures are visible; from then on exactly one of them is, as the
    // checks below show.
    QVERIFY(shown.link->isVisible() && shown.linkHover->isVisible());

    // With QTEST_QPA_MOUSE_HANDLING the move enters through the native window, so Qt picks the
    // widget under the point as it does for a real pointer.
    QTest::mouseMove(&window, kOnHitArea);
    QVERIFY(!shown.link->isVisible() && shown.linkHover->isVisible());

    // Labels take the moves over them and change nothing.
    const QLabel* version = window.findChild<QLabel*>("lVersion");
    QTest::mouseMove(&window, version->geometry().center());
    QVERIFY(!shown.link->isVisible());

    // The look stays across a closing and a new showing.
    window.close();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!shown.link->isVisible() && shown.linkHover->isVisible());

    // Every part that no enabled element covers restores the normal picture.
    for (const QPoint free :
         {kOnLinkPictureBesideHitArea, kOnLightPanel, kOnWhiteMargin, kOnLogo}) {
        // Each pass goes back to the hit area first, so every one of the four points has to
        // restore the picture itself and cannot profit from the point before it.
        QTest::mouseMove(&window, kOnHitArea);
        QVERIFY(!shown.link->isVisible());
        QTest::mouseMove(&window, free);
        QVERIFY(shown.link->isVisible() && !shown.linkHover->isVisible());
    }
}

void TAboutWindowTest::LinkOpensAddressEachClick() {
    TShown shown = ShownWindow();
    QVERIFY(shown.window);
    QList<QUrl> opened;
    // Replaces the real opener, so no browser starts during the test; returning true reports
    // success, after which no message may appear.
    shown.window->SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    QStringList messages;
    const TMessageSink previous = SetMessageSink(
        [&](TMessageKind, const QString& text, const QString&) { messages << text; });
    QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, kOnHitArea);
    QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, kOnHitArea);
    // Two equal entries show that the link stays usable after its first click and that the second
    // is not swallowed.
    QCOMPARE(opened, QList<QUrl>({QUrl(AboutMaker::kWebAddress), QUrl(AboutMaker::kWebAddress)}));
    QVERIFY(shown.window->isVisible());

    QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, kOnLinkPictureBesideHitArea);
    // Still 2, so the click on the picture beside the hit area added nothing.
    QCOMPARE(opened.size(), 2);
    // A click opens the link without taking the focus, so no ring shows.
    QVERIFY(!shown.window->findChild<TShapeEx*>("shexLinkButton")->hasFocus());
    SetMessageSink(previous);
    QCOMPARE(messages, QStringList());
}

// Without a browser the system tells only standard error; the user is told in a box, with
// the address to open by other means.
void TAboutWindowTest::LinkThatCannotOpenTellsTheAddress() {
    TShown shown = ShownWindow();
    QVERIFY(shown.window);
    // Returning false stands for a system that could not open the address.
    shown.window->SetUrlOpener([](const QUrl&) { return false; });
    QStringList messages;
    const TMessageSink previous =
        SetMessageSink([&](TMessageKind, const QString& text, const QString& more) {
            // Both parts of the message are joined, so the address may stand in either of them.
            messages << text + QLatin1Char('\n') + more;
        });
    QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, kOnHitArea);
    // Put back before the checks, since a failing check leaves the function and the sink would go
    // on referring to the local messages list.
    SetMessageSink(previous);
    // Also guards messages[0] below, which needs at least one entry.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(QLatin1String(AboutMaker::kWebAddress)), qPrintable(messages[0]));
    QVERIFY(shown.window->isVisible());
}

// The window takes the focus when it shows; Tab reaches the link and rings it, and Enter
// (either key) and Space open it. Enter held down opens it once.
void TAboutWindowTest::LinkByKeyboard() {
    TShown shown = ShownWindow();
    QVERIFY(shown.window);
    TfAbout& window = *shown.window;
    // A widget has keyboard focus only in the active window, so without this and the wait below
    // hasFocus would stay false after Tab.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    int opened = 0;
    // Counts and reports success in one expression: the first call yields 1 > 0, which is true.
    window.SetUrlOpener([&](const QUrl&) { return ++opened > 0; });
    auto* const link = window.findChild<TShapeEx*>("shexLinkButton");
    const auto* const ring = window.findChild<TFocusRing*>();
    QVERIFY(ring != nullptr);
    QVERIFY(!link->hasFocus());
    QVERIFY(!ring->isVisible());

    // A single Tab has to be enough, so the link comes first in the tab order.
    QTest::keyClick(&window, Qt::Key_Tab);
    QVERIFY(link->hasFocus());
    QVERIFY(ring->isVisible());
    // Around the hit area, drawn above the pictures that cover it.
    QVERIFY(ring->geometry().contains(link->geometry()));
    // isVisible stays true for a widget that a sibling paints over, so the ring's place in the
    // stacking order is proved from the drawn pixels.
    const QImage drawn = window.grab().toImage();
    const QPoint ringTop(ring->geometry().center().x(), ring->geometry().top());
    // The grabbed image is in device pixels and the geometry in logical ones: at a ratio of 2, the
    // point (100, 50) is read at (200, 100).
    QCOMPARE(drawn.pixelColor(ringTop * drawn.devicePixelRatio()), QColor(0, 135, 90));

    QTest::keyClick(link, Qt::Key_Return);
    // The keypad's Enter has a key code of its own, so it is tested apart from Return.
    QTest::keyClick(link, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(link, Qt::Key_Space);
    QCOMPARE(opened, 3);
    QTest::keyPress(link, Qt::Key_Return);
    // The last argument marks the event as an auto-repeat, as a held key produces. The press
    // before it raises the count from 3 to 4, and the repeat must leave it there.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(link, &repeat);
    QTest::keyRelease(link, Qt::Key_Return);
    QCOMPARE(opened, 4);
    QVERIFY(window.isVisible());

    window.close();
    QVERIFY(!ring->isVisible());
}

// Through Qt's accessibility interface, as the platform's bridges read it: a dialog named
// by its caption, the link a link named by its address that a reader can press, and
// every picture named.
void TAboutWindowTest::ScreenReaderFindsLinkAndLogo() {
    TShown shown = ShownWindow();
    QVERIFY(shown.window);
    int opened = 0;
    shown.window->SetUrlOpener([&](const QUrl&) { return ++opened > 0; });
    // Qt keeps ownership of the interfaces it returns, so none of them is deleted here.
    QAccessibleInterface* const dialog = QAccessible::queryAccessibleInterface(shown.window.get());
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("About"));

    QAccessibleInterface* const link =
        QAccessible::queryAccessibleInterface(shown.window->findChild<TShapeEx*>("shexLinkButton"));
    QCOMPARE(link->role(), QAccessible::Link);
    // The spoken name is the host alone, not the full address that a click opens.
    QCOMPARE(link->text(QAccessible::Name), QLatin1String(AboutMaker::kWebHost));
    QVERIFY(!link->text(QAccessible::Description).isEmpty());
    QVERIFY(link->state().focusable);
    QAccessibleActionInterface* const actions = link->actionInterface();
    QVERIFY(actions != nullptr);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Pressing through the accessibility interface must reach the same opener as a mouse click, so
    // the count becomes 1.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(opened, 1);

    for (int i = 0; i < dialog->childCount(); ++i) {
        QAccessibleInterface* const child = dialog->child(i);
        // Plain text labels are passed over; pictures and whatever can take the focus must have a
        // name, and a failure prints the object name of the one without.
        if (child->role() == QAccessible::Graphic || child->state().focusable) {
            QVERIFY2(!child->text(QAccessible::Name).isEmpty(),
                     qPrintable(child->object()->objectName()));
        }
    }
    QAccessibleInterface* const logo =
        QAccessible::queryAccessibleInterface(shown.window->findChild<QLabel*>("iLogo"));
    QCOMPARE(logo->role(), QAccessible::Graphic);
    QCOMPARE(logo->text(QAccessible::Name), QStringLiteral("Zorvan logo"));
}

// A QDialog rejects itself on Escape by default; this window, although it reports the dialog role,
// has to stay open.
void TAboutWindowTest::EscapeDoesNotClose() {
    TShown shown = ShownWindow();
    QVERIFY(shown.window);
    QTest::keyClick(shown.window.get(), Qt::Key_Escape);
    QVERIFY(shown.window->isVisible());
}

// Supplies main, which creates the application object and runs the slots. The .moc include after
// it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TAboutWindowTest)
#include "about_window_test.moc"
