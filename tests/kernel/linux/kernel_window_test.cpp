// The window program's own window on the real kernel: run inside the kernel
// rig's guest (guest.sh) on the offscreen platform, over the real HID
// controller: hidapi, hidraw and udev, with the USB HID gadget as the module
// and a uhid device as another maker's device.
//
// Run as root it plugs, focuses, saves and replugs. Run as a user who may
// not open the gadget's node (guest.sh runs the one test so), it checks that
// the window says how to get access.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <linux/uhid.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DeviceListModel.h"
#include "MessageBox.h"
#include "ZorvanApplication.h"
#include "device/DeviceText.h"
#include "hid/DeviceAccess.h"
#include "hid/HidDeviceControllerFactory.h"
#include "os/CodePage.h"
#include "tests/kernel/FirmwareState.h"
#include "tests/kernel/FirmwareStatus.h"
#include "tests/kernel/GuestReplyWait.h"
#include "tests/kernel/linux/GadgetRig.h"
#include "text/Conversions.h"
#include "ufMain.h"

namespace {

const QString kGadgetId = QStringLiteral("1234/00AB");
const QString kForeignId = QStringLiteral("046D/C52B");
const QString kSaved = QStringLiteral("Configuration was saved successfully.");
const QString kNoAnswer = QStringLiteral("The module did not answer in time.");
const QString kNewName = QStringLiteral("Window-Kernel");
const QString kBusy = QStringLiteral("Another program");
constexpr char kSerial[] = "ZW-KERNEL-01";
// zorvan-wifi's exit code for a module another program is using.
constexpr int kToolBusy = 6;
// Under emulation a USB device takes seconds to come and go.
constexpr int kListTimeoutMs = 30000;

// A HID device of another maker, made by the kernel's uhid driver: a
// three-button mouse on Bluetooth (hidapi lists uhid devices that claim USB
// only when a USB device stands behind them). It lives as long as the object.
class TForeignDevice {
public:
    TForeignDevice() : m_fd(open("/dev/uhid", O_RDWR | O_CLOEXEC)) {
        static const unsigned char kMouse[] = {
            0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19,
            0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,
            0x95, 0x01, 0x75, 0x05, 0x81, 0x01, 0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15,
            0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0};
        if (m_fd < 0)
            return;
        uhid_event event{};
        event.type = UHID_CREATE2;
        std::strcpy(reinterpret_cast<char*>(event.u.create2.name), "Other Maker Mouse");
        event.u.create2.rd_size = sizeof kMouse;
        event.u.create2.bus = BUS_BLUETOOTH;
        event.u.create2.vendor = 0x046D;
        event.u.create2.product = 0xC52B;
        std::memcpy(event.u.create2.rd_data, kMouse, sizeof kMouse);
        m_created = write(m_fd, &event, sizeof event) == static_cast<ssize_t>(sizeof event);
    }
    ~TForeignDevice() {
        if (m_fd >= 0)
            close(m_fd);
    }
    TForeignDevice(const TForeignDevice&) = delete;
    TForeignDevice& operator=(const TForeignDevice&) = delete;

    bool Created() const { return m_created; }

private:
    int m_fd;
    bool m_created = false;
};

int RowOf(const QTreeView& list, const QString& id) {
    const QAbstractItemModel& model = *list.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, TDeviceListModel::kIdColumn).data().toString() == id)
            return row;
    }
    return -1;
}

// The firmware's last words, for a failure message.
QString FirmwareLogTail(const TGadgetRig& rig) {
    std::ifstream log(rig.FirmwareState() / kFirmwareLogFile);
    std::deque<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
        if (lines.size() > 12)
            lines.pop_front();
    }
    QString tail = QStringLiteral("\nfirmware log:");
    for (const std::string& line : lines)
        tail += QStringLiteral("\n  ") + QString::fromStdString(line);
    return tail;
}

QString Latin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A name or pass phrase as the window shows it, in the system's code page.
QString ModuleText(const std::string& bytes) {
    return QString::fromStdString(SystemCodePage().CodePage->ToUtf8(bytes));
}

}  // namespace

class TKernelWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        SetMessageSink([this](TMessageKind, const QString& text, const QString& informativeText) {
            m_messages.append(text);
            m_informativeTexts.append(informativeText);
        });
        SetQuestionSink([this](const QString& text, const QString&) {
            m_questions.append(text);
            return true;
        });
    }

    void init() {
        m_messages.clear();
        m_informativeTexts.clear();
        m_questions.clear();
    }

    void showsLoadsSavesAndFollowsReplug() {
        TGadgetRig rig;
        rig.SetFirmwareMode(TFirmwareMode::Answer);
        if (rig.IsBound())
            QVERIFY(rig.Unplug());
        rig.ForgetEvents();
        TForeignDevice foreign;
        QVERIFY(foreign.Created());
        QVERIFY(rig.WaitForEvent("add").has_value());

        TfrmMain window(CreateHidDeviceController());
        QVERIFY(Shown(window));
        auto* const list = window.findChild<QTreeView*>(QStringLiteral("vstDevice"));
        QTRY_VERIFY_WITH_TIMEOUT(RowOf(*list, kForeignId) >= 0, kListTimeoutMs);
        QVERIFY2(list->isRowHidden(RowOf(*list, kForeignId), QModelIndex()),
                 "another maker's device is hidden");

        QElapsedTimer sincePlug;
        sincePlug.start();
        rig.SetBound(true);
        QTRY_VERIFY_WITH_TIMEOUT(RowOf(*list, kGadgetId) >= 0, kListTimeoutMs);
        qInfo("from plug to the module's row: %lld ms",
              static_cast<long long>(sincePlug.elapsed()));
        const int row = RowOf(*list, kGadgetId);
        QVERIFY2(!list->isRowHidden(row, QModelIndex()), "the module's row is shown");
        QVERIFY(list->isRowHidden(RowOf(*list, kForeignId), QModelIndex()));

        const TFirmwareStatus before = rig.FirmwareStatus();
        FocusRow(*list, row, window);
        QCOMPARE(m_messages, QStringList());
        ExpectEditorShows(window, before.Configuration);

        auto* const ssid = window.findChild<QLineEdit*>(QStringLiteral("edtSSID"));
        ssid->setText(kNewName);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnSave")),
                          Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{kSaved});
        const TFirmwareStatus after = rig.FirmwareStatus();
        QCOMPARE(ModuleText(after.Configuration.Ssid), kNewName);
        TZorvanWifiConfiguration expected = before.Configuration;
        expected.Ssid = kNewName.toStdString();
        QCOMPARE(EncodeConfiguration(after.Configuration), EncodeConfiguration(expected));
        QCOMPARE(after.Rejected, before.Rejected);
        // The focus step's load, the load the save starts from, the save, and
        // the load that checks it.
        QCOMPARE(after.Answered, before.Answered + 4);

        // Nobody asked for the unplug: its row goes, and no box tells of it.
        m_messages.clear();
        m_informativeTexts.clear();
        rig.SetBound(false);
        QTRY_VERIFY_WITH_TIMEOUT(RowOf(*list, kGadgetId) < 0, kListTimeoutMs);
        QCOMPARE(m_messages, QStringList());
        // The edit is discarded for the reload only on the user's Yes.
        ssid->clear();
        rig.SetBound(true);
        QVERIFY(FocusGadget(window));
        QCOMPARE(m_questions.size(), 1);
        QVERIFY2(m_messages.isEmpty(), qPrintable(Told(rig)));
        QCOMPARE(ssid->text(), kNewName);
        QCOMPARE(rig.FirmwareStatus().Rejected, before.Rejected);
    }

    // After a failed load Save stays off until a load of the row succeeds; a
    // save is called good only once the module loaded back holds it.
    void saveOnlyWhatTheModuleIsSeenToHold() {
        TGadgetRig rig;
        PlugAnswering(rig);
        TfrmMain window(CreateHidDeviceController());
        QVERIFY(Shown(window));
        auto* const load = window.findChild<QPushButton*>(QStringLiteral("btnLoad"));
        auto* const save = window.findChild<QPushButton*>(QStringLiteral("btnSave"));
        QVERIFY(!save->isEnabled());
        QVERIFY(FocusGadget(window));
        QVERIFY2(m_messages.isEmpty(), qPrintable(Told(rig)));
        QVERIFY(save->isEnabled());

        rig.SetFirmwareMode(TFirmwareMode::Silent);
        QTest::mouseClick(load, Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{QString::fromLatin1(kLoadFailedMessage)});
        QCOMPARE(m_informativeTexts, QStringList{kNoAnswer});
        QVERIFY(load->isEnabled());
        QVERIFY(!save->isEnabled());
        const TFirmwareStatus silent = rig.FirmwareStatus();
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(rig.FirmwareStatus().Accepted, silent.Accepted);

        rig.SetFirmwareMode(TFirmwareMode::Answer);
        init();
        QTest::mouseClick(load, Qt::LeftButton);
        QVERIFY2(m_messages.isEmpty(), qPrintable(Told(rig)));
        QVERIFY(save->isEnabled());
        const TFirmwareStatus before = rig.FirmwareStatus();
        window.findChild<QLineEdit*>(QStringLiteral("edtSSID"))->setText(QStringLiteral("Checked"));
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY2(m_messages == QStringList{kSaved}, qPrintable(Told(rig)));
        QCOMPARE(ModuleText(rig.FirmwareStatus().Configuration.Ssid), QStringLiteral("Checked"));
        QCOMPARE(rig.FirmwareStatus().Answered, before.Answered + 3);

        // A module that says nothing: the save it would start from is not
        // loaded, so nothing is sent, and nothing is called good.
        rig.SetFirmwareMode(TFirmwareMode::Silent);
        init();
        const TFirmwareStatus quiet = rig.FirmwareStatus();
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{QString::fromLatin1(kSaveFailedMessage)});
        QCOMPARE(m_informativeTexts,
                 QStringList{QStringLiteral("Loading the module before saving failed: the module "
                                            "did not answer in time. Nothing was sent.")});
        QCOMPARE(rig.FirmwareStatus().Accepted, quiet.Accepted + 1);
        rig.SetFirmwareMode(TFirmwareMode::Answer);
    }

    // The tool changes the module's address while the window holds it in its
    // editor; the window's save of the name keeps the tool's address.
    void windowSaveKeepsTheToolsChange() {
        TGadgetRig rig;
        PlugAnswering(rig);
        TfrmMain window(CreateHidDeviceController());
        QVERIFY(Shown(window));
        QVERIFY(FocusGadget(window));
        QVERIFY2(m_messages.isEmpty(), qPrintable(Told(rig)));
        const TFirmwareStatus before = rig.FirmwareStatus();
        const std::string address = before.Configuration.Ip[3] == 77 ? "10.7.7.78" : "10.7.7.77";

        const std::string command = std::string(ZORVAN_WIFI_PROGRAM) + " set " + kSerial +
                                    " --ip " + address + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(Told(rig)));

        window.findChild<QLineEdit*>(QStringLiteral("edtSSID"))->setText(kNewName);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnSave")),
                          Qt::LeftButton);
        QVERIFY2(m_messages == QStringList{kSaved}, qPrintable(Told(rig)));
        const TFirmwareStatus after = rig.FirmwareStatus();
        QCOMPARE(ModuleText(after.Configuration.Ssid), kNewName);
        QCOMPARE(IpToText(after.Configuration.Ip), address);
        QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("edtIP"))->text(),
                 QString::fromStdString(address));
        QCOMPARE(after.Rejected, before.Rejected);
    }

    // A person with the window open runs a script of saves on the same module:
    // the window's loads and the tool's saves take turns. Each load shows a
    // name the module stored, or says it is busy; each save the tool calls
    // good is stored; no report of the two mixes on the wire.
    void windowAndToolTakeTurns() {
        TGadgetRig rig;
        PlugAnswering(rig);
        TfrmMain window(CreateHidDeviceController());
        QVERIFY(Shown(window));
        auto* const load = window.findChild<QPushButton*>(QStringLiteral("btnLoad"));
        auto* const ssid = window.findChild<QLineEdit*>(QStringLiteral("edtSSID"));
        QVERIFY(FocusGadget(window));
        QVERIFY2(m_messages.isEmpty(), qPrintable(Told(rig)));
        const TFirmwareStatus before = rig.FirmwareStatus();

        constexpr int kSaves = 8;
        std::array<int, kSaves> exits{};
        std::atomic<bool> done = false;
        std::jthread tool([&exits, &done] {
            for (int i = 0; i < kSaves; ++i) {
                const std::string command = std::string(ZORVAN_WIFI_PROGRAM) + " set " + kSerial +
                                            " --ssid Tool-" + std::to_string(i) +
                                            " >/dev/null 2>&1";
                const int status = std::system(command.c_str());
                exits[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            done = true;
        });
        QStringList shown;
        int busy = 0;
        while (!done) {
            init();
            QTest::mouseClick(load, Qt::LeftButton);
            if (m_messages.isEmpty())
                shown.append(ssid->text());
            else if (m_messages == QStringList{QString::fromLatin1(kLoadFailedMessage)} &&
                     m_informativeTexts.first().startsWith(kBusy))
                ++busy;
            else
                QFAIL(qPrintable(Told(rig)));
        }
        tool.join();
        qInfo("window loads: %lld shown, %d busy", static_cast<long long>(shown.size()), busy);

        QStringList stored{ModuleText(before.Configuration.Ssid)};
        for (const TZorvanWifiConfiguration& held : ReadStoredConfigurations(rig.FirmwareState()))
            stored.append(ModuleText(held.Ssid));
        for (const QString& name : shown)
            QVERIFY2(stored.contains(name), qPrintable(name + QStringLiteral(" was never stored")));
        for (int i = 0; i < kSaves; ++i) {
            const QString name = QStringLiteral("Tool-%1").arg(i);
            QVERIFY2(exits[i] == 0 || exits[i] == kToolBusy,
                     qPrintable(name + QStringLiteral(": exit %1").arg(exits[i])));
            if (exits[i] == 0)
                QVERIFY2(stored.contains(name), qPrintable(name + QStringLiteral(" called saved")));
        }
        QCOMPARE(rig.FirmwareStatus().Rejected, before.Rejected);
    }

    // The gadget is plugged in and its node root-only: the user cannot open it.
    void toldHowToGetAccess() {
        if (geteuid() == 0)
            QSKIP("run as a user who may not open the gadget's node");
        TfrmMain window(CreateHidDeviceController());
        QVERIFY(Shown(window));
        // In the list's empty area, which readers get as its description; no box unasked.
        const QTreeView* const list = window.findChild<QTreeView*>(QStringLiteral("vstDevice"));
        QTRY_VERIFY_WITH_TIMEOUT(
            list->accessibleDescription().contains(QString::fromStdString(UserAccessHint())),
            kListTimeoutMs);
        QCOMPARE(m_messages, QStringList());
    }

private:
    // As the user's click does: the list moves its focus and queues the load.
    static void FocusRow(QTreeView& list, int row, QWidget& window) {
        list.setCurrentIndex(list.model()->index(row, 0));
        QCoreApplication::sendPostedEvents(&window, QEvent::MetaCall);
    }

    static void PlugAnswering(TGadgetRig& rig) {
        rig.SetFirmwareMode(TFirmwareMode::Answer);
        if (!rig.IsBound())
            rig.SetBound(true);
    }

    // Shows window with the guest's reply wait; true once it is on the screen.
    [[nodiscard]] static bool Shown(TfrmMain& window) {
        window.SetReplyWaitMs(kGuestReplyWaitMs);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    // Waits for the gadget's row and focuses it as a click would; false when
    // it is not listed in time.
    [[nodiscard]] static bool FocusGadget(QWidget& window) {
        auto* const list = window.findChild<QTreeView*>(QStringLiteral("vstDevice"));
        if (!QTest::qWaitFor([list] { return RowOf(*list, kGadgetId) >= 0; }, kListTimeoutMs))
            return false;
        FocusRow(*list, RowOf(*list, kGadgetId), window);
        return true;
    }

    static void ExpectEditorShows(QWidget& window, const TZorvanWifiConfiguration& configuration) {
        const auto text = [&window](const char* name) {
            return window.findChild<QLineEdit*>(QLatin1String(name))->text();
        };
        QCOMPARE(text("edtSSID"), ModuleText(configuration.Ssid));
        QCOMPARE(text("edtPass"), ModuleText(configuration.Password));
        QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("cbbSecurity"))->currentIndex(),
                 int{configuration.Security});
        QCOMPARE(window.findChild<QCheckBox*>(QStringLiteral("chbDHCP"))->isChecked(),
                 configuration.Dhcp);
        QCOMPARE(text("edtIP"), Latin1(IpToText(configuration.Ip)));
        QCOMPARE(text("edtMask"), Latin1(IpToText(configuration.Mask)));
        QCOMPARE(text("edtMAC"), Latin1(MacToText(configuration.Mac, kMacSeparator)));
    }

    // What the window said, and the firmware's last words, for a failure message.
    QString Told(const TGadgetRig& rig) const {
        QString told;
        for (qsizetype i = 0; i < m_messages.size(); ++i)
            told += m_messages[i] + QStringLiteral(" / ") + m_informativeTexts.value(i) +
                    QStringLiteral("\n");
        return told + FirmwareLogTail(rig);
    }

    QStringList m_messages;
    QStringList m_informativeTexts;
    QStringList m_questions;
};

int main(int argc, char** argv) {
    TZorvanApplication application(argc, argv);
    TKernelWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "kernel_window_test.moc"
