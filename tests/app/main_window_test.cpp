// The main window driven through its object names over virtual devices.
// Message boxes go to a sink, so every test reads exactly the messages the
// user would have seen, in order; where what happens while a box is open
// matters, a TBoxAnswerer brings back real boxes with their own event loops.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DeviceListView.h"
#include "MessageBox.h"
#include "ZorvanApplication.h"
#include "device/Exchange.h"
#include "device/Frame.h"
#include "hid/JvHidDeviceController.h"
#include "sim/VirtualBusWatcher.h"
#include "sim/VirtualForeignDevice.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualHidDeviceController.h"
#include "sim/VirtualModule.h"
#include "text/CodePage.h"
#include "ufMain.h"

namespace {

// These texts are the main line of a message only. The message sink keeps that line in m_messages
// and the explanation below it in m_informativeTexts, so a test that cares why something failed
// has to check the second list as well.
const QString kLoadFailed = QStringLiteral("Loading configuration failed!");
const QString kSaveFailed = QStringLiteral("Saving configuration failed!");
const QString kSaved = QStringLiteral("Configuration was saved successfully.");
const QString kNoDevice = QStringLiteral("No device found!");
const QString kIpRefused = QStringLiteral("IP address is not valid!");
const QString kMaskRefused = QStringLiteral("Net mask is not valid!");
const QString kPassHint = QStringLiteral("Password is not set!");
// passPhraseHintAndColour() compares this colour with the box's palette and with a pixel really
// painted, so it has to be the exact shade the window uses, not a near one.
const QColor kPassWarning(255, 223, 223);
const QString kNoModule =
    QStringLiteral("No Zorvan Wi-Fi module is plugged in. Plug one in; it shows here.");
// The question names the module by its serial number. A test that expects this text must make its
// edits with the device plugged in as ZW-1 loaded in the editor.
const QString kDiscardZw1 = QStringLiteral("Discard the changes not saved to module ZW-1?");
const QString kCaption = QStringLiteral("Zorvan WiFi Configurator");
const QString kSaveAnywayQuestion = QStringLiteral("Save all the same?");
// In the coordinates of pnlButtons, which is 762 by 41. Scan ends at x = 8 + 75 = 83 and About
// begins at 600, so (300, 20) lies on the bare panel. A new button between them would swallow the
// clicks of revealGesture().
const QPoint kPanelFreeArea(300, 20);
// Counted from a button's own top left corner, so it lies above and to the left of the button. A
// button released there emits no click.
const QPoint kOffTheButton(-20, -20);

// The ways a handler of the window is reached.
enum TEntry : int { kRowClick, kLoad, kSave, kScan, kClose };

// The known content of ZW-1 in most tests, which spell its values out again as texts, so a change
// here has to be carried to them. Security 2 is the third item of the security box, "WEP
// (Shared)". The pass phrase has 13 characters, one of the WEP key lengths named in
// valueRulesBeforeSending_data(), so an ordinary save raises no question about it.
TZorvanWifiConfiguration StaticConfiguration() {
    return {.Ssid = "Workshop",
            .Password = "tiger-lily-42",
            .Security = 2,
            .Dhcp = false,
            .Ip = {10, 0, 0, 20},
            .Mask = {255, 0, 0, 0},
            .Mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x02}};
}

// The module is shared with the virtual bus once it is plugged in. The test keeps its own pointer,
// through which it can change the module's behaviour or read its requests and stored configuration
// while the window is using it.
std::shared_ptr<TVirtualModule> Module(
    const wchar_t* serial,
    const TZorvanWifiConfiguration& configuration = TVirtualModule::DefaultConfiguration()) {
    return std::make_shared<TVirtualModule>(serial, configuration);
}

// The serial number is the same for every device made here. listShowsModulesOnly() expects that
// "SN-1" in the last column of such a row.
std::shared_ptr<TVirtualForeignDevice> Foreign(const wchar_t* vendor, const wchar_t* product,
                                               uint16_t vendorId, uint16_t productId) {
    return std::make_shared<TVirtualForeignDevice>(
        TVirtualHidIdentity{vendor, product, L"SN-1", vendorId, productId, std::string()});
}

// Reads the whole behaviour, lets change alter it and writes it back, so settings made earlier
// stay unless change touches them. The parameter is a plain function pointer: only lambdas that
// capture nothing can be passed.
void SetBehaviour(TVirtualModule& module, void (*change)(TVirtualModuleBehaviour&)) {
    TVirtualModuleBehaviour behaviour = module.Behaviour();
    change(behaviour);
    module.SetBehaviour(behaviour);
}

// A double-click as the platform delivers it: press, release, the second
// press as a double-click, release.
void DoubleClick(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers keys,
                 QPoint at = QPoint()) {
    // With the default null point QTest aims at the middle of the widget, which is what the calls
    // on the About button rely on.
    QTest::mousePress(widget, button, keys, at);
    QTest::mouseRelease(widget, button, keys, at);
    QTest::mouseDClick(widget, button, keys, at);
    QTest::mouseRelease(widget, button, keys, at);
}

// Takes the message and question sinks away while it lives, so messages and
// questions come in real boxes with their own event loops, and answers each
// box from inside its loop (OK, or a question's answer), after handing its
// text to whileOpen.
class TBoxAnswerer : public QObject {
public:
    // Setting a null sink hands back the sink that was in place, and both are kept for the
    // destructor. The filter sits on the application object, so it sees the events of every widget
    // and needs no pointer to a box that does not exist yet. answerYes matters only for boxes
    // without an OK button.
    explicit TBoxAnswerer(std::function<void(const QString& text)> whileOpen = nullptr,
                          bool answerYes = false)
        : m_whileOpen(std::move(whileOpen)),
          m_answerYes(answerYes),
          m_sink(SetMessageSink(nullptr)),
          m_questionSink(SetQuestionSink(nullptr)) {
        qApp->installEventFilter(this);
    }
    // Puts the sinks of initTestCase() back, so the tests that follow collect their messages in
    // lists again. An answerer must outlive every box it is to answer, because the queued answer
    // uses its members.
    ~TBoxAnswerer() override {
        qApp->removeEventFilter(this);
        SetMessageSink(std::move(m_sink));
        SetQuestionSink(std::move(m_questionSink));
    }

    // The texts of the boxes answered so far, in the order they opened.
    const QStringList& Texts() const { return m_texts; }
    // This list and the other ones grow together, one entry for each box answered, so the same
    // index speaks of the same box in all of them.
    const QStringList& Titles() const { return m_titles; }
    const QStringList& InformativeTexts() const { return m_informativeTexts; }
    const QList<QMessageBox::Icon>& Icons() const { return m_icons; }
    // How many boxes were open, this one included, when each was answered.
    const QList<int>& OpenAtOnce() const { return m_openAtOnce; }
    // Each box's width less what its title needs in the bold font of a title bar.
    const QList<int>& RoomBesideTitle() const { return m_roomBesideTitle; }

protected:
    // Acts only on the Show event of a message box and returns false in every case, so all events
    // still reach their receivers. Returning true would keep the box from being shown properly.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* const box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            // A dialog run with exec() is shown before its event loop starts, so a click made
            // right here would come too early. The zero timer fires once that loop runs. With the
            // box as its context, the call is dropped if the box is destroyed first.
            QTimer::singleShot(0, box, [this, box] {
                const QString text = box->text();
                // The hook runs before anything is recorded. Once a test sees the text in Texts(),
                // the hook has finished and the variables it filled can be read.
                if (m_whileOpen) {
                    m_whileOpen(text);
                }
                m_texts << text;
                m_titles << box->windowTitle();
                m_informativeTexts << box->informativeText();
                m_icons << box->icon();
                // Counts the visible message boxes among all top level windows. The box being
                // answered is still open, so 1 means that it stood alone and 2 would mean that
                // boxes had stacked.
                int open = 0;
                for (const QWidget* const window : QApplication::topLevelWidgets())
                    open +=
                        qobject_cast<const QMessageBox*>(window) != nullptr && window->isVisible();
                m_openAtOnce << open;
                // The title is measured in a bold copy of the box's own font. The box's width less
                // that measure is the room left beside the title, which boxesTellTheirKind()
                // compares with the height of a title bar.
                QFont bold = box->font();
                bold.setBold(true);
                m_roomBesideTitle << box->width() -
                                         QFontMetrics(bold).horizontalAdvance(box->windowTitle());
                // A box with an OK button is a plain message; one without it is taken to be a
                // question with Yes and No. The click comes last because it ends the box's loop,
                // after which the box may be gone and could not be read any more.
                if (QAbstractButton* const ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->button(m_answerYes ? QMessageBox::Yes : QMessageBox::No)->click();
            });
        }
        return false;
    }

private:
    std::function<void(const QString&)> m_whileOpen;
    bool m_answerYes;
    TMessageSink m_sink;
    TQuestionSink m_questionSink;
    QStringList m_texts;
    QStringList m_titles;
    QStringList m_informativeTexts;
    QList<QMessageBox::Icon> m_icons;
    QList<int> m_openAtOnce;
    QList<int> m_roomBesideTitle;
};

// Opening the nodes of the first count devices plugged in fails as it does
// without the udev rule, and the system says why.
struct TDeniedNodes {
    // A plain static function, since it takes the place of the OpenPath entry in a THidApi table.
    // Null is how hidapi reports a failed open. Paths that are not denied go on to the virtual
    // bus, so the other devices open as usual.
    static hid_device* OpenPath(const char* path) {
        const std::string node(path);
        for (const std::string& denied : Paths)
            if (node == denied)
                return nullptr;
        return TVirtualHidBus::Api().OpenPath(path);
    }
    // Given to the window beside the controller, to say why a node would not open. Only the listed
    // paths answer PermissionDenied; every other path answers OpenFailed, so a wrong path in the
    // list would make the access hint disappear from the test.
    static TDeviceAccess Probe(const std::string& path) {
        for (const std::string& denied : Paths)
            if (path == denied)
                return TDeviceAccess::PermissionDenied;
        return TDeviceAccess::OpenFailed;
    }
    // Static because OpenPath() and Probe() are passed as bare functions with no object to hold
    // state. The list therefore outlives each test, and init() has to empty it.
    static inline std::vector<std::string> Paths;
};

}  // namespace

// The usual course of a test is to plug devices in, open the window with the number of rows they
// make, focus a row, edit boxes through their object names, press a button and then compare
// messages, questions and the module's own record. init() and cleanup() wrap every data row, so no
// test may count on devices or messages left by another.
class TMainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void windowSettings();
    void noDeviceAtStart();
    void listFocusLoadsNothing();
    void focusShownWithNoFocusedRow_data();
    void focusShownWithNoFocusedRow();
    void focusedRowIsSelected_data();
    void focusedRowIsSelected();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void screenReaderRolesAndNames_data();
    void screenReaderRolesAndNames();
    void everyReachableControlIsNamed();
    void listShowsModulesOnly();
    void revealGesture();
    void focusLoadsModule();
    void silentModuleLeavesEditor();
    void saveSendsControls();
    void refusedSave();
    void rescanWithFocusedRow();
    void accessHint_data();
    void accessHint();
    void boxesTellTheirKind_data();
    void boxesTellTheirKind();
    void unplugFocusedModule();
    void replugBeforeTheWindowHears();
    void unsavedEditsAskBeforeDiscarding_data();
    void unsavedEditsAskBeforeDiscarding();
    void deviceChangeKeepsEdits_data();
    void deviceChangeKeepsEdits();
    void securityBeyondItems_data();
    void securityBeyondItems();
    void passPhraseHintAndColour();
    void loadFailureShowsWithTheFocusedRowSelected();
    void deviceChangeWaitsForTheBox_data();
    void deviceChangeWaitsForTheBox();
    void rescanRunsTheQueuedFocusStep();
    void exceptionReachesDefaultHandler_data();
    void exceptionReachesDefaultHandler();
    void saveWithNoFocusedModule_data();
    void saveWithNoFocusedModule();
    void failedLoadNeverSavesAnotherModule();
    void saveVerifiesByLoadingBack_data();
    void saveVerifiesByLoadingBack();
    void saveKeepsWhatOthersChanged();
    void saveWhileAnotherProgramHoldsTheModule();
    void saveAsksBeforeOverwritingAChange_data();
    void saveAsksBeforeOverwritingAChange();
    void loadFailureSaysWhy_data();
    void loadFailureSaysWhy();
    void valueRulesBeforeSending_data();
    void valueRulesBeforeSending();
    void questionWhileTheListChanges();
    void notifyIsTheLastResort();
    void addressTextRefusesSave_data();
    void addressTextRefusesSave();
    void nameAndPassPhraseBoxes_data();
    void nameAndPassPhraseBoxes();
    void passPhraseMaskedWithToggle();
    void passPhraseRevealedByKeyboard();
    void passPhraseNeverUnderItsIcon();
    void passPhraseMaskedAgainOnLoad();
    void everyColumnDrags_data();
    void everyColumnDrags();
    void aboutShowsTheSameWindowEachTime();
    void saveAndScanKeys_data();
    void saveAndScanKeys();
    void dhcpLabelTogglesTheBox();
    void macBoxLooksReadOnly();

private:
    // Returns the device's path on the bus. Tests keep it to unplug the device, to lock it as
    // another program would, or to add it to the denied nodes.
    std::string Plug(std::shared_ptr<TVirtualHidDevice> device);
    // Opens the window and waits for its first device change to list
    // expectedRows rows.
    void OpenWindow(int expectedRows);
    // The same over a bus on which the nodes of TDeniedNodes cannot be opened.
    void OpenWindowWithDeniedNodes(int expectedRows);
    template <class T>
    T* Child(const char* name) const;
    QTreeView* List() const { return Child<QTreeView>("vstDevice"); }
    int VisibleRows() const;
    // Moves the list's focus to row as the user would, and runs the focus step
    // it queues.
    void Focus(int row);
    void FinishFocusStep();
    // A real click in the middle of row, through the list's own mouse handling,
    // and the focus step it queues.
    void ClickRow(int row);
    void Click(const char* button);
    QStringList TakeMessages();
    // What the editor shows, box by box, to tell whether it changed.
    QStringList EditorState() const;
    QString Text(const char* box) const { return Child<QLineEdit>(box)->text(); }
    // setText() emits textChanged() but not textEdited(). Tests that depend on real keystrokes,
    // such as the length limit, send key events instead.
    void SetText(const char* box, const QString& text) { Child<QLineEdit>(box)->setText(text); }
    bool LoadEnabled() const { return Child<QPushButton>("btnLoad")->isEnabled(); }
    bool SaveEnabled() const { return Child<QPushButton>("btnSave")->isEnabled(); }
    // The serial number of the focused row; empty when none is focused.
    QString FocusedSerial() const;

    // Made by OpenWindow() or OpenWindowWithDeniedNodes() and destroyed in cleanup(). Child() uses
    // it unchecked, so no helper that looks up a control may be called before the window is open.
    std::unique_ptr<TfrmMain> m_window;
    // The message sink appends to this list, to m_informativeTexts and to m_kinds together.
    // TakeMessages() empties this one only, so the other two keep growing through a test unless
    // the test takes them itself.
    QStringList m_messages;
    QStringList m_informativeTexts;
    QList<TMessageKind> m_kinds;
    // Questions asked, as text and informative text, and the answer each gets.
    QStringList m_questions;
    // No is the answer unless a test says otherwise, so an action that asks an unexpected question
    // is stopped, and the test sees that it had no effect.
    bool m_answerYes = false;
    // Runs while a question is open, before it is answered; may be empty.
    std::function<void()> m_whileAsking;
};

std::string TMainWindowTest::Plug(std::shared_ptr<TVirtualHidDevice> device) {
    return TVirtualHidBus::Instance().Plug(std::move(device));
}

// expectedRows counts all the devices plugged in, also those whose rows are hidden:
// revealGesture() opens with 2 although no row shows. The wait is needed because the list is
// filled by a device change that arrives through the event loop.
void TMainWindowTest::OpenWindow(int expectedRows) {
    m_window = std::make_unique<TfrmMain>(CreateVirtualHidDeviceController());
    // Whatever the locale of the machine that runs the tests.
    m_window->SetCodePage(*SingleByteCodePage(kWesternEuropeanCodePage));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(List()->model()->rowCount(), expectedRows);
}

// Copies the virtual bus's function table and replaces OpenPath alone. Devices are still listed
// with their strings and the watcher still reports plugging; only opening a denied node fails, and
// the probe tells the window why.
void TMainWindowTest::OpenWindowWithDeniedNodes(int expectedRows) {
    THidApi api = TVirtualHidBus::Api();
    api.OpenPath = TDeniedNodes::OpenPath;
    m_window = std::make_unique<TfrmMain>(
        std::make_unique<TJvHidDeviceController>(api, TVirtualBusWatcher::Create()),
        TDeniedNodes::Probe);
    m_window->SetCodePage(*SingleByteCodePage(kWesternEuropeanCodePage));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(List()->model()->rowCount(), expectedRows);
}

template <class T>
T* TMainWindowTest::Child(const char* name) const {
    // Looks through all levels below the window for both the name and the type. A control that was
    // renamed or changed its class ends the whole run with its name, instead of handing a null
    // pointer to the caller.
    T* const child = m_window->findChild<T*>(QLatin1String(name));
    if (child == nullptr)
        qFatal("no child %s", name);
    return child;
}

// Devices that are not modules stay in the model with their rows hidden, so the model's row count
// cannot tell what the user sees. Only rows not hidden are counted here.
int TMainWindowTest::VisibleRows() const {
    int visible = 0;
    for (int row = 0; row < List()->model()->rowCount(); ++row)
        visible += List()->isRowHidden(row, QModelIndex()) ? 0 : 1;
    return visible;
}

// row is a row of the model, hidden ones included: with a keyboard plugged in first, the module
// behind it is row 1. Nothing is loaded until the queued step has run, so checks made between the
// two lines would see the old editor.
void TMainWindowTest::Focus(int row) {
    List()->setCurrentIndex(List()->model()->index(row, 0));
    FinishFocusStep();
}

// Delivers only the queued calls posted to the window itself. Timers and events for other objects
// stay where they are, so the focus step runs at a known point and nothing else slips in with it.
void TMainWindowTest::FinishFocusStep() {
    QCoreApplication::sendPostedEvents(m_window.get(), QEvent::MetaCall);
}

// visualRect() answers in viewport coordinates, so the click has to go to the viewport and not to
// the list. The row must be visible: a hidden row has an empty rectangle and the click would miss
// it.
void TMainWindowTest::ClickRow(int row) {
    const QPoint centre = List()->visualRect(List()->model()->index(row, 0)).center();
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    FinishFocusStep();
}

// A disabled button ignores the click, which tests with Load or Save off rely on. When the click
// opens a real box, the call returns only after that box has closed.
void TMainWindowTest::Click(const char* button) {
    QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton);
}

// Hands over the messages and leaves the list empty, so each check sees just what came since the
// last one. Comparing the result with an empty list proves that the window stayed quiet.
QStringList TMainWindowTest::TakeMessages() {
    return std::exchange(m_messages, QStringList());
}

// Everything is turned into text so that two snapshots compare in one step and a failure shows
// which box differs. The security box gives its index, which is -1 when the module's code has no
// item.
QStringList TMainWindowTest::EditorState() const {
    return {Text("edtSSID"),
            Text("edtPass"),
            QString::number(Child<QComboBox>("cbbSecurity")->currentIndex()),
            QString::number(Child<QCheckBox>("chbDHCP")->isChecked()),
            Text("edtIP"),
            Text("edtMask"),
            Text("edtMAC")};
}

// Reads model column 3, "Serial Number", whichever column holds the focus. Dragging columns in the
// header changes only how they are shown, so the number stays right.
QString TMainWindowTest::FocusedSerial() const {
    const QModelIndex focused = List()->currentIndex();
    if (!focused.isValid())
        return QString();
    return focused.siblingAtColumn(3).data().toString();
}

// Runs once, before the first test, so the sinks stay in place for the whole class. They write to
// members of this object; a TBoxAnswerer takes them away for a while and gives them back.
void TMainWindowTest::initTestCase() {
    SetMessageSink([this](TMessageKind kind, const QString& text, const QString& informativeText) {
        m_kinds.append(kind);
        m_messages.append(text);
        m_informativeTexts.append(informativeText);
    });
    // Each question adds two entries, its text and its informative text, so a single question
    // compares equal to a list of two. An empty second entry stands for a question without further
    // explanation.
    SetQuestionSink([this](const QString& text, const QString& informativeText) {
        m_questions << text << informativeText;
        // The hook runs before m_answerYes is read and before the window continues, so it acts at
        // the moment when a user would still be looking at the question.
        if (m_whileAsking)
            m_whileAsking();
        return m_answerYes;
    });
}

// Runs before every data row. The lists are cleared here and not by the tests, since a test that
// stops at a failed check leaves its messages behind.
void TMainWindowTest::init() {
    TVirtualHidBus::Instance().Reset();
    m_messages.clear();
    m_informativeTexts.clear();
    m_kinds.clear();
    m_questions.clear();
    m_answerYes = false;
    m_whileAsking = nullptr;
    TDeniedNodes::Paths.clear();
}

// The window is destroyed first, so the bus is emptied with no window left to react to its devices
// leaving. This runs after a failed test too.
void TMainWindowTest::cleanup() {
    m_window.reset();
    TVirtualHidBus::Instance().Reset();
}

// The name of each row is the object name of the control, which layout() looks up through the
// current data tag. Geometry is relative to the parent named beside it: the centre panel's 307 and
// the button panel's 41 together make the window's height of 348.
void TMainWindowTest::layout_data() {
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    // The caption defaults to an empty text, for panels, the list and the input boxes, which have
    // no caption for layout() to read.
    const auto row = [](const char* name, const char* parent, QRect geometry,
                        const char* caption = "") {
        QTest::newRow(name) << QString::fromLatin1(parent) << geometry
                            << QString::fromLatin1(caption);
    };
    row("pnlCenter", "TfrmMain", {0, 0, 762, 307});
    row("vstDevice", "pnlCenter", {288, 12, 465, 285});
    row("GroupBox1", "pnlCenter", {8, 8, 273, 289}, "WiFi Configuration");
    row("Label1", "GroupBox1", {16, 32, 113, 16}, "SSID:");
    row("Label2", "GroupBox1", {16, 64, 113, 16}, "Password:");
    row("Label3", "GroupBox1", {16, 96, 113, 16}, "WiFi security:");
    row("Label7", "GroupBox1", {16, 128, 113, 16}, "DHCP:");
    row("Label4", "GroupBox1", {16, 160, 113, 16}, "IP:");
    row("Label5", "GroupBox1", {16, 192, 113, 16}, "Net mask:");
    row("Label6", "GroupBox1", {16, 224, 113, 16}, "MAC:");
    row("edtSSID", "GroupBox1", {136, 28, 121, 21});
    row("edtPass", "GroupBox1", {136, 60, 121, 21});
    row("cbbSecurity", "GroupBox1", {136, 92, 121, 21});
    row("chbDHCP", "GroupBox1", {136, 127, 121, 17});
    row("edtIP", "GroupBox1", {136, 156, 121, 21});
    row("edtMask", "GroupBox1", {136, 188, 121, 21});
    row("edtMAC", "GroupBox1", {136, 220, 121, 21});
    row("btnLoad", "GroupBox1", {104, 248, 73, 25}, "Load");
    row("btnSave", "GroupBox1", {184, 248, 73, 25}, "Save");
    row("pnlButtons", "TfrmMain", {0, 307, 762, 41});
    row("btnScan", "pnlButtons", {8, 8, 75, 25}, "Scan");
    row("btnAbout", "pnlButtons", {600, 8, 73, 25}, "About");
    row("btnClose", "pnlButtons", {680, 8, 73, 25}, "Close");
}

void TMainWindowTest::layout() {
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    OpenWindow(0);

    const QWidget* const control = Child<QWidget>(QTest::currentDataTag());
    QCOMPARE(control->parentWidget()->objectName(), parentName);
    QCOMPARE(control->geometry(), geometry);
    // With no row focused there is nothing to load or save.
    const bool loadOrSave = control->objectName() == QLatin1String("btnLoad") ||
                            control->objectName() == QLatin1String("btnSave");
    QCOMPARE(control->isEnabled(), !loadOrSave);
    // Stays null for a control that is neither a label, a button nor a group box. A null and an
    // empty string compare equal, so such a control matches the empty caption of its row.
    QString shown;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        shown = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        shown = button->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(control))
        shown = group->title();
    QCOMPARE(shown, caption);
}

void TMainWindowTest::windowSettings() {
    OpenWindow(0);
    QCOMPARE(m_window->windowTitle(), kCaption);
    // The icon of the desktop entry of that name, in each size it is drawn at.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("zorvan-wifi-configurator"));
    // Sorted before the comparison, because the order in which an icon reports its sizes is not
    // something to count on.
    QList<QSize> iconSizes = m_window->windowIcon().availableSizes();
    std::sort(iconSizes.begin(), iconSizes.end(),
              [](QSize a, QSize b) { return a.width() < b.width(); });
    QList<QSize> drawn;
    for (const int edge : {16, 22, 24, 32, 48, 64, 128, 256}) {
        drawn << QSize(edge, edge);
    }
    QCOMPARE(iconSizes, drawn);
    QCOMPARE(m_window->size(), QSize(762, 348));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, so the fixed
    // geometries checked in layout() hold for as long as it is open.
    QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    const QPoint offCentre =
        m_window->geometry().center() - m_window->screen()->availableGeometry().center();
    // The Manhattan length adds the sizes of both offsets, so it is 0 only when the window is
    // centred across and down at once.
    QVERIFY2(
        offCentre.manhattanLength() == 0,
        qPrintable(QStringLiteral("off centre by %1, %2").arg(offCentre.x()).arg(offCentre.y())));

    const auto* security = Child<QComboBox>("cbbSecurity");
    QStringList items;
    for (int i = 0; i < security->count(); ++i)
        items << security->itemText(i);
    QCOMPARE(items, QStringList({"Open", "WEP  (Open)", "WEP  (Shared)", "WPA  (TKIP)",
                                 "WPA  (AES)", "WPA2 (AES)", "WPA2 (TKIP)", "WPA2 (MIXED)"}));
    QCOMPARE(security->currentIndex(), 0);
    QVERIFY(!security->isEditable());
    QVERIFY(Child<QLineEdit>("edtMAC")->isReadOnly());
    QVERIFY(Child<QCheckBox>("chbDHCP")->text().isEmpty());

    // Tab order: the list, the editor's boxes, then the bottom panel's buttons.
    QStringList order;
    QWidget* widget = List();
    // The focus chain is a ring, so the walk starts at the list and ends when it comes back to it.
    // Labels, panels and other widgets that Tab skips are part of the ring and are left out of the
    // order.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != List());
    QCOMPARE(order, QStringList({"vstDevice", "edtSSID", "edtPass", "edtIP", "edtMask", "edtMAC",
                                 "cbbSecurity", "btnLoad", "btnSave", "chbDHCP", "btnScan",
                                 "btnAbout", "btnClose"}));

    const QHeaderView* const header = List()->header();
    QStringList captions;
    for (int column = 0; column < header->count(); ++column)
        captions << List()->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(captions, QStringList({"Vendor Name", "Product Name", "VID / PID", "Serial Number"}));
    QCOMPARE(header->sectionSize(0), 100);
    QCOMPARE(header->sectionSize(1), 150);
    QCOMPARE(header->sectionSize(2), 80);
    QCOMPARE(header->sectionResizeMode(3), QHeaderView::Stretch);
    QVERIFY(header->sectionsMovable());
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
    QVERIFY(header->isSortIndicatorShown());
    // The header shows a sort arrow, yet the view's own sorting is off, so a click on a header
    // does not make the view reorder the rows.
    QVERIFY(!List()->isSortingEnabled());
    QVERIFY(!List()->rootIsDecorated());
    QCOMPARE(List()->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(List()->selectionBehavior(), QAbstractItemView::SelectRows);

    // Dragged to the front, "Serial Number" still takes the width the others leave.
    QHeaderView* const movable = List()->header();
    movable->moveSection(movable->visualIndex(3), 0);
    // Sections are addressed by their logical number, so 3 is still "Serial Number" after the
    // move. The other three take 100 + 150 + 80 = 330 pixels of the viewport, and the stretched
    // column must fill exactly the rest.
    QCOMPARE(movable->sectionSize(3), List()->viewport()->width() - (100 + 150 + 80));
    QCOMPARE(movable->sectionSize(2), 80);

    // Nothing was edited, so Close neither asks nor reports; the window simply goes.
    Click("btnClose");
    QVERIFY(!m_window->isVisible());
    QCOMPARE(TakeMessages(), QStringList());
}

void TMainWindowTest::noDeviceAtStart() {
    OpenWindow(0);
    QVERIFY(!LoadEnabled());
    QVERIFY(!SaveEnabled());

    Click("btnScan");
    // Exactly one message since the start, so opening the window on an empty bus showed none. Only
    // a scan the user asked for reports that there is no device.
    QCOMPARE(TakeMessages(), QStringList{kNoDevice});
    QVERIFY(!LoadEnabled());
    QVERIFY(!SaveEnabled());
}

void TMainWindowTest::listFocusLoadsNothing() {
    Plug(Module(L"ZW-1"));
    OpenWindow(1);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The focus is put in another box first, so that the next line is a real change of focus and
    // the list receives its focus event.
    Child<QLineEdit>("edtIP")->setFocus(Qt::OtherFocusReason);
    List()->setFocus(Qt::TabFocusReason);
    QVERIFY(List()->hasFocus());

    // A plain Qt item view makes its first row current when it gains the focus with none. Here
    // that would load a module the user has not chosen, so the list has to leave the row unset.
    QVERIFY(!List()->currentIndex().isValid());
    QVERIFY(Text("edtSSID").isEmpty());
    QVERIFY(!LoadEnabled());
    QVERIFY(!SaveEnabled());
    QCOMPARE(TakeMessages(), QStringList());
}

void TMainWindowTest::focusShownWithNoFocusedRow_data() {
    QTest::addColumn<bool>("withModule");
    QTest::newRow("empty list") << false;
    QTest::newRow("a module listed") << true;
}

// The list focuses no row when it gains the focus, yet it must look focused.
void TMainWindowTest::focusShownWithNoFocusedRow() {
    QFETCH(bool, withModule);
    if (withModule) {
        Plug(Module(L"ZW-1"));
    }
    OpenWindow(withModule ? 1 : 0);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    Child<QLineEdit>("edtSSID")->setFocus(Qt::TabFocusReason);
    // Taken with the focus in another box of the same active window. No row becomes current
    // afterwards, so a difference between the two pictures can come only from the list showing
    // that it has the focus.
    const QImage unfocused = List()->grab().toImage();

    List()->setFocus(Qt::TabFocusReason);
    QVERIFY(List()->hasFocus());
    QVERIFY(!List()->currentIndex().isValid());
    QVERIFY(List()->grab().toImage() != unfocused);
}

void TMainWindowTest::focusedRowIsSelected_data() {
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<int>("focused");
    // The first Down focuses row 0 and the second row 1. Ctrl is tried with the arrow, Space and
    // End because item views treat it as a way to move the focus or change the selection
    // separately, which this list must not allow.
    QTest::newRow("arrow") << QList<QKeyCombination>{Qt::Key_Down, Qt::Key_Down} << 1;
    QTest::newRow("ctrl arrow") << QList<QKeyCombination>{Qt::Key_Down,
                                                          Qt::ControlModifier | Qt::Key_Down}
                                << 1;
    QTest::newRow("ctrl space") << QList<QKeyCombination>{Qt::Key_Down,
                                                          Qt::ControlModifier | Qt::Key_Space}
                                << 0;
    QTest::newRow("ctrl end") << QList<QKeyCombination>{Qt::Key_Down,
                                                        Qt::ControlModifier | Qt::Key_End}
                              << 2;
}

// Whatever keys move the list's focus, the focused row is the selected one, drawn in the
// selection's colours, not only by a faint outline; its settings are the ones loaded.
void TMainWindowTest::focusedRowIsSelected() {
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(int, focused);
    Plug(Module(L"ZW-1"));
    Plug(Module(L"ZW-2", StaticConfiguration()));
    Plug(Module(L"ZW-3"));
    OpenWindow(3);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    List()->setFocus(Qt::TabFocusReason);
    for (const QKeyCombination key : keys)
        QTest::keyClick(List(), key.key(), key.keyboardModifiers());
    // All the keys are sent before the queued step runs. What ends up in the editor must then
    // belong to the row where the focus stopped, not to one it passed on the way.
    FinishFocusStep();

    QCOMPARE(List()->currentIndex().row(), focused);
    const QModelIndexList selected = List()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected[0].row(), focused);
    // Only ZW-2, in row 1, holds the static configuration. The rows on either side hold the
    // default one, so the SSID shows whether the focused row or a neighbour was loaded.
    const QString ssid = focused == 1
                             ? QStringLiteral("Workshop")
                             : QString::fromStdString(TVirtualModule::DefaultConfiguration().Ssid);
    QCOMPARE(Text("edtSSID"), ssid);
    QCOMPARE(TakeMessages(), QStringList());
}

void TMainWindowTest::enterPressesTheFocusedButton_data() {
    // An empty module text opens the window with nothing plugged in, "silent" plugs in a module
    // that never answers and "answers" a working one.
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("closes");
    // Load stays on after a failed load, for a retry; Save needs a loaded module.
    QTest::newRow("Return on Load")
        << "silent"
        << "btnLoad" << QKeyCombination(Qt::Key_Return) << QStringList{kLoadFailed} << false;
    // The keypad's Enter has a key code of its own, different from Return, so it needs a row to
    // itself.
    QTest::newRow("keypad Enter on Save")
        << "answers"
        << "btnSave" << (Qt::KeypadModifier | Qt::Key_Enter) << QStringList{kSaved} << false;
    QTest::newRow("Return on Scan")
        << ""
        << "btnScan" << QKeyCombination(Qt::Key_Return) << QStringList{kNoDevice} << false;
    QTest::newRow("Return on Close")
        << ""
        << "btnClose" << QKeyCombination(Qt::Key_Return) << QStringList() << true;
    QTest::newRow("Space as before")
        << ""
        << "btnScan" << QKeyCombination(Qt::Key_Space) << QStringList{kNoDevice} << false;
    QTest::newRow("Ctrl+Return presses nothing")
        << ""
        << "btnScan" << (Qt::ControlModifier | Qt::Key_Return) << QStringList() << false;
    QTest::newRow("Return in a box presses nothing")
        << ""
        << "edtSSID" << QKeyCombination(Qt::Key_Return) << QStringList() << false;
}

void TMainWindowTest::enterPressesTheFocusedButton() {
    QFETCH(QString, module);
    QFETCH(QString, button);
    QFETCH(QKeyCombination, key);
    QFETCH(QStringList, messages);
    QFETCH(bool, closes);
    if (!module.isEmpty()) {
        auto plugged = Module(L"ZW-1");
        // Set before the module is plugged in, so the load that Focus() starts already fails. That
        // leaves Load on, as for a retry.
        if (module == QStringLiteral("silent"))
            SetBehaviour(*plugged, [](TVirtualModuleBehaviour& b) { b.Faults.Silent = true; });
        Plug(plugged);
        OpenWindow(1);
        Focus(0);
        // Drops the message of that first load, so the comparison below sees only what the key
        // itself brought about.
        TakeMessages();
    } else {
        OpenWindow(0);
    }
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QWidget* const focused = Child<QWidget>(qPrintable(button));
    focused->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused, key.key(), key.keyboardModifiers());
    QCOMPARE(TakeMessages(), messages);
    // Nothing was edited, so a pressed Close goes through without a question and the window is
    // hidden right after the key.
    QCOMPARE(m_window->isVisible(), !closes);
}

void TMainWindowTest::screenReaderRolesAndNames_data() {
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    // Says only whether the control must have a description, not what it reads. The texts that
    // matter are compared in the tests that own them, such as accessHint() and
    // passPhraseHintAndColour().
    QTest::addColumn<bool>("described");
    QTest::newRow("TfrmMain") << QAccessible::Window << kCaption << false;
    QTest::newRow("pnlCenter") << QAccessible::Pane << QString() << false;
    QTest::newRow("pnlButtons") << QAccessible::Pane << QString() << false;
    QTest::newRow("vstDevice") << QAccessible::Tree << QStringLiteral("HID devices") << true;
    QTest::newRow("edtSSID") << QAccessible::EditableText << QStringLiteral("SSID:") << false;
    QTest::newRow("edtIP") << QAccessible::EditableText << QStringLiteral("IP:") << true;
    QTest::newRow("edtMAC") << QAccessible::EditableText << QStringLiteral("MAC:") << true;
    QTest::newRow("chbDHCP") << QAccessible::CheckBox << QStringLiteral("DHCP:") << true;
    QTest::newRow("btnLoad") << QAccessible::Button << QStringLiteral("Load") << true;
    QTest::newRow("btnClose") << QAccessible::Button << QStringLiteral("Close") << true;
}

// Through Qt's accessibility interface, which the platform's bridges (AT-SPI on Linux,
// UI Automation on Windows) read.
void TMainWindowTest::screenReaderRolesAndNames() {
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(bool, described);
    OpenWindow(0);
    const char* const objectName = QTest::currentDataTag();
    // The window is not a child of itself, so Child() could not find it by name. It is taken
    // directly.
    QWidget* const widget = QLatin1String(objectName) == QLatin1String("TfrmMain")
                                ? m_window.get()
                                : Child<QWidget>(objectName);
    QAccessibleInterface* const control = QAccessible::queryAccessibleInterface(widget);
    QCOMPARE(control->role(), role);
    QCOMPARE(control->text(QAccessible::Name), name);
    QCOMPARE(!control->text(QAccessible::Description).isEmpty(), described);
}

// Every control Tab reaches has a name, and is labelled by the label beside it where it
// has one: on Linux Qt names a combo box by its item, as GTK does, and readers take its
// label from that relation.
void TMainWindowTest::everyReachableControlIsNamed() {
    OpenWindow(0);
    // This also brings up widgets that Qt makes inside its own controls. The test below keeps
    // those that Tab stops at and that would show when the window does, which are the ones a
    // keyboard user can meet.
    for (const QWidget* const widget : m_window->findChildren<QWidget*>()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(m_window.get()))
            continue;
        QAccessibleInterface* const control =
            QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
        QVERIFY2(!control->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
        for (const QLabel* const label : m_window->findChildren<QLabel*>()) {
            if (label->buddy() != widget)
                continue;
            // Each relation is a pair of the related interface and the kind of relation. The check
            // passes only if one of them leads back to the very label whose buddy is this control.
            const auto labels = control->relations(QAccessible::Label);
            QVERIFY2(std::any_of(labels.begin(), labels.end(),
                                 [label](const auto& relation) {
                                     return relation.first->object() == label;
                                 }),
                     qPrintable(widget->objectName()));
        }
    }
}

// A row is shown when the vendor string holds the maker's name and the product string holds the
// product's two words, each at any place and in any mix of cases. A hyphen inside the second word,
// a missing word or the wrong vendor hides it. The row with dotless i letters guards the
// comparison itself: in upper case they become a plain I, so comparing upper-cased texts would
// wrongly let it in.
void TMainWindowTest::listShowsModulesOnly() {
    struct TRow {
        std::shared_ptr<TVirtualHidDevice> Device;
        bool Shown;
        // Left empty where the texts of the row are not checked; the loop below then has no column
        // to compare.
        QStringList Cells;
    };
    // The ids are expected as four upper-case hex digits each, padded with zeros: 0x00FF and
    // 0x0001 give "00FF/0001".
    const std::vector<TRow> rows = {
        {Module(L"ZW-1"), true, {"HELMARK s.r.o.", "ZORVAN WiFi Module", "1234/00AB", "ZW-1"}},
        {Foreign(L"helmark", L"the zorvan wifi stick", 0x00FF, 0x0001),
         true,
         {"helmark", "the zorvan wifi stick", "00FF/0001", "SN-1"}},
        {Foreign(L"XHELMARKY", L"ZORVAN WIFI", 0xABCD, 0xEF01), true, {}},
        {Foreign(L"HELMARK", L"Zorvan Wi-Fi", 0x1234, 0x00AB), false, {}},
        {Foreign(L"HELMARK", L"ZORVAN", 0x1234, 0x00AB), false, {}},
        {Foreign(L"HELMARK", L"zorvan w\u0131f\u0131", 0x1234, 0x00AB), false, {}},
        {Foreign(L"Zorvan", L"ZORVAN WIFI", 0x1234, 0x00AB), false, {}},
    };
    for (const TRow& row : rows)
        Plug(row.Device);
    OpenWindow(static_cast<int>(rows.size()));

    const QAbstractItemModel* const model = List()->model();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TRow& row = rows[static_cast<size_t>(r)];
        // Row r is the r-th device plugged in. Devices that fail the filter keep their place in
        // the model and are merely hidden, so the index is good for both kinds.
        QCOMPARE(List()->isRowHidden(r, QModelIndex()), !row.Shown);
        for (int column = 0; column < row.Cells.size(); ++column)
            QCOMPARE(model->index(r, column).data().toString(), row.Cells[column]);
    }
    // The filter asks for the product string only when the vendor test passed.
    QCOMPARE(rows.back().Device->StringRequests(), 1);
}

void TMainWindowTest::revealGesture() {
    Plug(MakeVirtualKeyboard());
    Plug(MakeVirtualMouse());
    OpenWindow(2);
    QCOMPARE(VisibleRows(), 0);
    // Two rows are in the model, but neither is a module, so a scan still reports that nothing was
    // found.
    Click("btnScan");
    QCOMPARE(TakeMessages(), QStringList{kNoDevice});

    QWidget* const panel = Child<QWidget>("pnlButtons");
    auto* const about = Child<QPushButton>("btnAbout");
    // Three near misses in turn: no Ctrl, a single click, then the right button. Each one lacks a
    // single condition of the gesture, and the rows are counted once after the last attempt.
    DoubleClick(panel, Qt::LeftButton, Qt::NoModifier, kPanelFreeArea);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::ControlModifier, kPanelFreeArea);
    DoubleClick(panel, Qt::RightButton, Qt::ControlModifier, kPanelFreeArea);
    // Left held on a button, then a Ctrl right double-click that the button
    // passes on to the panel: not on the panel's free area. The left button
    // is let go off the button, so About does not open.
    QTest::mousePress(about, Qt::LeftButton, Qt::ControlModifier);
    DoubleClick(about, Qt::RightButton, Qt::ControlModifier);
    QTest::mouseRelease(about, Qt::LeftButton, Qt::ControlModifier, kOffTheButton);
    QCOMPARE(VisibleRows(), 0);

    // Shift is held as well as Ctrl, to show that further modifiers do not spoil the gesture.
    DoubleClick(panel, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, kPanelFreeArea);
    QCOMPARE(VisibleRows(), 2);

    // The reveal lasts only until the next scan, which hides the other devices again. They do not
    // count as found, though the user has just seen them.
    Click("btnScan");
    QCOMPARE(VisibleRows(), 0);
    QCOMPARE(TakeMessages(), QStringList{kNoDevice});
}

void TMainWindowTest::focusLoadsModule() {
    Plug(MakeVirtualKeyboard());
    Plug(Module(L"ZW-1", StaticConfiguration()));
    OpenWindow(2);

    // Model row 1, because the keyboard holds the hidden row 0.
    Focus(1);
    QCOMPARE(TakeMessages(), QStringList());
    QVERIFY(LoadEnabled());
    QVERIFY(SaveEnabled());
    QCOMPARE(Text("edtSSID"), QStringLiteral("Workshop"));
    QCOMPARE(Text("edtPass"), QStringLiteral("tiger-lily-42"));
    // The stored code 2 is used as an index into the box, whose items begin at 0 with "Open".
    QCOMPARE(Child<QComboBox>("cbbSecurity")->currentText(), QStringLiteral("WEP  (Shared)"));
    QVERIFY(!Child<QCheckBox>("chbDHCP")->isChecked());
    QCOMPARE(Text("edtIP"), QStringLiteral("10.0.0.20"));
    QCOMPARE(Text("edtMask"), QStringLiteral("255.0.0.0"));
    QCOMPARE(Text("edtMAC"), QStringLiteral("00-1A-2B-3C-4D-02"));
}

void TMainWindowTest::silentModuleLeavesEditor() {
    Plug(Module(L"ZW-1", StaticConfiguration()));
    auto silent = Module(L"ZW-2");
    SetBehaviour(*silent, [](TVirtualModuleBehaviour& b) { b.Faults.Silent = true; });
    Plug(silent);
    OpenWindow(2);

    Focus(0);
    Child<QLineEdit>("edtSSID")->setText("edited");
    // The edit makes the window ask before it leaves the first module. Yes lets it go on to the
    // silent one.
    m_answerYes = true;
    Focus(1);
    QCOMPARE(TakeMessages(), QStringList{kLoadFailed});
    // Agreeing to discard the edit does not clear it by itself. The boxes are filled only from a
    // load that succeeded, so after a failed one they still hold the first module's values with
    // the edit on top.
    QCOMPARE(Text("edtSSID"), QStringLiteral("edited"));
    QCOMPARE(Text("edtIP"), QStringLiteral("10.0.0.20"));
    QCOMPARE(Child<QComboBox>("cbbSecurity")->currentIndex(), 2);
}

void TMainWindowTest::saveSendsControls() {
    auto module = Module(L"ZW-1", StaticConfiguration());
    Plug(module);
    OpenWindow(1);
    Focus(0);

    auto* const ssid = Child<QLineEdit>("edtSSID");
    // Moves the cursor to the end without selecting and inserts there, so the text becomes
    // "Workshop-Café" as if it had been added by typing.
    ssid->end(false);
    ssid->insert(QStringLiteral("-Caf\u00E9"));
    SetText("edtPass", QStringLiteral("p\u00E4ssw\u00F6rd"));
    Child<QComboBox>("cbbSecurity")->setCurrentIndex(7);
    Child<QCheckBox>("chbDHCP")->setChecked(true);
    SetText("edtIP", "192.168.7.9");
    SetText("edtMask", "255.255.252.0");
    Click("btnSave");
    QCOMPARE(TakeMessages(), QStringList{kSaved});
    QCOMPARE(m_questions, QStringList());
    // Loaded to save over what it holds now, saved, then loaded back to see
    // that the module holds it.
    QCOMPARE(module->Requests().size(), size_t{4});
    // Request 0 is the load that Focus() brought about. The click on Save makes the other three,
    // numbers 1 to 3.
    QCOMPARE(int{module->Requests()[1].Request.Code}, int{kLoadCode});
    QCOMPARE(int{module->Requests()[2].Request.Code}, int{kSaveCode});
    QCOMPARE(int{module->Requests()[3].Request.Code}, int{kLoadCode});

    const TZorvanWifiConfiguration stored = module->Configuration();
    // The module stores single bytes of code page 1252, fixed in OpenWindow(): é is E9, ä is E4
    // and ö is F6. Stored as UTF-8, each of them would take two bytes.
    QCOMPARE(stored.Ssid, std::string("Workshop-Caf\xE9"));
    QCOMPARE(stored.Password, std::string("p\xE4ssw\xF6rd"));
    QCOMPARE(int{stored.Security}, 7);
    QVERIFY(stored.Dhcp);
    QVERIFY((stored.Ip == TIpOctets{192, 168, 7, 9}));
    QVERIFY((stored.Mask == TIpOctets{255, 255, 252, 0}));
    // The MAC box is read-only and no edit can change it, so the address has to come through a
    // save just as the module held it.
    QVERIFY(stored.Mac == StaticConfiguration().Mac);
}

void TMainWindowTest::refusedSave() {
    auto module = Module(L"ZW-1", StaticConfiguration());
    Plug(module);
    OpenWindow(1);
    Focus(0);
    // Set only after the focus step, so the first load still fills the editor and turns Save on.
    // The refusal then meets nothing but the save.
    SetBehaviour(*module, [](TVirtualModuleBehaviour& b) { b.Faults.Ack = 0x01; });

    SetText("edtSSID", "other");
    Click("btnSave");
    QCOMPARE(TakeMessages(), QStringList{kSaveFailed});
    QCOMPARE(module->Configuration().Ssid, std::string("Workshop"));
}

// The hint is due only when a device that could be a module is kept from the user and no module is
// listed. One usable module is enough to leave it out, even with another one denied.
void TMainWindowTest::accessHint_data() {
    QTest::addColumn<bool>("moduleDenied");
    QTest::addColumn<bool>("keyboardDenied");
    QTest::addColumn<bool>("moduleListed");
    QTest::addColumn<bool>("hinted");
    QTest::newRow("module denied") << true << false << false << true;
    // Its strings are read all the same, and they show it is no module.
    QTest::newRow("keyboard denied") << false << true << false << false;
    QTest::newRow("access fine, no module") << false << false << false << false;
    QTest::newRow("module denied, another listed") << true << false << true << false;
}

void TMainWindowTest::accessHint() {
    QFETCH(bool, moduleDenied);
    QFETCH(bool, keyboardDenied);
    QFETCH(bool, moduleListed);
    QFETCH(bool, hinted);
    // Starts at 1 for the keyboard, which is plugged in for every case. Denied devices count as
    // well, since they are in the model though their rows do not show.
    int rows = 1;
    const std::string keyboard = Plug(MakeVirtualKeyboard());
    if (keyboardDenied)
        TDeniedNodes::Paths.push_back(keyboard);
    if (moduleDenied) {
        // The path has to be in the list before the window opens, because the nodes are opened
        // while the first device list is made.
        TDeniedNodes::Paths.push_back(Plug(Module(L"ZW-1")));
        ++rows;
    }
    if (moduleListed) {
        Plug(Module(L"ZW-2"));
        ++rows;
    }
    OpenWindowWithDeniedNodes(rows);
    // In words for the installed program, not for a source tree.
    const QString hint = QStringLiteral(
                             "This user may not open some of the HID devices plugged in, which "
                             "could be Zorvan Wi-Fi modules. To use them, %1.")
                             .arg(QString::fromStdString(UserAccessHint()));
    const QString rowsDescription = QStringLiteral(
        "The maker's Wi-Fi modules that are plugged in. Focusing one loads its settings into "
        "the boxes.");

    // The list says it in its empty area, which readers get as its
    // description; no box comes unasked.
    auto* const list = qobject_cast<TDeviceListView*>(List());
    QVERIFY(list != nullptr);
    // Three outcomes: no text while a module is listed, the hint when access is the likely cause,
    // and otherwise the advice to plug a module in.
    const QString empty = moduleListed ? QString() : hinted ? hint : kNoModule;
    QCOMPARE(list->EmptyText(), empty);
    QCOMPARE(list->accessibleDescription(), moduleListed ? rowsDescription : empty);
    QCOMPARE(TakeMessages(), QStringList());
    if (!moduleListed) {
        // Drawn in the palette's placeholder colour: the pixel farthest from the
        // background is the colour laid over it.
        const QImage drawn = list->viewport()->grab().toImage();
        const QColor base = list->palette().color(QPalette::Base);
        const QColor placeholder = list->palette().color(QPalette::PlaceholderText);
        // Adds up the differences of the three colour channels, so it runs from 0 for the
        // background itself to 765 for black against white.
        const auto distance = [&base](QColor colour) {
            return std::abs(colour.red() - base.red()) + std::abs(colour.green() - base.green()) +
                   std::abs(colour.blue() - base.blue());
        };
        // Smoothed text gives pixels of every shade between background and ink. The one farthest
        // from the background is a pixel that a stroke covers most fully, so it shows the ink
        // best.
        QColor farthest = base;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (distance(drawn.pixelColor(x, y)) > distance(farthest))
                    farthest = drawn.pixelColor(x, y);
        const qreal alpha = placeholder.alphaF();
        // The placeholder colour may be partly transparent, so what reaches the screen is a mix
        // with the background. At an alpha of 0.5, black on white comes out as a middle grey.
        const QColor laid =
            QColor::fromRgbF(placeholder.redF() * alpha + base.redF() * (1 - alpha),
                             placeholder.greenF() * alpha + base.greenF() * (1 - alpha),
                             placeholder.blueF() * alpha + base.blueF() * (1 - alpha));
        // The check compares how far the two colours lie from the background. A difference of 12
        // out of a possible 765 is allowed for rounding and for strokes that do not cover a whole
        // pixel.
        QVERIFY2(std::abs(distance(farthest) - distance(laid)) <= 12,
                 qPrintable(farthest.name() + QStringLiteral(" drawn, ") + laid.name()));
    }

    // Scan's box is not headed "No device found!" when devices were found.
    Click("btnScan");
    QCOMPARE(TakeMessages(),
             moduleListed ? QStringList()
             : hinted
                 ? QStringList{QStringLiteral("Devices were found that this user may not open.")}
                 : QStringList{kNoDevice});
    // With a module listed no box came, so there is no entry at all. Otherwise one box came, and
    // its explanation is empty unless the hint applies.
    QCOMPARE(std::exchange(m_informativeTexts, {}),
             moduleListed ? QStringList() : QStringList{hinted ? hint : QString()});

    // Not on the device changes that follow.
    Plug(MakeVirtualMouse());
    // The mouse gets a row in the model like any other device, which shows that the change has
    // been handled before the silence is checked.
    QTRY_COMPARE(List()->model()->rowCount(), rows + 1);
    QCOMPARE(TakeMessages(), QStringList());
}

void TMainWindowTest::boxesTellTheirKind_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::newRow("saved") << int{kSave} << "" << kSaved << QMessageBox::Information;
    QTest::newRow("save refused") << int{kSave} << "refuses" << kSaveFailed << QMessageBox::Warning;
    QTest::newRow("load failed") << int{kLoad} << "silent" << kLoadFailed << QMessageBox::Warning;
    QTest::newRow("nothing found") << int{kScan} << "" << kNoDevice << QMessageBox::Warning;
    QTest::newRow("a question") << int{kClose} << "" << kDiscardZw1 << QMessageBox::Question;
    QTest::newRow("a broken frame")
        << int{kLoad} << "broken" << QString::fromLatin1(kIncorrectPacketMessage)
        << QMessageBox::Critical;
}

// In real boxes: the icon tells success from failure and a question, and the
// box leaves room for its whole title beside the title bar's buttons.
void TMainWindowTest::boxesTellTheirKind() {
    QFETCH(int, entry);
    QFETCH(QString, fault);
    QFETCH(QString, text);
    QFETCH(QMessageBox::Icon, icon);
    auto module = Module(L"ZW-1", StaticConfiguration());
    if (entry != kScan) {
        Plug(module);
        OpenWindow(1);
        Focus(0);
        // Load is left without an edit. With one, the window would first ask whether to discard
        // it, and a second box would join the one under test.
        if (entry != kLoad)
            SetText("edtSSID", "Office");
    } else {
        OpenWindow(0);
    }
    // The behaviour is changed after the focus step, so the module has been loaded properly and
    // the box under test is the first one to appear.
    if (fault == QLatin1String("refuses"))
        SetBehaviour(*module, [](TVirtualModuleBehaviour& b) { b.RefuseSaves = true; });
    else if (fault == QLatin1String("silent"))
        SetBehaviour(*module, [](TVirtualModuleBehaviour& b) { b.Faults.Silent = true; });
    else if (fault == QLatin1String("broken"))
        SetBehaviour(*module, [](TVirtualModuleBehaviour& b) { b.Faults.EightByteFrame = true; });
    // Yes is the answer only to the question asked on closing. The other boxes have an OK button
    // and are closed with that.
    const TBoxAnswerer answerer(nullptr, true);
    switch (entry) {
        case kSave:
            Click("btnSave");
            break;
        case kLoad:
            Click("btnLoad");
            break;
        case kScan:
            Click("btnScan");
            break;
        case kClose:
            Click("btnClose");
            break;
    }
    // Compares the whole list, so a second box would fail the test as surely as a wrong text.
    QTRY_COMPARE(answerer.Texts(), QStringList{text});
    QCOMPARE(answerer.Icons(), QList<QMessageBox::Icon>{icon});
    QCOMPARE(answerer.Titles(), QStringList{kCaption});
    if (entry == kScan)
        QCOMPARE(answerer.InformativeTexts(), QStringList{QString()});
    // The room is measured in title bar heights taken from the style in use, so the demand grows
    // with the style and is not a fixed number of pixels.
    const int titleBar = m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QVERIFY2(answerer.RoomBesideTitle().first() >= 3 * titleBar,
             qPrintable(QString::number(answerer.RoomBesideTitle().first())));
}

void TMainWindowTest::rescanWithFocusedRow() {
    Plug(Module(L"ZW-1", StaticConfiguration()));
    Plug(Module(L"ZW-2"));
    OpenWindow(2);
    Focus(0);
    SetText("edtSSID", "unsaved edit");

    m_answerYes = true;
    // With Yes the focused module's own values come back into the boxes in place of the edit.
    // After that the rows are listed anew with none of them focused, which is why the editor is
    // full while both buttons are off.
    Click("btnScan");
    QCOMPARE(m_questions, QStringList({kDiscardZw1, QString()}));
    QCOMPARE(TakeMessages(), QStringList());
    QCOMPARE(Text("edtSSID"), QStringLiteral("Workshop"));
    QCOMPARE(List()->model()->rowCount(), 2);
    QVERIFY(!List()->currentIndex().isValid());
    // No row to act on: neither button pretends there is one.
    QVERIFY(!LoadEnabled());
    QVERIFY(!SaveEnabled());
}

void TMainWindowTest::unplugFocusedModule() {
    Plug(Module(L"ZW-1"));
    const std::string path = Plug(Module(L"ZW-2", StaticConfiguration()));
    OpenWindow(2);
    Focus(1);

    SetText("edtSSID", "unsaved edit");

    // Nobody asked: the row goes, no box tells of it, and the typing stays.
    QVERIFY(TVirtualHidBus::Instance().Unplug(path));
    QTRY_COMPARE(List()->model()->rowCount(), 1);
    QCOMPARE(TakeMessages(), QStringList());
    QCOMPARE(Text("edtSSID"), QStringLiteral("unsaved edit"));
    QCOMPARE(List()->model()->index(0, 3).data().toString(), QStringLiteral("ZW-1"));
    // The row left in the list must not inherit the focus. The editor still shows text made for
    // the module that went, and a focus on ZW-1 would point it at the wrong one.
    QVERIFY(!List()->currentIndex().isValid());
    QVERIFY(!LoadEnabled());
    QVERIFY(!SaveEnabled());
}

// A module rebooting after a save leaves and returns before the window hears
// of either.
void TMainWindowTest::replugBeforeTheWindowHears() {
    auto module = Module(L"ZW-1", StaticConfiguration());
    const std::string path = Plug(module);
    OpenWindow(1);
    Focus(0);
    QCOMPARE(Text("edtSSID"), QStringLiteral("Workshop"));

    // No event runs between this line and the next, so the window learns of the leaving and the
    // return together and finds the same device in a new place.
    QVERIFY(TVirtualHidBus::Instance().Unplug(path));
    Plug(module);
    // Listed anew around its new row, which nobody has focused; nothing told.
    QTRY_VERIFY(!List()->currentIndex().isValid());
    QCOMPARE(TakeMessages(), QStringList());
    QCOMPARE(List()->model()->rowCount(), 1);
    SetText("edtSSID", "");
    // Forgets the traffic so far, so that the empty record checked below proves that the refused
    // focus change sent nothing.
    module->ClearReceivedReports();

    // Reloaded over the typing only when the user agrees.
    Focus(0);
    // m_answerYes is still false, so this question gets No. The list is exchanged for an empty one
    // because the same question is counted again below.
    QCOMPARE(std::exchange(m_questions, {}), QStringList({kDiscardZw1, QString()}));
    // After No the row is not left focused. A focused row would look loaded while the editor holds
    // the user's typing instead.
    QVERIFY(!List()->currentIndex().isValid());
    QVERIFY(module->ReceivedReports().empty());
    QCOMPARE(Text("edtSSID"), QString());
    m_answerYes = true;
    Focus(0);
    QCOMPARE(std::exchange(m_questions, {}), QStringList({kDiscardZw1, QString()}));
    QCOMPARE(TakeMessages(), QStringList());
    QCOMPARE(Text("edtSSID"), QStringLiteral("Workshop"));
}

void TMainWindowTest::unsavedEditsAskBeforeDiscarding_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("yes");
    // The edit names the box to change. An empty text stands for no edit, and "same" for typing
    // that ends where it began.
    const auto row = [](const char* name, TEntry entry, const char* edit, bool yes) {
        QTest::newRow(name) << int{entry} << QString::fromLatin1(edit) << yes;
    };
    row("row: nothing edited", kRowClick, "", false);
    row("row: SSID edited, No", kRowClick, "edtSSID", false);
    row("row: SSID edited, Yes", kRowClick, "edtSSID", true);
    row("row: typed back as loaded", kRowClick, "same", false);
    row("Load: nothing edited", kLoad, "", false);
    row("Load: DHCP ticked, No", kLoad, "chbDHCP", false);
    row("Load: DHCP ticked, Yes", kLoad, "chbDHCP", true);
    row("Scan: security chosen, No", kScan, "cbbSecurity", false);
    row("Scan: security chosen, Yes", kScan, "cbbSecurity", true);
    row("Close: nothing edited", kClose, "", false);
    row("Close: IP edited, No", kClose, "edtIP", false);
    row("Close: IP edited, Yes", kClose, "edtIP", true);
}

// Once, and only with edits: No keeps the window, the row, the edits and
// Save to the module they were made for.
void TMainWindowTest::unsavedEditsAskBeforeDiscarding() {
    QFETCH(int, entry);
    QFETCH(QString, edit);
    QFETCH(bool, yes);
    auto module = Module(L"ZW-1", StaticConfiguration());
    Plug(module);
    Plug(Module(L"ZW-2"));
    OpenWindow(2);
    ClickRow(0);
    if (edit == QLatin1String("edtSSID")) {
        SetText("edtSSID", QStringLiteral("typed"));
    } else if (edit == QLatin1String("edtIP")) {
        SetText("edtIP", QStringLiteral("10.0.0.21"));
    } else if (edit == QLatin1String("same")) {
        SetText("edtSSID", QStringLiteral("typed"));
        SetText("edtSSID", QStringLiteral("Workshop"));
    } else if (edit == QLatin1String("chbDHCP")) {
        Child<QCheckBox>("chbDHCP")->setChecked(true);
    } else if (edit == QLatin1String("cbbSecurity")) {
        Child<QComboBox>("cbbSecurity")->setCurrentIndex(0);
    }
    // A box whose text is back at the loaded value counts as unedited. The window has to compare
    // values, since a mere note that the box was touched would make it ask here.
    const bool edited = !edit.isEmpty() && edit != QLatin1String("same");
    // Taken after the edit, so that it holds the typing that a No has to preserve.
    const QStringList before = EditorState();
    m_answerYes = yes;
    module->ClearReceivedReports();

    switch (entry) {
        case kRowClick:
            ClickRow(1);
            break;
        case kLoad:
            Click("btnLoad");
            break;
        case kScan:
            Click("btnScan");
            break;
        case kClose:
            Click("btnClose");
            break;
    }
    QCOMPARE(m_questions, edited ? QStringList({kDiscardZw1, QString()}) : QStringList());
    QCOMPARE(TakeMessages(), QStringList());
    // With nothing to lose, or with Yes, the action goes through, and that is all there is to
    // check. What follows is about No alone.
    if (!edited || yes) {
        QCOMPARE(m_window->isVisible(), entry != kClose);
        if (entry == kRowClick)
            QCOMPARE(FocusedSerial(), QStringLiteral("ZW-2"));
        return;
    }
    QVERIFY(m_window->isVisible());
    QCOMPARE(EditorState(), before);
    QCOMPARE(FocusedSerial(), QStringLiteral("ZW-1"));
    QVERIFY(List()->selectionModel()->isRowSelected(0));
    QVERIFY(SaveEnabled());
    // No must stop the action before it reaches the module; the report list was cleared just ahead
    // of it.
    QVERIFY(module->ReceivedReports().empty());
    // Saves the kept edits as a last proof that the editor still belongs to ZW-1. None of these
    // edits breaks a value rule, so the save goes through even though every question would still
    // get No.
    Click("btnSave");
    QCOMPARE(TakeMessages(), QStringList{kSaved});
}

void TMainWindowTest::deviceChangeKeepsEdits_data() {
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("mouseLeaves");
    QTest::newRow("a mouse arrives") << false << false;
    QTest::newRow("a mouse leaves") << false << true;
    QTest::newRow("a mouse arrives, silent module") << true << false;
}

// Nobody asked the window to reload: the focused module keeps its row, its
// edits and its state, and is not asked anything, however it answers.
void TMainWindowTest::deviceChangeKeepsEdits() {
    QFETCH(bool, silent);
    QFETCH(bool, mouseLeaves);
    auto module = Module(L"ZW-1", StaticConfiguration());
    Plug(Module(L"ZW-0"));
    Plug(module);
    // A mouse that is to leave must be there when the window opens, so that case starts with 3
    // rows and ends with 2. In the others the mouse comes later, and the rows go from 2 to 3.
    const std::string mouse = mouseLeaves ? Plug(MakeVirtualMouse()) : std::string();
    const int rows = mouseLeaves ? 3 : 2;
    OpenWindow(rows);
    if (silent) {
        // Silent before the focus step, so this case starts from a failed load: the row stays
        // focused, Load is on and Save is off. The device change must leave that state as it is.
        SetBehaviour(*module, [](TVirtualModuleBehaviour& b) { b.Faults.Silent = true; });
        Focus(1);
        QCOMPARE(TakeMessages(), QStringList{kLoadFailed});
    } else {
        Focus(1);
        QCOMPARE(TakeMessages(), QStringList());
    }
    SetText("edtSSID", "unsaved edit");
    module->ClearReceivedReports();

    if (mouseLeaves) {
        QVERIFY(TVirtualHidBus::Instance().Unplug(mouse));
    } else {
        Plug(MakeVirtualMouse());
    }
    QTRY_COMPARE(List()->model()->rowCount(), mouseLeaves ? rows - 1 : rows + 1);
    QCOMPARE(TakeMessages(), QStringList());
    // A report here would mean that the window loaded the module again by itself, over the user's
    // typing.
    QVERIFY(module->ReceivedReports().empty());
    QCOMPARE(Text("edtSSID"), QStringLiteral("unsaved edit"));
    QCOMPARE(FocusedSerial(), QStringLiteral("ZW-1"));
    QVERIFY(List()->selectionModel()->isRowSelected(List()->currentIndex().row()));
    QVERIFY(LoadEnabled());
    QCOMPARE(SaveEnabled(), !silent);
    // Save is off for the silent module, so the rest cannot apply to it.
    if (silent)
        return;

    // The edits go to the module they were made for.
    Click("btnSave");
    QCOMPARE(TakeMessages(), QStringList{kSaved});
    QCOMPARE(module->Configuration().Ssid, std::string("unsaved edit"));
}

// -1 leaves the box as the load set it; any other number is the item to choose. The second column
// is the code the module must hold after the save.
void TMainWindowTest::securityBeyondItems_data() {
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("stored");
    QTest::newRow("left empty: the code held stays") << -1 << 9;
    QTest::newRow("a mode chosen") << 3 << 3;
}

// A code the box has no item for shows as an empty box, which a reader hears
// explained; saving another field leaves the code as the module holds it.
void TMainWindowTest::securityBeyondItems() {
    QFETCH(int, chosen);
    QFETCH(int, stored);
    TZorvanWifiConfiguration configuration = StaticConfiguration();
    // The box has eight items for the codes 0 to 7, so 9 has none and the box shows no selection.
    configuration.Security = 9;
    auto module = Module(L"ZW-1", configuration);
    Plug(module);
    OpenWindow(1);
    Focus(0);

    auto* const security = Child<QComboBox>("cbbSecurity");
    QCOMPARE(security->currentIndex(), -1);
    QVERIFY(security->currentText().isEmpty());
    const QString explained = QStringLiteral(
        "The module holds security code 9, which this program does not name. Saving keeps it "
        "unless you choose a mode.");
    QCOMPARE(QAccessible::queryAccessibleInterface(security)->text(QAccessible::Description),
             explained);
    SetText("edtSSID", "Office");
    if (chosen >= 0) {
        security->setCurrentIndex(chosen);
        // The explanation speaks of a code the box cannot show, so it has to go as soon as a mode
        // is chosen, without waiting for the save.
        QCOMPARE(security->accessibleDescription(), QString());
    }
    Click("btnSave");
    QCOMPARE(TakeMessages(), QStringList{kSaved});
    // The box's index of -1 must never reach the module as a code. Left alone, 9 is saved as 9.
    QCOMPARE(int{module->Configuration().Security}, stored);
    QCOMPARE(module->Configuration().Ssid, std::string("Office"));
    QCOMPARE(security->accessibleDescription(), chosen >= 0 ? QString() : explained);
}

void TMainWindowTest::passPhraseHintAndColour() {
    TZorvanWifiConfiguration open = StaticConfiguration();
    open.Password.clear();
    // An open network, which needs no pass phrase. The warning still appears for it, since it
    // depends on the empty box and not on the security mode.
    open.Security = 0;
    Plug(Module(L"ZW-1", open));
    OpenWindow(1);
    auto* const pass = Child<QLineEdit>("edtPass");
    const QColor normal = pass->palette().color(QPalette::Base);
    // If the ordinary background already had the warning colour, the comparisons below would prove
    // nothing.
    QVERIFY(normal != kPassWarning);
    // The box is empty here as well, yet without a warning, because no module has been loaded. An
    // empty box says something about a pass phrase only once a module's values are shown.
    QVERIFY(pass->text().isEmpty());
    QVERIFY(pass->toolTip().isEmpty());

    QAccessibleInterface* const reader = QAccessible::queryAccessibleInterface(pass);
    QVERIFY(!reader->text(QAccessible::Description).contains(kPassHint));

    Focus(0);
    QCOMPARE(pass->palette().color(QPalette::Base), kPassWarning);
    QCOMPARE(pass->toolTip(), kPassHint);
    // Readers and the keyboard get it too, with the reveal key still told.
    QVERIFY(reader->text(QAccessible::Description).startsWith(kPassHint));
    QVERIFY(reader->text(QAccessible::Description).contains(QStringLiteral("Ctrl+H")));
    // The box is painted in that colour, not only given it.
    const QImage painted = pass->grab().toImage();
    // A third of the way along and half way down: clear of the frame, of the cursor at the left
    // end and of the reveal control in the right half.
    QCOMPARE(painted.pixelColor(painted.width() / 3, painted.height() / 2), kPassWarning);

    QTest::keyClick(pass, Qt::Key_X);
    QCOMPARE(pass->palette().color(QPalette::Base), normal);
    QVERIFY(pass->toolTip().isEmpty());
    QVERIFY(!reader->text(QAccessible::Description).contains(kPassHint));

    // Takes away the one character typed. The box is empty again, and the warning has to return at
    // once, with no new load.
    QTest::keyClick(pass, Qt::Key_Backspace);
    QCOMPARE(pass->palette().color(QPalette::Base), kPassWarning);
    QCOMPARE(pass->toolTip(), kPassHint);
}

// The box blames the module whose row shows as selected.
void TMainWindowTest::loadFailureShowsWithTheFocusedRowSelected() {
    Plug(Module(L"ZW-1", StaticConfiguration()));
    auto silent = Module(L"ZW-2");
    SetBehaviour(*silent, [](TVirtualModuleBehaviour& b) { b.Faults.Silent = true; });
    Plug(silent);
    OpenWindow(2);
    ClickRow(0);
    QCOMPARE(TakeMessages(), QStringList());

    QModelIndexList selectedWhileOpen;
    int focusedWhileOpen = -1;
    // The focus and the selection are read while the box is open, because by the time the click
    // returns the list could already have caught up.
    const TBoxAnswerer answerer([&](const QString&) {
        selectedWhileOpen = List()->selectionModel()->selectedRows();
        focusedWhileOpen = List()->currentIndex().row();
    });
    ClickRow(1);
    QTRY_COMPARE(answerer.Texts(), QStringList{kLoadFailed});
    QCOMPARE(focusedWhileOpen, 1);
    QCOMPARE(selectedWhileOpen, QModelIndexList{List()->model()->index(1, 0)});
}

void TMainWindowTest::deviceChangeWaitsForTheBox_data() {
    QTest::addColumn<bool>("focusedLeaves");
    QTest::newRow("a mouse arrives") << false;
    QTest::newRow("the focused module leaves") << true;
}

// A device change while "Loading configuration failed!" is open: the list
// stays as the box found it, and once the box has closed it is made anew
// around the focused row, which is neither reloaded nor blamed in a box of
// its own, so boxes never stack.
void TMainWindowTest::deviceChangeWaitsForTheBox() {
    QFETCH(bool, focusedLeaves);
    auto silent = Module(L"ZW-1");
    SetBehaviour(*silent, [](TVirtualModuleBehaviour& b) { b.Faults.Silent = true; });
    const std::string path = Plug(silent);
    Plug(Module(L"ZW-2"));
    OpenWindow(2);

    bool changed = false;
    int rowsWhileOpen = -1;
    const TBoxAnswerer answerer([&](const QString&) {
        // Only the first box changes the devices. If the window wrongly opened another, the hook
        // would do nothing for it and the comparison of texts below would report it.
        if (std::exchange(changed, true))
            return;
        if (focusedLeaves)
            QVERIFY(TVirtualHidBus::Instance().Unplug(path));
        else
            Plug(MakeVirtualMouse());
        // Room for the change to reach the window through the box's event loop.
        QTest::qWait(100);
        rowsWhileOpen = List()->model()->rowCount();
    });
    ClickRow(0);
    QTRY_COMPARE(answerer.Texts(), QStringList{kLoadFailed});
    QCOMPARE(rowsWhileOpen, 2);
    // From 2 rows to 1 when the focused module left, or to 3 when the mouse came. The change was
    // held back while the box was open, not lost.
    QTRY_COMPARE(List()->model()->rowCount(), focusedLeaves ? 1 : 3);
    // Compared a second time now that the list has been made anew, since that is the moment when
    // an unwanted second box would appear.
    QCOMPARE(answerer.Texts(), QStringList{kLoadFailed});
    QCOMPARE(answerer.OpenAtOnce(), QList<int>{1});
    // The one request is the load started by the click on the row. A second would mean that
    // rebuilding the list had loaded the row again.
    QCOMPARE(silent->Requests().size(), size_t{1});
    if (focusedLeaves) {
        QVERIFY(!List()->currentIndex().isValid());
        QVERIFY(!LoadEnabled());
        return;
    }
    QCOMPARE(FocusedSerial(), QStringLiteral("ZW-1"));
    QCOMPARE(List()->selectionModel()->selectedRows(),
             QModelIndexList{List()->model()->index(0, 0)});
    QVERIFY(LoadEnabled());
    QVERIFY(!SaveEnabled());
}

// A rescan that comes before the step a focus change queued runs that step
// itself; the queued one does not run again on the rebuilt list.
void TMainWindowTest::rescanRunsTheQueuedFocusStep() {
    auto module = Module(L"ZW-1", StaticConfiguration());
    Plug(module);
    OpenWindow(1);

    // Sets the current row without FinishFocusStep(), so the step is still waiting when Scan is
    // pressed.
    List()->setCurrentIndex(List()->model()->index(0, 0));
    Click("btnScan");
    // Delivers whatever is still queued after the scan. If the old step were to run now it would
    // bring a second request, and the count below would not be 1.
    FinishFocusStep();
    QCOMPARE(TakeMessages(), QStringList());
    QCOMPARE(Text("edtSSID"), QStringLiteral("Workshop"));
    QCOMPARE(module->Requests().size(), size_t{1});
    QVERIFY(!List()->currentIndex().isValid());
    QVERIFY(!LoadEnabled());
    QVERIFY(!SaveEnabled());
}

void TMainWindowTest::exceptionReachesDefaultHandler_data() {
    QTest::addColumn<int>("entry");
    QTest::newRow("row click") << int{TEntry::kRowClick};
    QTest::newRow("Load") << int{TEntry::kLoad};
    QTest::newRow("Save") << int{TEntry::kSave};
    QTest::newRow("Scan") << int{TEntry::kScan};
}

// The module answers with a frame that validates but cannot be decoded, from
// each way the window reaches it.
void TMainWindowTest::exceptionReachesDefaultHandler() {
    QFETCH(int, entry);
    auto good = Module(L"ZW-1", StaticConfiguration());
    auto broken = Module(L"ZW-2");
    Plug(good);
    Plug(broken);
    OpenWindow(2);
    const auto breakModule = [](TVirtualModuleBehaviour& b) { b.Faults.EightByteFrame = true; };
    // For Load, Save and Scan the module is first loaded while it still works, so the failure
    // comes from the action under test. A click on a row needs no such start, as it does the
    // loading itself.
    if (entry != TEntry::kRowClick) {
        ClickRow(1);
        QCOMPARE(TakeMessages(), QStringList());
    }
    SetText("edtSSID", "before");
    SetBehaviour(*broken, breakModule);
    m_answerYes = true;

    switch (entry) {
        case TEntry::kRowClick:
            ClickRow(1);
            break;
        case TEntry::kLoad:
            Click("btnLoad");
            break;
        case TEntry::kSave:
            Click("btnSave");
            break;
        case TEntry::kScan:
            Click("btnScan");
            break;
    }
    // Waited for, so that a message shown only after the click has returned counts too.
    QTRY_COMPARE(m_messages.size(), 1);
    QCOMPARE(TakeMessages(), QStringList{QString::fromLatin1(kIncorrectPacketMessage)});
    // m_kinds is not emptied by TakeMessages(), so this also shows that no other message came
    // earlier in the test.
    QCOMPARE(m_kinds, QList<TMessageKind>{TMessageKind::Critical});
    // The broken answer stopped the load or save before any box was written, so the text typed
    // beforehand is still there.
    QCOMPARE(Text("edtSSID"), QStringLiteral("before"));
    // The list finished its own work around the handler: the focused row is
    // the selected one, and the list still scrolls to the row it focuses.
    QCOMPARE(List()->currentIndex().row(), 1);
    QVERIFY(List()->selectionModel()->isRowSelected(1));
    QVERIFY(List()->hasAutoScroll());
    // A rescan stopped in its focus step keeps the old rows.
    QCOMPARE(List()->model()->rowCount(), 2);

    // The program carries on.
    ClickRow(0);
    QCOMPARE(TakeMessages(), QStringList());
    QCOMPARE(Text("edtSSID"), QStringLiteral("Workshop"));
    QVERIFY(List()->selectionModel()->isRowSelected(0));
}

// An exception that still escapes an event handler is shown by the
// application's notify() with the same box, and the event counts as not handled.
void TMainWindowTest::notifyIsTheLastResort() {
    class TThrowingObject : public QObject {
    public:
        // Throws for every event it is given, so the exception leaves the receiver with nothing in
        // between to catch it.
        bool event(QEvent*) override { throw std::runtime_error("escaped"); }
    };
    TThrowingObject receiver;
    QEvent event(QEvent::User);
    // sendEvent() goes through the notify() of the application made in main(), so it is the real
    // handler that is under test. It has to return false instead of letting the exception through.
    QVERIFY(!QCoreApplication::sendEvent(&receiver, &event));
    QCOMPARE(TakeMessages(), QStringList{"escaped"});
}

void TMainWindowTest::saveWithNoFocusedModule_data() {
    QTest::addColumn<int>("situation");
    // The numbers pick the way by which the window comes to have no focused row; the test branches
    // on them.
    QTest::newRow("at start") << 0;
    QTest::newRow("after a rescan that began with a row focused") << 1;
    QTest::newRow("after the focused module left") << 2;
}

// With no row focused there is no module to load from or save to: both
// buttons are off, and whatever the boxes hold, nothing goes anywhere.
void TMainWindowTest::saveWithNoFocusedModule() {
    QFETCH(int, situation);
    auto module = Module(L"ZW-1", StaticConfiguration());
    auto other = Module(L"ZW-2");
    // Plugged in first, so it takes row 0 and the module that is focused takes row 1.
    Plug(other);
    const std::string path = Plug(module);
    OpenWindow(2);
    if (situation != 0) {
        Focus(1);
        SetText("edtSSID", "edited");
        if (situation == 1) {
            // The edit above would otherwise stop the scan with a question answered No.
            m_answerYes = true;
            Click("btnScan");
        } else {
            QVERIFY(TVirtualHidBus::Instance().Unplug(path));
            QTRY_COMPARE(List()->model()->rowCount(), 1);
        }
    }
    TakeMessages();
    // This module is still plugged in at the end of every case, which makes it the one that a
    // misdirected save or load would reach.
    other->ClearReceivedReports();

    QVERIFY(!List()->currentIndex().isValid());
    QVERIFY(!LoadEnabled());
    QVERIFY(!SaveEnabled());
    // Both buttons are disabled, so the clicks go nowhere. They are made all the same, to check
    // the effect and not just the look of the buttons.
    Click("btnSave");
    Click("btnLoad");
    QCOMPARE(TakeMessages(), QStringList());
    QVERIFY(other->ReceivedReports().empty());
}

// The first line of the issue: A loads, B's load fails, Save. The editor
// still shows A's settings, which must never reach B.
void TMainWindowTest::failedLoadNeverSavesAnotherModule() {
    auto first = Module(L"ZW-1", StaticConfiguration());
    auto second = Module(L"ZW-2");
    Plug(first);
    Plug(second);
    OpenWindow(2);
    Focus(0);
    QVERIFY(SaveEnabled());
    // Falls silent only now, after the first module has been loaded, so the editor is full of
    // another module's values when this one fails.
    SetBehaviour(*second, [](TVirtualModuleBehaviour& b) { b.Faults.Silent = true; });

    Focus(1);
    QCOMPARE(TakeMessages(), QStringList{kLoadFailed});
    QCOMPARE(std::exchange(m_informativeTexts, {}),
             QStringList{QStringLiteral("The module did not answer in time.")});
    QCOMPARE(Text("edtSSID"), QStringLiteral("Workshop"));
    QVERIFY(LoadEnabled());
    QVERIFY(!SaveEnabled());
    Click("btnSave");
    QCOMPARE(TakeMessages(), QStringList());

    // A retry that fails keeps Save off; one that succeeds gives the editor
    // to the row, and only then may it be saved to.
    Click("btnLoad");
    QCOMPARE(TakeMessages(), QStringList{kLoadFailed});
    QVERIFY(!SaveEnabled());
    SetBehaviour(*second, [](TVirtualModuleBehaviour& b) { b.Faults.Silent = false; });
    Click("btnLoad");
    QCOMPARE(TakeMessages(), QStringList());
    QCOMPARE(Text("edtSSID"), QStringLiteral("HELMARK-LAB"));
    QVERIFY(SaveEnabled());
    // The record covers the whole test. Load codes alone show that no attempt to save reached this
    // module at any point.
    for (const TVirtualModuleRequest& request : second->Requests())
        QCOMPARE(int{request.Request.Code}, int{kLoadCode});
    QVERIFY(second->Configuration() == TVirtualModule::DefaultConfiguration());

    // Back on A after a failed load of A: its row too is off limits until it loads.
    SetBehaviour(*first, [](TVirtualModuleBehaviour& b) { b.Faults.Silent = true; });
    // No question comes, because the editor holds the second module's values unedited. The first
    // module was loaded earlier, but that no longer counts: the editor has since been filled from
    // another one, so Save stays off until a new load succeeds.
    Focus(0);
    QCOMPARE(TakeMessages(), QStringList{kLoadFailed});
    QVERIFY(!SaveEnabled());
    QVERIFY(first->Configuration() == StaticConfiguration());
}

void TMainWindowTest::saveVerifiesByLoadingBack_data() {
    // The number is an index into the table of faults in saveVerifiesByLoadingBack(), so the rows
    // and that table must be kept in step.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("why");
    const auto row = [](const char* name, int fault, const QString& message, const char* why) {
        QTest::newRow(name) << fault << message << QString::fromUtf8(why);
    };
    row("holds what was sent", 0, kSaved, "");
    row("acknowledges but forgets", 1, kSaveFailed,
        "The module acknowledged the save, but loaded back it holds other values: SSID "
        "\"Workshop\" instead of \"Office\"; a different pass phrase; IP address 10.0.0.20 "
        "instead of 10.0.0.21.");
    row("refuses", 2, kSaveFailed,
        "The module refused the request (acknowledgement 01). Loaded back, it holds other "
        "values: SSID \"Workshop\" instead of \"Office\"; a different pass phrase; IP address "
        "10.0.0.20 instead of 10.0.0.21.");
    // Held, though unacknowledged: the first line says so too.
    row("stores, but the reply is lost", 3, kSaved,
        "The module did not acknowledge the save (the module did not answer in time), but "
        "loaded back it holds the values sent.");
    row("falls silent", 4, kSaveFailed,
        "Loading the module before saving failed: the module did not answer in time. Nothing "
        "was sent.");
    row("silent on the save, then cannot be written to", 5, kSaveFailed,
        "The module did not answer in time. Loading it back failed too: the request could not "
        "be sent to the module. The module may hold the new values: load it to see what it "
        "holds.");
    // The load is one report and the save two: the save's second one fails.
    row("the save's second report fails", 6, kSaveFailed,
        "The request could not be sent to the module: the request went out in part or not at "
        "all, so the module holds none of it.");
}

// "Configuration was saved successfully." only for what the module is seen
// to hold; otherwise what differs or why it could not be seen, and never a
// pass phrase's characters.
void TMainWindowTest::saveVerifiesByLoadingBack() {
    QFETCH(int, fault);
    QFETCH(QString, message);
    QFETCH(QString, why);
    auto module = Module(L"ZW-1", StaticConfiguration());
    Plug(module);
    OpenWindow(1);
    Focus(0);
    SetText("edtSSID", "Office");
    SetText("edtPass", "marigold-7734");
    SetText("edtIP", "10.0.0.21");
    // Each entry brings about one way for a save to go wrong, entry 0 being a module that works.
    // They are captureless lambdas, so they fit the plain function pointer that SetBehaviour()
    // takes.
    void (*const faults[])(TVirtualModuleBehaviour&) = {
        [](TVirtualModuleBehaviour&) {},
        [](TVirtualModuleBehaviour& b) { b.ForgetSaves = true; },
        [](TVirtualModuleBehaviour& b) { b.RefuseSaves = true; },
        [](TVirtualModuleBehaviour& b) { b.SilentOnSave = true; },
        [](TVirtualModuleBehaviour& b) { b.Faults.Silent = true; },
        [](TVirtualModuleBehaviour& b) {
            b.SilentOnSave = true;
            // Three writes pass: one for the load before the save and two for the save itself. The
            // fourth, which would ask for the values back, fails, so the window cannot tell what
            // the module holds.
            b.WritesBeforeFailure = 3;
        },
        [](TVirtualModuleBehaviour& b) { b.WritesBeforeFailure = 2; },
    };
    // Set after the focus step, so the first load does not use up any of the writes that may still
    // succeed.
    SetBehaviour(*module, faults[fault]);

    Click("btnSave");
    QCOMPARE(TakeMessages(), QStringList{message});
    // Held, though unacknowledged, is a success told with a caveat.
    QCOMPARE(m_kinds, QList<TMessageKind>{message == kSaved ? TMessageKind::Information
                                                            : TMessageKind::Warning});
    QCOMPARE(std::exchange(m_informativeTexts, {}), QStringList{why});
    // The text shown was just found equal to why, so looking for parts of the old and the new pass
    // phrase here covers what the user saw as well.
    QVERIFY(!why.contains(QStringLiteral("tiger")) && !why.contains(QStringLiteral("marigold")));
    // The edits stay for another try.
    QCOMPARE(Text("edtSSID"), QStringLiteral("Office"));
}

// Another program changes the module between the window's load and its
// save: the fields the user did not edit keep what the module holds then,
// and a field changed to what the user typed is no reason to ask.
void TMainWindowTest::saveKeepsWhatOthersChanged() {
    auto module = Module(L"ZW-1", StaticConfiguration());
    Plug(module);
    OpenWindow(1);
    Focus(0);
    SetText("edtSSID", "Office");
    TZorvanWifiConfiguration elsewhere = StaticConfiguration();
    // Two different changes from outside: the address is a field the user left alone, and the SSID
    // became just what the user typed. Neither one conflicts with the edit, so neither may cause a
    // question.
    elsewhere.Ip = {10, 0, 0, 99};
    elsewhere.Ssid = "Office";
    module->SetConfiguration(elsewhere);

    Click("btnSave");
    QCOMPARE(TakeMessages(), QStringList{kSaved});
    QCOMPARE(m_questions, QStringList());
    QVERIFY(module->Configuration() == elsewhere);
    // The editor shows what the module holds now.
    QCOMPARE(Text("edtIP"), QStringLiteral("10.0.0.99"));

    // The next save starts from there: the address is no edit of the user's.
    elsewhere.Mask = {255, 255, 255, 0};
    module->SetConfiguration(elsewhere);
    SetText("edtSSID", "Office-2");
    // Only the SSID differs from what the editor took over after the first save. The mask changed
    // outside in the meantime and, being no edit, is taken from the module again.
    Click("btnSave");
    QCOMPARE(TakeMessages(), QStringList{kSaved});
    elsewhere.Ssid = "Office-2";
    QVERIFY(module->Configuration() == elsewhere);
}

// Another program keeps the module for the whole wait: busy, nothing sent,
// and the typing stays.
void TMainWindowTest::saveWhileAnotherProgramHoldsTheModule() {
    auto module = Module(L"ZW-1", StaticConfiguration());
    const std::string path = Plug(module);
    OpenWindow(1);
    Focus(0);
    SetText("edtSSID", "Office");
    std::unique_ptr<THidDeviceLock> held;
    // Takes the module's lock as another program would. The lock lasts as long as held does, which
    // is to the end of the test, so the save finds no moment at which the module is free.
    QCOMPARE(TVirtualHidBus::Api().LockPath(path.c_str(), 0, held), TDeviceLock::TResult::Taken);
    module->ClearReceivedReports();
    Click("btnSave");
    QCOMPARE(TakeMessages(), QStringList{kSaveFailed});
    QCOMPARE(std::exchange(m_informativeTexts, {}),
             QStringList{QStringLiteral("Another program (a window or a zorvan-wifi) is using the "
                                        "module; nothing was sent; try again once it is done.")});
    // Not even the load that comes before a save went out: the lock is needed before the first
    // report.
    QVERIFY(module->ReceivedReports().empty());
    QCOMPARE(Text("edtSSID"), QStringLiteral("Office"));
}

void TMainWindowTest::saveAsksBeforeOverwritingAChange_data() {
    QTest::addColumn<bool>("password");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    const QString ssid = QStringLiteral(
        "Since this module was loaded, another program changed what you edited: it now holds "
        "SSID \"Lab-2\" instead of \"Office\".");
    const QString pass = QStringLiteral(
        "Since this module was loaded, another program changed what you edited: it now holds "
        "a different pass phrase.");
    QTest::newRow("SSID, no") << false << false << ssid;
    QTest::newRow("SSID, yes") << false << true << ssid;
    QTest::newRow("pass phrase, no") << true << false << pass;
    QTest::newRow("pass phrase, yes") << true << true << pass;
}

// The user edited a field that another program changed since the load: the
// window names it (a pass phrase by no character) and asks, holding the
// module for nobody while it does; No sends nothing and keeps the typing.
void TMainWindowTest::saveAsksBeforeOverwritingAChange() {
    QFETCH(bool, password);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    auto module = Module(L"ZW-1", StaticConfiguration());
    const std::string path = Plug(module);
    OpenWindow(1);
    Focus(0);
    const char* const box = password ? "edtPass" : "edtSSID";
    const QString typed = password ? QStringLiteral("marigold-7734") : QStringLiteral("Office");
    SetText(box, typed);
    TZorvanWifiConfiguration elsewhere = StaticConfiguration();
    (password ? elsewhere.Password : elsewhere.Ssid) = password ? "peony-2291" : "Lab-2";
    // A change in a field the user did not edit. The expected question does not mention it, since
    // the save overwrites nothing there.
    elsewhere.Ip = {10, 0, 0, 99};
    module->SetConfiguration(elsewhere);
    module->ClearReceivedReports();

    m_answerYes = yes;
    bool freeWhileAsking = false;
    m_whileAsking = [&] {
        // The lock is local to the hook and is let go before the answer is given, so the window
        // can take it again to carry on with the save.
        std::unique_ptr<THidDeviceLock> lock;
        freeWhileAsking =
            TVirtualHidBus::Api().LockPath(path.c_str(), 0, lock) == TDeviceLock::TResult::Taken;
    };
    Click("btnSave");
    QCOMPARE(std::exchange(m_questions, {}), QStringList({question, kSaveAnywayQuestion}));
    QVERIFY(freeWhileAsking);
    QVERIFY(!question.contains(QStringLiteral("peony")) &&
            !question.contains(QStringLiteral("marigold")));
    bool saveSent = false;
    // The requests may hold loads in either case, since the window has to read the module to see
    // what changed. Only a save code shows that something was written.
    for (const TVirtualModuleRequest& request : module->Requests())
        saveSent = saveSent || request.Request.Code == kSaveCode;
    QCOMPARE(saveSent, yes);
    QCOMPARE(TakeMessages(), yes ? QStringList{kSaved} : QStringList());
    QCOMPARE(Text(box), typed);
    // The module should end up with the other program's values, its new address included. Yes
    // replaces just the field that was typed, and No replaces nothing.
    TZorvanWifiConfiguration expected = elsewhere;
    if (yes)
        (password ? expected.Password : expected.Ssid) = typed.toStdString();
    QVERIFY(module->Configuration() == expected);
}

void TMainWindowTest::loadFailureSaysWhy_data() {
    // An index into the table of faults in loadFailureSaysWhy(); the two must be changed together.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("why");
    QTest::newRow("silent") << 0 << "The module did not answer in time.";
    QTest::newRow("refuses") << 1 << "The module refused the request (acknowledgement 05).";
    QTest::newRow("damaged checksum") << 2 << "The module's answer arrived damaged.";
    QTest::newRow("short image")
        << 3 << "The module's answer was not the one asked for (75 data bytes).";
    QTest::newRow("writes fail") << 4 << "The request could not be sent to the module.";
    QTest::newRow("late answer thrown away")
        << 5
        << "The module did not answer in time; an answer to an earlier request came too late "
           "and was thrown away (the module answers late).";
}

// The first line stays the fixed text; the line below it says why, as the
// command line's trace does.
void TMainWindowTest::loadFailureSaysWhy() {
    QFETCH(int, fault);
    QFETCH(QString, why);
    auto module = Module(L"ZW-1", StaticConfiguration());
    Plug(module);
    OpenWindow(1);
    // The functions take the whole module and not only its behaviour, because the last one also
    // has to queue a late answer.
    void (*const faults[])(TVirtualModule&) = {
        [](TVirtualModule& m) { SetBehaviour(m, [](auto& b) { b.Faults.Silent = true; }); },
        [](TVirtualModule& m) { SetBehaviour(m, [](auto& b) { b.Faults.Ack = 0x05; }); },
        [](TVirtualModule& m) { SetBehaviour(m, [](auto& b) { b.Faults.DamageChecksum = true; }); },
        [](TVirtualModule& m) { SetBehaviour(m, [](auto& b) { b.Faults.ShortLoadReply = true; }); },
        [](TVirtualModule& m) { SetBehaviour(m, [](auto& b) { b.WritesBeforeFailure = 0; }); },
        [](TVirtualModule& m) {
            SetBehaviour(m, [](auto& b) { b.Faults.Silent = true; });
            // The module stays silent to the new request, while an answer to an earlier one is
            // waiting. The window must not take that for the answer it asked for, and its
            // explanation has to mention it.
            m.QueueStaleReply();
        },
    };
    // Done before the row is focused, so the very first load meets the fault.
    faults[fault](*module);

    Focus(0);
    QCOMPARE(TakeMessages(), QStringList{kLoadFailed});
    QCOMPARE(std::exchange(m_informativeTexts, {}), QStringList{why});
}

void TMainWindowTest::valueRulesBeforeSending_data() {
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<int>("security");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("question");
    // A refusal means that the values are never sent, a question that they are sent only on Yes.
    // With both texts empty the save goes out without asking. Security is an index into the box: 0
    // is "Open", 1 is "WEP  (Open)" and 5 is "WPA2 (AES)".
    const auto row = [](const char* name, const QString& ssid, const QString& pass, int security,
                        const char* refusal, const char* question) {
        QTest::newRow(name) << ssid << pass << security << QString::fromUtf8(refusal)
                            << QString::fromUtf8(question);
    };
    const QString ssid = QStringLiteral("Office");
    const QString pass = QStringLiteral("marigold-77x");
    row("fine", ssid, pass, 5, "", "");
    row("SSID with leading spaces", QStringLiteral("   Office"), pass, 5,
        "SSID may not begin with a space or control character: the module drops them.", "");
    row("pass phrase with a leading space", ssid, QStringLiteral(" marigold-77x"), 5,
        "Pass phrase may not begin with a space or control character: the module drops them.", "");
    row("WPA2 with a short pass phrase", ssid, QStringLiteral("abc"), 5, "",
        "WPA2 (AES) needs a pass phrase of 8 to 30 characters, 3 given.");
    row("WEP key of the wrong length", ssid, QStringLiteral("abcdef"), 1, "",
        "WEP  (Open) needs a key of 5 or 13 characters or of 10 or 26 hex digits, 6 characters "
        "given.");
    // The tab follows the eight letters of the first word, so it is character 9: the text counts
    // from 1.
    row("control character", ssid, QStringLiteral("marigold\t77x"), 5, "",
        "The pass phrase holds a control character (character 9); a typing or copying "
        "mistake?");
    row("open network takes any pass phrase", ssid, QStringLiteral("abc"), 0, "", "");
}

// What the command line refuses, the window refuses before sending, with the
// same reason; what it takes only with --force, the window asks about once
// and sends only on Yes.
void TMainWindowTest::valueRulesBeforeSending() {
    QFETCH(QString, ssid);
    QFETCH(QString, pass);
    QFETCH(int, security);
    QFETCH(QString, refusal);
    QFETCH(QString, question);
    auto module = Module(L"ZW-1", StaticConfiguration());
    Plug(module);
    OpenWindow(1);
    Focus(0);
    SetText("edtSSID", ssid);
    SetText("edtPass", pass);
    Child<QComboBox>("cbbSecurity")->setCurrentIndex(security);

    // Both answers are tried on the same window, No first. A No sends nothing and leaves the
    // typing in the boxes, so the second round starts from the same values.
    for (const bool yes : {false, true}) {
        m_answerYes = yes;
        module->ClearReceivedReports();
        Click("btnSave");
        const QStringList asked = std::exchange(m_questions, {});
        if (!refusal.isEmpty()) {
            // A refusal is a message and not a question, so the result must be the same in both
            // rounds, whatever the answer would have been.
            QCOMPARE(TakeMessages(), QStringList{refusal});
            QCOMPARE(asked, QStringList());
            QVERIFY(module->ReceivedReports().empty());
            QVERIFY(module->Configuration() == StaticConfiguration());
            continue;
        }
        if (!question.isEmpty())
            QCOMPARE(asked, QStringList({question, QStringLiteral("Save all the same?")}));
        else
            QCOMPARE(asked, QStringList());
        // Sent when there was nothing to ask, or when the question got Yes. The reports received
        // must agree with the message shown.
        const bool sent = question.isEmpty() || yes;
        QCOMPARE(TakeMessages(), sent ? QStringList{kSaved} : QStringList());
        QCOMPARE(module->ReceivedReports().empty(), !sent);
        if (sent) {
            QCOMPARE(module->Configuration().Password, pass.toStdString());
        }
    }
}

// Unplugged while the question is open: the row stays until the box has
// closed, and the answer finds the module gone, which the save tells.
void TMainWindowTest::questionWhileTheListChanges() {
    auto module = Module(L"ZW-1", StaticConfiguration());
    const std::string path = Plug(module);
    OpenWindow(1);
    Focus(0);
    SetText("edtSSID", "Office");
    TZorvanWifiConfiguration elsewhere = StaticConfiguration();
    elsewhere.Ssid = "Lab-2";
    module->SetConfiguration(elsewhere);
    int rowsWhileAsking = -1;
    // Replaces the usual question sink for this one save and keeps the old one to put back. Saying
    // Yes makes the window go on with a module that has just left.
    const TQuestionSink answered = SetQuestionSink([&](const QString&, const QString&) {
        TVirtualHidBus::Instance().Unplug(path);
        // Runs the event loop long enough for the unplugging to reach the window while its
        // question is still open.
        QTest::qWait(100);
        rowsWhileAsking = List()->model()->rowCount();
        return true;
    });
    Click("btnSave");
    // Put back before the first check. A failed check leaves the function at once, and the sink
    // above refers to local variables that would then be gone.
    SetQuestionSink(answered);
    QCOMPARE(rowsWhileAsking, 1);
    QCOMPARE(TakeMessages(), QStringList{kSaveFailed});
    QCOMPARE(m_informativeTexts.last(),
             QStringLiteral("Loading the module before saving failed: the module is no longer "
                            "plugged in. Nothing was sent."));
    // Only now, after the question and the failure have been dealt with, does the row go, and it
    // goes without a further message.
    QTRY_COMPARE(List()->model()->rowCount(), 0);
    QCOMPARE(TakeMessages(), QStringList());
    QVERIFY(!SaveEnabled());
}

void TMainWindowTest::addressTextRefusesSave_data() {
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("box");
    const auto row = [](const char* name, const char* ip, const char* mask, const QString& message,
                        const char* box) {
        QTest::newRow(name) << QString::fromLatin1(ip) << QString::fromLatin1(mask) << message
                            << QString::fromLatin1(box);
    };
    row("three parts", "192.168.1", "255.255.255.0", kIpRefused, "edtIP");
    row("octet over 255", "192.168.1.256", "255.255.255.0", kIpRefused, "edtIP");
    row("empty address", "", "255.255.255.0", kIpRefused, "edtIP");
    // With both addresses wrong only the first is reported, and the focus goes to the address box.
    // The mask would have its turn at the next save.
    row("both bad", "x", "y", kIpRefused, "edtIP");
    row("mask three parts", "192.168.1.1", "255.255.0", kMaskRefused, "edtMask");
    row("mask words", "192.168.1.1", "class C", kMaskRefused, "edtMask");
}

// In a real box, so the window gets its focus back from the box as it
// would for the user: the focus then rests in the box at fault.
void TMainWindowTest::addressTextRefusesSave() {
    QFETCH(QString, ip);
    QFETCH(QString, mask);
    QFETCH(QString, message);
    QFETCH(QString, box);
    auto module = Module(L"ZW-1", StaticConfiguration());
    Plug(module);
    OpenWindow(1);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    Focus(0);
    module->ClearReceivedReports();

    SetText("edtIP", ip);
    SetText("edtMask", mask);
    // The plain form: no hook, and every message is closed with OK.
    const TBoxAnswerer answerer;
    Click("btnSave");
    // No waiting is needed, since the click on Save returns only after the box has been answered.
    QCOMPARE(answerer.Texts(), QStringList{message});
    QVERIFY(module->ReceivedReports().empty());
    // The window manager gives the window back its activation once the box has gone.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(QApplication::focusWidget()->objectName(), box);
    // The whole text is selected, so the user can type the right address straight over the wrong
    // one.
    QCOMPARE(Child<QLineEdit>(box.toLatin1().constData())->selectedText(),
             Text(box.toLatin1().constData()));
}

void TMainWindowTest::nameAndPassPhraseBoxes_data() {
    QTest::addColumn<QString>("box");
    for (const char* box : {"edtSSID", "edtPass"})
        QTest::newRow(box) << QString::fromLatin1(box);
}

// What a box cannot take is refused, and the user is told why, in the
// command line's words; a pass phrase's characters are never named.
void TMainWindowTest::nameAndPassPhraseBoxes() {
    QFETCH(QString, box);
    OpenWindow(0);
    auto* const edit = Child<QLineEdit>(box.toLatin1().constData());
    QClipboard* const clipboard = QGuiApplication::clipboard();
    const bool secret = box == QLatin1String("edtPass");
    const QString name = secret ? QStringLiteral("Pass phrase") : QStringLiteral("SSID");
    const QString tooLong = name + QStringLiteral(": at most 30 characters, 31 given.");

    // 31 keystrokes for a box that takes 30: the last one is refused and the tip appears, while
    // the 30 before it stay.
    QTest::keyClicks(edit, QString(31, QLatin1Char('a')));
    QCOMPARE(edit->text(), QString(30, QLatin1Char('a')));
    // The tip is broken into lines that fit the window.
    QCOMPARE(QToolTip::text().simplified(), tooLong);

    const QString noByte = QStringLiteral(
        " cannot be stored on a module with code page 1252 (Western European); that code page "
        "has no byte for it.");
    // For the pass phrase the offending letter is replaced by these words, as a tip on the screen
    // can be read by others.
    const QString ofIt = QStringLiteral(": a character of it");
    struct TPaste {
        const char* name;
        QString text;
        QString refusal;  // empty: taken
    };
    // Each text is pasted after "xy", so 29 letters make 31 and are refused, while 28 make exactly
    // 30 and are taken. The three letters in the first row all have a byte in code page 1252,
    // though the euro sign lies outside Latin-1.
    const TPaste pastes[] = {
        {"letters of the code page", QStringLiteral("\u00E9\u00FF\u20AC"), QString()},
        {"a letter the code page lacks", QStringLiteral("ab\u0151"),
         name + (secret ? ofIt : QStringLiteral(": \u0151")) + noByte},
        {"a snowman", QStringLiteral("\u2603"),
         name + (secret ? ofIt : QStringLiteral(": \u2603")) + noByte},
        {"one character too many", QString(29, QLatin1Char('b')), tooLong},
        {"exactly to the limit", QString(28, QLatin1Char('c')), QString()},
    };
    for (const TPaste& paste : pastes) {
        edit->setText(QStringLiteral("xy"));
        edit->end(false);
        clipboard->setText(paste.text);
        edit->paste();
        const bool taken = paste.refusal.isEmpty();
        // A refused paste leaves the box just as it was. It is not cut down to what would fit,
        // which the user might not notice.
        QVERIFY2(edit->text() == (taken ? QStringLiteral("xy") + paste.text : QStringLiteral("xy")),
                 paste.name);
        // The tip is compared only after a refusal, because the tip of an earlier one may still be
        // showing when a paste is taken.
        if (!taken)
            QVERIFY2(QToolTip::text().simplified() == paste.refusal, qPrintable(QToolTip::text()));
    }
}

void TMainWindowTest::passPhraseMaskedWithToggle() {
    OpenWindow(0);
    auto* const pass = Child<QLineEdit>("edtPass");
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    // The reveal control is an action owned by the box and found by its object name, so no lookup
    // through the window is needed.
    auto* const reveal = pass->findChild<QAction*>(QStringLiteral("actRevealPass"));
    QVERIFY(reveal != nullptr);
    QVERIFY(pass->actions().contains(reveal));

    reveal->trigger();
    QCOMPARE(pass->echoMode(), QLineEdit::Normal);
    reveal->trigger();
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    // No module is loaded, so switching between masked and shown text must not bring up the
    // warning about an empty pass phrase.
    QVERIFY(pass->toolTip().isEmpty());
}

// Whatever the pass phrase, shown or masked, scrolled to its start or its
// end, no glyph is drawn where the control sits: the box looks there as it
// does with a blank pass phrase.
void TMainWindowTest::passPhraseNeverUnderItsIcon() {
    OpenWindow(0);
    auto* const pass = Child<QLineEdit>("edtPass");
    auto* const reveal = pass->findChild<QAction*>(QStringLiteral("actRevealPass"));
    QWidget* control = nullptr;
    // Qt shows an action inside a line edit as a small child widget. It is recognised here by its
    // place: visible, with its right edge in the right half of the box.
    for (QWidget* const child : pass->findChildren<QWidget*>()) {
        if (child->isVisible() && child->geometry().right() >= pass->width() / 2)
            control = child;
    }
    QVERIFY(control != nullptr);
    const QRect area = control->geometry();
    for (const bool revealed : {false, true}) {
        reveal->setChecked(revealed);
        // Not empty: an empty box has the colour that says so.
        pass->setText(QStringLiteral(" "));
        // A new reference picture for each state, since the control may look different when the
        // pass phrase is shown. Only the area of the control is compared.
        const QImage empty = pass->grab().toImage().copy(area);
        // Thirty wide letters do not fit in a box 121 pixels wide, so it has to scroll: cursor 0
        // shows the start of the text and 30 its end.
        for (const int cursor : {0, 30}) {
            pass->setText(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
            pass->setCursorPosition(cursor);
            QVERIFY2(
                pass->grab().toImage().copy(area) == empty,
                qPrintable(QStringLiteral("revealed %1, cursor at %2").arg(revealed).arg(cursor)));
        }
    }
}

// The reveal control takes no keyboard focus: a shortcut in the box does its
// work, and the box names itself and tells of the shortcut.
void TMainWindowTest::passPhraseRevealedByKeyboard() {
    OpenWindow(0);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto* const pass = Child<QLineEdit>("edtPass");
    auto* const reveal = pass->findChild<QAction*>(QStringLiteral("actRevealPass"));
    pass->setFocus(Qt::TabFocusReason);
    // Typed with real keys, so the shortcut that follows meets a box that has both the focus and
    // some text.
    QTest::keyClicks(pass, QStringLiteral("secret"));

    QTest::keyClick(pass, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(pass->echoMode(), QLineEdit::Normal);
    QVERIFY(reveal->isChecked());
    QTest::keyClick(pass, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    // The shortcut must only change how the text is shown, neither adding a letter nor removing
    // one.
    QCOMPARE(pass->text(), QStringLiteral("secret"));

    QAccessibleInterface* const box = QAccessible::queryAccessibleInterface(pass);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Password:"));
    QVERIFY2(box->text(QAccessible::Description).contains(QStringLiteral("Ctrl+H")),
             qPrintable(box->text(QAccessible::Description)));
    // The reveal control is the only thing a reader finds inside the box, and it goes by a name of
    // its own.
    QCOMPARE(box->childCount(), 1);
    QCOMPARE(box->child(0)->text(QAccessible::Name), QStringLiteral("Show password"));
}

void TMainWindowTest::passPhraseMaskedAgainOnLoad() {
    Plug(Module(L"ZW-1", StaticConfiguration()));
    Plug(Module(L"ZW-2"));
    OpenWindow(2);
    auto* const pass = Child<QLineEdit>("edtPass");
    auto* const reveal = pass->findChild<QAction*>(QStringLiteral("actRevealPass"));
    Focus(0);
    reveal->trigger();
    QCOMPARE(pass->echoMode(), QLineEdit::Normal);

    // Another module's pass phrase comes into the box here. It must not appear in plain text only
    // because the user had asked to see the previous one.
    Focus(1);
    QCOMPARE(TakeMessages(), QStringList());
    QCOMPARE(pass->echoMode(), QLineEdit::Password);
    QVERIFY(!reveal->isChecked());
}

void TMainWindowTest::everyColumnDrags_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Lists the columns by their original numbers in the order shown after the drag. Moving column
    // 0 to place 3 shifts the others one place to the left, which gives 1, 2, 3, 0.
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("Vendor Name to the end") << 0 << 3 << QList<int>{1, 2, 3, 0};
    QTest::newRow("Product Name to the end") << 1 << 3 << QList<int>{0, 2, 3, 1};
    QTest::newRow("Serial Number to the front") << 3 << 0 << QList<int>{3, 0, 1, 2};
}

// By the mouse, as the user drags a column header: press, move, release.
void TMainWindowTest::everyColumnDrags() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, order);
    OpenWindow(0);
    QHeaderView* const header = List()->header();
    QWidget* const surface = header->viewport();
    // At a quarter of a section's width from one of its edges: a column
    // dropped beyond the middle of another takes its place.
    const auto at = [header](int visual, int quarters) {
        const int logical = header->logicalIndex(visual);
        return QPoint(
            header->sectionViewportPosition(logical) + header->sectionSize(logical) * quarters / 4,
            header->height() / 2);
    };
    const QPoint start = at(from, 2);
    // The drop lies past the middle of the target section as seen from where the drag comes: three
    // quarters along when going right, one quarter when going left.
    const QPoint target = at(to, to > from ? 3 : 1);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, start);
    const int direction = to > from ? 1 : -1;
    // The first move goes twice the drag distance, so the header takes the press for a drag and
    // not for a click. The second move then carries the column to its target.
    QTest::mouseMove(surface, start + QPoint(direction * QApplication::startDragDistance() * 2, 0));
    QTest::mouseMove(surface, target);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, target);

    QList<int> shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        shown << header->logicalIndex(visual);
    }
    QCOMPARE(shown, order);
}

void TMainWindowTest::aboutShowsTheSameWindowEachTime() {
    OpenWindow(0);
    QStringList seen;
    QList<QRect> places;
    QWidget* first = nullptr;
    for (int showing = 0; showing < 3; ++showing) {
        // Queued before the click, because the click does not return while the About window is
        // open. The step runs inside that window's own loop and closes it, which lets the click
        // come back.
        QTimer::singleShot(0, [&] {
            QWidget* const about = QApplication::activeModalWidget();
            QVERIFY(about != nullptr);
            const auto* const projectName = about->findChild<QLabel*>("lProjectName");
            seen << about->windowTitle() << projectName->text()
                 << QString::number(projectName->font().pointSize());
            places << about->geometry();
            if (first == nullptr)
                first = about;
            // The same object each time and not merely a window that looks alike.
            QCOMPARE(about, first);
            about->close();
        });
        Click("btnAbout");
    }
    const QStringList once = {kCaption, kCaption, "15"};
    QCOMPARE(seen, once + once + once);
    // Closing must hide the window without destroying it, since the same one is shown again and
    // first is still used here.
    QVERIFY(!first->isVisible());
    // Where it opened first, every time, though a window manager tells its
    // frame only from then on: the client area is centred, not the frame.
    QCOMPARE(places, QList<QRect>(3, places.first()));
    const QPoint offCentre =
        places.first().center() - m_window->screen()->availableGeometry().center();
    // Within the pixel an odd size leaves either way.
    QVERIFY2(
        std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1,
        qPrintable(QStringLiteral("off centre by %1, %2").arg(offCentre.x()).arg(offCentre.y())));
}

void TMainWindowTest::saveAndScanKeys_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("messages");
    // These are the platform's standard keys and not fixed letters, so the test holds wherever the
    // bindings differ.
    QTest::newRow("Save") << QKeySequence(QKeySequence::Save) << true << "btnSave"
                          << QStringList{kSaved};
    QTest::newRow("Save with no module focused")
        << QKeySequence(QKeySequence::Save) << false << "btnSave" << QStringList();
    QTest::newRow("Refresh scans")
        << QKeySequence(QKeySequence::Refresh) << true << "btnScan" << QStringList();
}

// The system's own keys for saving and refreshing press the buttons, only
// where a click could, and readers tell each key with its button.
void TMainWindowTest::saveAndScanKeys() {
    QFETCH(QKeySequence, key);
    QFETCH(bool, focused);
    QFETCH(QString, button);
    QFETCH(QStringList, messages);
    auto module = Module(L"ZW-1", StaticConfiguration());
    Plug(module);
    OpenWindow(1);
    if (focused)
        Focus(0);
    // Gives Save a value to store and Scan something it has to ask about. The row without a
    // focused module proves that this typing goes nowhere.
    SetText("edtSSID", "Office");
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    Child<QLineEdit>("edtSSID")->setFocus(Qt::OtherFocusReason);
    module->ClearReceivedReports();

    QAccessibleInterface* const pressed =
        QAccessible::queryAccessibleInterface(Child<QPushButton>(qPrintable(button)));
    QAccessibleActionInterface* const actions = pressed->actionInterface();
    // The key is looked up among the bindings of the button's press action, in the notation of the
    // platform, as a reader would announce it.
    QVERIFY(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction())
                .contains(key.toString(QKeySequence::NativeText)));
    // Sent to the window while the focus is in the SSID box, so the key has to work from wherever
    // the user is typing.
    QTest::keySequence(m_window.get(), key);
    if (button == QLatin1String("btnScan")) {
        // Scan asks before its reload would take the typing.
        QTRY_COMPARE(m_questions, QStringList({kDiscardZw1, QString()}));
        // The question is the proof that the key started a scan. It gets No, so there is nothing
        // more to follow.
        return;
    }
    if (!messages.isEmpty())
        QTRY_COMPARE(m_messages, messages);
    else
        QTest::qWait(200);
    QCOMPARE(TakeMessages(), messages);
    QCOMPARE(module->ReceivedReports().empty(), messages.isEmpty());
    QCOMPARE(module->Configuration().Ssid, std::string(focused ? "Office" : "Workshop"));
}

// A click on "DHCP:" works the box beside it, as a check box's own caption does.
void TMainWindowTest::dhcpLabelTogglesTheBox() {
    OpenWindow(0);
    auto* const label = Child<QLabel>("Label7");
    auto* const box = Child<QCheckBox>("chbDHCP");
    QVERIFY(!box->isChecked());
    // The label has no state of its own, so every click has to show up in the box: once ticks it
    // and twice clears it again.
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(!box->isChecked());
    // A press let go off the label clicks nothing, as with a button.
    QTest::mousePress(label, Qt::LeftButton);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-5, -5));
    QVERIFY(!box->isChecked());
}

// Drawn on the window's colour rather than the boxes' that take typing, and
// still a stop for Tab, so its text can be read and copied.
void TMainWindowTest::macBoxLooksReadOnly() {
    OpenWindow(0);
    auto* const mac = Child<QLineEdit>("edtMAC");
    const QColor window = m_window->palette().color(QPalette::Window);
    // Guards the next check: if both kinds of box had the window's colour, a read-only one could
    // not be told apart.
    QVERIFY(window != Child<QLineEdit>("edtSSID")->palette().color(QPalette::Base));
    QCOMPARE(mac->palette().color(QPalette::Base), window);
    const QImage painted = mac->grab().toImage();
    // No module is loaded, so the box is empty and its middle shows the bare background.
    QCOMPARE(painted.pixelColor(painted.width() / 2, painted.height() / 2), window);
    QVERIFY(mac->focusPolicy() & Qt::TabFocus);
}

// The gesture on its own, over every kind of near miss.
class TRevealGestureTest : public QObject {
    Q_OBJECT

private slots:
    // The gesture needs a double-click, with Ctrl held and the left button among those pressed.
    // The first two rows meet all of this, the second with extra keys and buttons held; each of
    // the others misses exactly one condition.
    void isRevealGesture_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("keys");
        QTest::addColumn<Qt::MouseButtons>("buttons");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("reveals");
        QTest::newRow("ctrl left double") << Qt::KeyboardModifiers(Qt::ControlModifier)
                                          << Qt::MouseButtons(Qt::LeftButton) << true << true;
        QTest::newRow("everything else held too")
            << (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
            << (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton) << true << true;
        QTest::newRow("no ctrl") << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << Qt::MouseButtons(Qt::LeftButton) << true << false;
        QTest::newRow("single click") << Qt::KeyboardModifiers(Qt::ControlModifier)
                                      << Qt::MouseButtons(Qt::LeftButton) << false << false;
        QTest::newRow("right button") << Qt::KeyboardModifiers(Qt::ControlModifier)
                                      << Qt::MouseButtons(Qt::RightButton) << true << false;
        QTest::newRow("no button")
            << Qt::KeyboardModifiers(Qt::ControlModifier) << Qt::MouseButtons() << true << false;
    }

    void isRevealGesture() {
        QFETCH(Qt::KeyboardModifiers, keys);
        QFETCH(Qt::MouseButtons, buttons);
        QFETCH(bool, doubleClick);
        QFETCH(bool, reveals);
        // The function is given its state directly, without a window or events, so a failure here
        // points at the rule itself. Delivering the clicks is covered by revealGesture() of the
        // window's tests.
        QCOMPARE(IsRevealGesture(TShiftState{keys, buttons, doubleClick}), reveals);
    }
};

// The application object comes first, because widgets cannot be made without one and
// notifyIsTheLastResort() needs this very class. Both test classes run even if the first one
// fails.
int main(int argc, char** argv) {
    TZorvanApplication application(argc, argv);
    int failures = 0;
    TRevealGestureTest gesture;
    failures += QTest::qExec(&gesture, argc, argv);
    TMainWindowTest window;
    failures += QTest::qExec(&window, argc, argv);
    // The counts are reduced to 0 or 1. On Linux an exit status keeps only its lowest eight bits,
    // so 256 failures returned as they are would read as success.
    return failures == 0 ? 0 : 1;
}

#include "main_window_test.moc"
