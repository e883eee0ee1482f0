// The window reads and writes the modules' names and pass phrases in a code
// page: the system's, as the locale the test runs under makes it
// (ZORVAN_EXPECTED_CODE_PAGE says which ctest expects), or one it is given.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <memory>
#include <string>

#include "MessageBox.h"
#include "ZorvanApplication.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualHidDeviceController.h"
#include "sim/VirtualModule.h"
#include "text/CodePage.h"
#include "ufMain.h"

namespace {

const QString kSaved = QStringLiteral("Configuration was saved successfully.");

// Types text into box a key at a time, as a keyboard of the language gives
// each letter (QTest's key clicks know ASCII only).
void Type(QWidget* box, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

}  // namespace

class TWindowCodePageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void systemCodePage();
    void everyByteSurvivesASave_data();
    void everyByteSurvivesASave();
    void refusalFitsTheWindow();
    void codePageChangedUnderTheEditor();

private:
    // Opens the window over one module holding configuration, in codePage
    // (the system's for nullptr), and loads the module.
    void OpenWindow(const TZorvanWifiConfiguration& configuration, const TCodePage* codePage);
    QLineEdit* Box(const char* name) const {
        return m_window->findChild<QLineEdit*>(QLatin1String(name));
    }
    void Save();

    std::unique_ptr<TfrmMain> m_window;
    std::shared_ptr<TVirtualModule> m_module;
    QStringList m_messages;
};

void TWindowCodePageTest::initTestCase() {
    SetMessageSink(
        [this](TMessageKind, const QString& text, const QString&) { m_messages.append(text); });
    // Saving a pass phrase with control characters asks first.
    SetQuestionSink([](const QString&, const QString&) { return true; });
}

void TWindowCodePageTest::init() {
    TVirtualHidBus::Instance().Reset();
    m_messages.clear();
}

void TWindowCodePageTest::cleanup() {
    m_window.reset();
    m_module.reset();
    TVirtualHidBus::Instance().Reset();
}

void TWindowCodePageTest::OpenWindow(const TZorvanWifiConfiguration& configuration,
                                     const TCodePage* codePage) {
    m_module = std::make_shared<TVirtualModule>(L"ZW-1", configuration);
    TVirtualHidBus::Instance().Plug(m_module);
    m_window = std::make_unique<TfrmMain>(CreateVirtualHidDeviceController());
    if (codePage != nullptr)
        m_window->SetCodePage(*codePage);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto* const list = m_window->findChild<QTreeView*>(QStringLiteral("vstDevice"));
    QTRY_COMPARE(list->model()->rowCount(), 1);
    list->setCurrentIndex(list->model()->index(0, 0));
    QCoreApplication::sendPostedEvents(m_window.get(), QEvent::MetaCall);
    QCOMPARE(m_messages, QStringList());
}

void TWindowCodePageTest::Save() {
    QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
}

// As a user of that locale meets it: what the module holds is shown in the
// system's code page, and what is typed reaches the module as its bytes.
void TWindowCodePageTest::systemCodePage() {
    const QByteArray expected = qgetenv("ZORVAN_EXPECTED_CODE_PAGE");
    if (expected.isEmpty())
        QSKIP("run by ctest under a Czech and an English locale");
    const bool czech = expected == "1250";
    QVERIFY2(czech || expected == "1252", expected.constData());

    TZorvanWifiConfiguration held = TVirtualModule::DefaultConfiguration();
    held.Ssid = "Ko\xE8ka";
    held.Password = "\x9A\x8A\x61stn\xFD-heslo";
    OpenWindow(held, nullptr);
    QCOMPARE(Box("edtSSID")->text(),
             czech ? QStringLiteral("Ko\u010Dka") : QStringLiteral("Ko\u00E8ka"));
    // 9A and 8A are š and Š in both.
    QCOMPARE(Box("edtPass")->text(), QStringLiteral("\u0161\u0160astn\u00FD-heslo"));

    QLineEdit* const ssid = Box("edtSSID");
    ssid->clear();
    Type(ssid, QStringLiteral("Ko\u010Dka"));
    if (czech) {
        QCOMPARE(ssid->text(), QStringLiteral("Ko\u010Dka"));
    } else {
        QCOMPARE(ssid->text(), QStringLiteral("Koka"));
        QCOMPARE(QToolTip::text().simplified(),
                 QStringLiteral("SSID: \u010D cannot be stored on a module with code page 1252 "
                                "(Western European); that code page has no byte for it."));
        Type(ssid, QStringLiteral(" \u20ACuro"));
    }
    Save();
    QCOMPARE(m_messages, QStringList{kSaved});
    QCOMPARE(m_module->Configuration().Ssid,
             czech ? std::string("Ko\xE8ka") : std::string("Koka \x80uro"));
    QCOMPARE(m_module->Configuration().Password, held.Password);
}

void TWindowCodePageTest::everyByteSurvivesASave_data() {
    QTest::addColumn<unsigned>("codePage");
    for (const unsigned number : KnownCodePages())
        if (SingleByteCodePage(number) != nullptr)
            QTest::newRow(std::to_string(number).c_str()) << number;
}

// Whatever a module holds, undefined bytes and controls included, comes back
// unchanged from a save of another field.
void TWindowCodePageTest::everyByteSurvivesASave() {
    QFETCH(unsigned, codePage);
    // The module drops a leading byte 0x00..0x20: each name starts with a letter.
    for (int first = 0; first < 0x100; first += 29) {
        std::string bytes = "x";
        for (int byte = first; byte < first + 29 && byte < 0x100; ++byte)
            bytes.push_back(static_cast<char>(byte));
        TZorvanWifiConfiguration held = TVirtualModule::DefaultConfiguration();
        held.Ssid = bytes;
        held.Password = bytes;
        OpenWindow(held, SingleByteCodePage(codePage));
        QCheckBox* const dhcp = m_window->findChild<QCheckBox*>(QStringLiteral("chbDHCP"));
        dhcp->setChecked(!dhcp->isChecked());
        Save();
        QVERIFY2(m_messages == QStringList{kSaved}, qPrintable(m_messages.join(QLatin1Char('|'))));
        QVERIFY2(m_module->Configuration().Ssid == bytes, qPrintable(QString::number(first)));
        QVERIFY2(m_module->Configuration().Password == bytes, qPrintable(QString::number(first)));
        QCOMPARE(m_module->Configuration().Dhcp, dhcp->isChecked());
        cleanup();
        init();
    }
}

// However many characters a refusal names, its tip stays inside the window.
void TWindowCodePageTest::refusalFitsTheWindow() {
    OpenWindow(TVirtualModule::DefaultConfiguration(), SingleByteCodePage(1252));
    for (const char* name : {"edtSSID", "edtPass"}) {
        QLineEdit* const box = Box(name);
        box->clear();
        QGuiApplication::clipboard()->setText(
            QStringLiteral("\u010C\u0158\u0160\u017D\u0164\u010E\u0147\u011A\u016E"));
        box->paste();
        QVERIFY(box->text().isEmpty());
        QWidget* tip = nullptr;
        for (QWidget* const widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = widget;
        QVERIFY2(tip != nullptr, name);
        QVERIFY2(tip->frameGeometry().left() >= m_window->frameGeometry().left() &&
                     tip->frameGeometry().right() <= m_window->frameGeometry().right(),
                 qPrintable(QToolTip::text()));
        QVERIFY(QToolTip::text().contains(QLatin1Char('\n')));
    }
    QVERIFY(QToolTip::text().simplified().startsWith(
        QStringLiteral("Pass phrase: a character of it cannot be stored")));
}

// The code page changes after a load, so that a box shows what the new one
// cannot hold: a save of another field still sends the bytes loaded, and the
// window goes with the focus in that box without a word from it.
void TWindowCodePageTest::codePageChangedUnderTheEditor() {
    TZorvanWifiConfiguration held = TVirtualModule::DefaultConfiguration();
    held.Ssid = "\x80uro";
    OpenWindow(held, SingleByteCodePage(1252));
    QCOMPARE(Box("edtSSID")->text(), QStringLiteral("\u20ACuro"));
    m_window->SetCodePage(*SingleByteCodePage(kLatin1CodePage));
    QCheckBox* const dhcp = m_window->findChild<QCheckBox*>(QStringLiteral("chbDHCP"));
    dhcp->setChecked(!dhcp->isChecked());
    Save();
    QCOMPARE(m_messages, QStringList{kSaved});
    QCOMPARE(m_module->Configuration().Ssid, held.Ssid);

    Box("edtSSID")->setFocus();
    m_window.reset();
}

int main(int argc, char** argv) {
    TZorvanApplication application(argc, argv);
    TWindowCodePageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_code_page_test.moc"
