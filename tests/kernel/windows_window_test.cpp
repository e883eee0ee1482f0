// The window program's own window on a real kernel: run under wine inside the
// kernel rig's guest (windows-stage.sh), over the real HID controller, where
// wine's HID bus passes the gadget through from hidraw. wine names every
// hidraw device's manufacturer "hidraw", so the list rightly hides the
// gadget's row: the test shows it with the user's reveal gesture, focuses it,
// and saves a changed network name through the editor and Save.
//
// The firmware's state folder comes in ZORVAN_FIRMWARE_STATE.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <cstdlib>
#include <memory>
#include <string>

#include "DeviceListModel.h"
#include "MessageBox.h"
#include "ZorvanApplication.h"
#include "hid/HidDeviceControllerFactory.h"
#include "tests/kernel/FirmwareStatus.h"
#include "tests/kernel/GuestReplyWait.h"
#include "ufMain.h"

namespace {

const QString kGadgetId = QStringLiteral("1234/00AB");
const QString kSaved = QStringLiteral("Configuration was saved successfully.");
const QString kNewName = QStringLiteral("Window-Save");
// A point of the bottom panel that no control covers.
const QPoint kPanelFreeArea(300, 20);
// wine starts its HID bus and lists the gadget in its own time, under emulation.
constexpr int kListTimeoutMs = 60000;

// The gesture that shows every device's row: Ctrl + Shift double-click on
// the bottom panel's free area, as the platform delivers it.
void RevealAllRows(QWidget* panel) {
    const Qt::KeyboardModifiers keys = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::mousePress(panel, Qt::LeftButton, keys, kPanelFreeArea);
    QTest::mouseRelease(panel, Qt::LeftButton, keys, kPanelFreeArea);
    QTest::mouseDClick(panel, Qt::LeftButton, keys, kPanelFreeArea);
    QTest::mouseRelease(panel, Qt::LeftButton, keys, kPanelFreeArea);
}

int GadgetRow(const QTreeView& list) {
    const QAbstractItemModel& model = *list.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, TDeviceListModel::kIdColumn).data().toString() == kGadgetId)
            return row;
    }
    return -1;
}

}  // namespace

class TWindowsWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const char* state = std::getenv("ZORVAN_FIRMWARE_STATE");
        QVERIFY2(state != nullptr, "ZORVAN_FIRMWARE_STATE names no firmware state folder");
        m_firmwareState = state;
        SetMessageSink(
            [this](TMessageKind, const QString& text, const QString&) { m_messages.append(text); });
    }

    void savesTheGadgetThroughTheWindow() {
        const TFirmwareStatus before = ReadFirmwareStatus(m_firmwareState);
        TfrmMain window(CreateHidDeviceController());
        window.SetReplyWaitMs(kGuestReplyWaitMs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* const list = window.findChild<QTreeView*>(QStringLiteral("vstDevice"));
        QVERIFY(list != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(GadgetRow(*list) >= 0, kListTimeoutMs);
        const int row = GadgetRow(*list);
        QVERIFY2(list->isRowHidden(row, QModelIndex()), "a device named \"hidraw\" is no module");

        RevealAllRows(window.findChild<QWidget*>(QStringLiteral("pnlButtons")));
        QVERIFY(!list->isRowHidden(row, QModelIndex()));
        list->setCurrentIndex(list->model()->index(row, 0));
        // The focus step the list queued: the load.
        QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
        QCOMPARE(m_messages, QStringList());
        auto* const ssid = window.findChild<QLineEdit*>(QStringLiteral("edtSSID"));
        QCOMPARE(ssid->text().toStdString(), before.Configuration.Ssid);

        ssid->setText(kNewName);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnSave")),
                          Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{kSaved});
        const TFirmwareStatus after = ReadFirmwareStatus(m_firmwareState);
        QCOMPARE(QString::fromStdString(after.Configuration.Ssid), kNewName);
        QCOMPARE(after.Configuration.Password, before.Configuration.Password);
        QCOMPARE(after.Rejected, before.Rejected);
        // The load on focus, the load the save starts from, the save, and the
        // load back that checks it.
        QCOMPARE(after.Answered, before.Answered + 4);
    }

private:
    std::string m_firmwareState;
    QStringList m_messages;
};

int main(int argc, char** argv) {
    TZorvanApplication application(argc, argv);
    TWindowsWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "windows_window_test.moc"
