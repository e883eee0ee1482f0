// The window against the table of value rule cases: the values go into the
// editor as the user pastes them, Save is pressed, and the boxes and
// questions are read. A refused value never leaves the window; a doubtful one
// or a warning is asked about once, with every reason, and Yes sends it.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <memory>
#include <string>
#include <utility>

#include "MessageBox.h"
#include "ZorvanApplication.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualHidDeviceController.h"
#include "sim/VirtualModule.h"
#include "tests/support/ValueRuleCases.h"
#include "text/Conversions.h"
#include "ufMain.h"

namespace {

const QString kSaved = QStringLiteral("Configuration was saved successfully.");
const QString kSaveAnywayQuestion = QStringLiteral("Save all the same?");

}  // namespace

// Runs one fixture life per data row: init() plugs a fresh module and opens a window on it, the
// row's test acts on both, and cleanup() takes them down. The message and question lists fill
// through the sinks set once in initTestCase().
class TWindowValueRulesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyCaseAsTheTableHasIt_data();
    void everyCaseAsTheTableHasIt();

private:
    template <class T>
    T* Child(const char* name) const {
        // Looks the widget up by object name; a renamed widget stops the whole run here instead of
        // handing a null pointer to callers that dereference it at once.
        T* const child = m_window->findChild<T*>(QLatin1String(name));
        if (child == nullptr)
            qFatal("no child %s", name);
        return child;
    }
    // Pastes text over what box holds; false when the box refused it.
    bool Paste(const char* box, const std::string& utf8);
    void Click(const char* button) {
        QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton);
    }

    std::unique_ptr<TfrmMain> m_window;
    // Shared with the bus, so the test can still read the module's reports and configuration after
    // plugging it in.
    std::shared_ptr<TVirtualModule> m_module;
    QStringList m_messages;
    QStringList m_questions;
    bool m_answerYes = false;
};

void TWindowValueRulesTest::initTestCase() {
    SetMessageSink(
        [this](TMessageKind, const QString& text, const QString&) { m_messages << text; });
    // The answer is read when the question comes, so a test sets m_answerYes before it presses
    // Save. One question adds two strings, its text and its informative text.
    SetQuestionSink([this](const QString& text, const QString& informativeText) {
        m_questions << text << informativeText;
        return m_answerYes;
    });
}

void TWindowValueRulesTest::init() {
    TVirtualHidBus::Instance().Reset();
    m_messages.clear();
    m_questions.clear();
    m_module = std::make_shared<TVirtualModule>(L"ZW-1", ValueRuleModule());
    TVirtualHidBus::Instance().Plug(m_module);
    m_window = std::make_unique<TfrmMain>(CreateVirtualHidDeviceController());
    m_window->SetCodePage(ValueRuleCodePage());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto* const list = Child<QTreeView>("vstDevice");
    // Keeps the event loop running until the plugged module has its row; index(0, 0) would be
    // invalid before that.
    QTRY_COMPARE(list->model()->rowCount(), 1);
    list->setCurrentIndex(list->model()->index(0, 0));
    // Delivers the calls already queued to the window now, so none of them arrives in the middle
    // of the test.
    QCoreApplication::sendPostedEvents(m_window.get(), QEvent::MetaCall);
    QCOMPARE(m_messages, QStringList());
}

void TWindowValueRulesTest::cleanup() {
    // The window goes first, while the module and the bus it works with are still there.
    m_window.reset();
    m_module.reset();
    TVirtualHidBus::Instance().Reset();
}

bool TWindowValueRulesTest::Paste(const char* box, const std::string& utf8) {
    auto* const edit = Child<QLineEdit>(box);
    const QString text = QString::fromStdString(utf8);
    edit->setFocus();
    // With everything selected the paste replaces the old text; without this it would be inserted
    // at the cursor.
    edit->selectAll();
    QGuiApplication::clipboard()->setText(text);
    edit->paste();
    return edit->text() == text;
}

void TWindowValueRulesTest::everyCaseAsTheTableHasIt_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("yes");
    const std::vector<TValueRuleCase> rows = ValueRuleCases();
    // Two rows come from one case, for No and Yes. Only the index is stored, and the test fetches
    // the case again by it.
    for (size_t i = 0; i < rows.size(); ++i)
        for (const bool yes : {false, true})
            QTest::addRow("%s, %s", rows[i].Name, yes ? "Yes" : "No") << static_cast<int>(i) << yes;
}

void TWindowValueRulesTest::everyCaseAsTheTableHasIt() {
    QFETCH(int, row);
    QFETCH(bool, yes);
    const TValueRuleCase rule = ValueRuleCases().at(static_cast<size_t>(row));
    const std::optional<TFindingClass> weightiest = WeightiestClass(rule);
    m_answerYes = yes;

    bool boxRefused = false;
    // Paste() stands left of the || so that it runs even when an earlier box has already refused
    // its text.
    if (rule.Ssid)
        boxRefused = !Paste("edtSSID", *rule.Ssid) || boxRefused;
    if (rule.Password)
        boxRefused = !Paste("edtPass", *rule.Password) || boxRefused;
    if (rule.Security)
        Child<QComboBox>("cbbSecurity")->setCurrentIndex(*rule.Security);
    if (rule.Mask)
        Child<QLineEdit>("edtMask")->setText(QString::fromStdString(IpToText(*rule.Mask)));
    if (boxRefused) {
        // What the module cannot hold the box never takes, and says why.
        QCOMPARE(weightiest, std::optional(TFindingClass::Refused));
        for (const TExpectedFinding& finding : rule.Findings)
            QVERIFY2(
                QToolTip::text().simplified().contains(QString::fromStdString(finding.ReasonPart)),
                qPrintable(QToolTip::text()));
        QVERIFY(!QToolTip::text().contains(QLatin1String(kValueRuleSecret)));
        return;
    }

    // Drops what loading the module sent, so the reports counted below come from Save alone.
    m_module->ClearReceivedReports();
    Click("btnSave");
    const QStringList asked = std::exchange(m_questions, {});
    const QStringList told = std::exchange(m_messages, {});
    const QString said = asked.join(QLatin1Char('\n')) + told.join(QLatin1Char('\n'));
    for (const TExpectedFinding& finding : rule.Findings)
        QVERIFY2(said.contains(QString::fromStdString(finding.ReasonPart)), qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String(kValueRuleSecret)), qPrintable(said));
    // A refusal gives one message and no question, so the Yes and No rows must end alike.
    if (weightiest == TFindingClass::Refused) {
        QCOMPARE(asked, QStringList());
        QCOMPARE(told.size(), 1);
        QVERIFY(m_module->ReceivedReports().empty());
        return;
    }
    // Two strings mean exactly one question, however many findings the case has.
    if (weightiest) {
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.last(), kSaveAnywayQuestion);
    } else {
        QCOMPARE(asked, QStringList());
    }
    // A case without findings is sent whatever the answer; a doubtful one is sent with Yes, and
    // with No the module keeps the configuration it started with.
    const bool sent = !weightiest || yes;
    QCOMPARE(told, sent ? QStringList{kSaved} : QStringList());
    QCOMPARE(m_module->ReceivedReports().empty(), !sent);
    QVERIFY(m_module->Configuration() == (sent ? ValueRuleResult(rule) : ValueRuleModule()));
}

int main(int argc, char** argv) {
    TZorvanApplication application(argc, argv);
    TWindowValueRulesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_value_rules_test.moc"
