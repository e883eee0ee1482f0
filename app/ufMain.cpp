#include "ufMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "Accessibility.h"
#include "ChangeNotifier.h"
#include "Contrast.h"
#include "DeviceListModel.h"
#include "EnterPressesButton.h"
#include "MessageBox.h"
#include "ModuleTextValidator.h"
#include "RevealIcon.h"
#include "ScreenFit.h"
#include "ZorvanApplication.h"
#include "device/Configuration.h"
#include "device/ConfigurationFields.h"
#include "device/ConfigurationWrite.h"
#include "device/DeviceFilter.h"
#include "device/DeviceText.h"
#include "device/Exchange.h"
#include "device/ExchangeFailureText.h"
#include "device/ExchangeRecorder.h"
#include "device/SecurityModes.h"
#include "device/ValueRules.h"
#include "hid/JvHidDevice.h"
#include "hid/JvHidDeviceController.h"
#include "hid/uHidDevice.h"
#include "os/CodePage.h"
#include "text/Conversions.h"
#include "text/Exception.h"
#include "ufAbout.h"
#include "ui_ufMain.h"

namespace {

const QString kSaveAnywayQuestion = QStringLiteral("Save all the same?");
const QString kChangedMeanwhileText = QStringLiteral(
    "Since this module was loaded, another program changed what you edited: it now holds %1.");
const QString kLostWhileAskingText =
    QStringLiteral("Nothing was sent: the module's row changed while the question was open.");
const QString kPassUnsetHint = QStringLiteral("Password is not set!");
const QString kRevealPassText = QStringLiteral("Show password");
const QString kHidePassText = QStringLiteral("Hide password");
const QString kRevealPassDescription = QStringLiteral("%1 shows or hides the password.");
const QKeySequence kRevealPassShortcut(Qt::CTRL | Qt::Key_H);
const QString kAccessDeniedText = QStringLiteral(
    "This user may not open some of the HID devices plugged in, which could be Zorvan Wi-Fi "
    "modules. To use them, %1.");
// Scan's box when devices were found, but none this user may open is a module.
const QString kAccessDeniedHeading =
    QStringLiteral("Devices were found that this user may not open.");
const QString kNoModuleText =
    QStringLiteral("No Zorvan Wi-Fi module is plugged in. Plug one in; it shows here.");
const QString kDiscardQuestion = QStringLiteral("Discard the changes not saved to module %1?");
const QString kUnnamedSecurityText = QStringLiteral(
    "The module holds security code %1, which this program does not name. Saving keeps it "
    "unless you choose a mode.");

constexpr int kInputBufferCount = 128;
// The About window shows the program name smaller than its stored layout does.
constexpr int kProjectNamePointSize = 15;
const QColor kPassUnsetColour(255, 223, 223);

constexpr int kVendorColumnWidth = 100;
constexpr int kProductColumnWidth = 150;
constexpr int kIdColumnWidth = 80;
constexpr int kNoSortColumn = -1;
constexpr int kPassMaskCharacter = 0x2022;

// Addresses are ASCII: anything else in their boxes does not parse.
std::string AddressBytes(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString AddressText(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString ModuleText(const std::string& bytes, const TCodePage& codePage) {
    return QString::fromStdString(codePage.ToUtf8(bytes));
}

std::string Utf8Of(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

// text in lines broken at spaces, none wider than width where a break can
// make it so.
QString Wrapped(const QString& text, const QFontMetrics& metrics, int width) {
    QString wrapped;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            wrapped += line + QLatin1Char('\n');
            line = word;
        } else {
            line = longer;
        }
    }
    return wrapped + line;
}

// A phrase of the core's as a sentence of its own.
QString Sentence(const std::string& phrase) {
    QString text = QString::fromStdString(phrase);
    if (text.isEmpty())
        return text;
    text[0] = text[0].toUpper();
    if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('?')))
        text += QLatin1Char('.');
    return text;
}

QString Quoted(const QString& text) {
    return QStringLiteral("\"%1\"").arg(text);
}

// One differing field as the user would check it: what the module holds and
// what was sent, except for the pass phrase, of which only the difference is told.
QString DifferenceText(TConfigurationField field, const TZorvanWifiConfiguration& sent,
                       const TZorvanWifiConfiguration& held, const TCodePage& codePage) {
    const TFieldDescription& description = FieldDescription(field);
    const QString name = QString::fromStdString(FieldName(field));
    const auto pair = [&name](const QString& heldText, const QString& sentText) {
        return QStringLiteral("%1 %2 instead of %3").arg(name, heldText, sentText);
    };
    switch (description.Kind) {
        case TFieldKind::Text:
            if (description.Secret)
                return QStringLiteral("a different %1").arg(name);
            return pair(Quoted(ModuleText(FieldValue<std::string>(held, description), codePage)),
                        Quoted(ModuleText(FieldValue<std::string>(sent, description), codePage)));
        case TFieldKind::Security: {
            const auto mode = [](uint8_t code) {
                const std::string text = SecurityModeText(code);
                return text.empty() ? QString::number(code) : Quoted(QString::fromStdString(text));
            };
            return pair(mode(FieldValue<uint8_t>(held, description)),
                        mode(FieldValue<uint8_t>(sent, description)));
        }
        case TFieldKind::Switch: {
            const auto onOff = [](bool on) {
                return QString::fromLatin1(on ? kSwitchOn : kSwitchOff);
            };
            return pair(onOff(FieldValue<bool>(held, description)),
                        onOff(FieldValue<bool>(sent, description)));
        }
        case TFieldKind::Address:
            break;
    }
    const auto address = [](const TIpOctets& octets) { return AddressText(IpToText(octets)); };
    return pair(address(FieldValue<TIpOctets>(held, description)),
                address(FieldValue<TIpOctets>(sent, description)));
}

// "IP address is not valid!": an address box whose text does not parse.
QString AddressRefusedMessage(const TFieldDescription& field) {
    QString name = QString::fromUtf8(field.Name.data(), static_cast<qsizetype>(field.Name.size()));
    name[0] = name[0].toUpper();
    return name + QStringLiteral(" is not valid!");
}

// Among window's children, the control field names, of the class its kind
// needs; nullptr for none.
QWidget* FindFieldControl(const QWidget& window, const TFieldDescription& field) {
    const QString name =
        QString::fromUtf8(field.Control.data(), static_cast<qsizetype>(field.Control.size()));
    switch (field.Kind) {
        case TFieldKind::Security:
            return window.findChild<QComboBox*>(name);
        case TFieldKind::Switch:
            return window.findChild<QCheckBox*>(name);
        case TFieldKind::Text:
        case TFieldKind::Address:
            break;
    }
    return window.findChild<QLineEdit*>(name);
}

// Tells why the box's text cannot be a module's, in a tip below the box from
// its left edge to its window's right one, less the tip's own frame and
// margins. Reaches no more than the box and its window, since a box may
// validate while the window is being destroyed.
void ShowTextRefusal(QLineEdit& box, const QString& reason) {
    const QWidget& window = *box.window();
    const QPoint at = box.mapToGlobal(QPoint(0, box.height()));
    const int frame = 2 * (1 + box.style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth));
    const int width = window.mapToGlobal(QPoint(window.width(), 0)).x() - at.x() - 2 * frame;
    QToolTip::showText(
        at, Wrapped(Sentence(reason.toStdString()), QFontMetrics(QToolTip::font()), width), &box);
}

QString DifferencesText(const std::vector<TConfigurationField>& fields,
                        const TZorvanWifiConfiguration& sent, const TZorvanWifiConfiguration& held,
                        const TCodePage& codePage) {
    QStringList parts;
    for (const TConfigurationField field : fields)
        parts << DifferenceText(field, sent, held, codePage);
    return parts.join(QStringLiteral("; "));
}

// Why a save is not called good, below "Saving configuration failed!".
QString WriteFailureText(const TWriteOutcome& outcome, const TZorvanWifiConfiguration& sent,
                         const TCodePage& codePage) {
    switch (outcome.Result) {
        case TWriteResult::Mismatch:
            return QStringLiteral(
                       "The module acknowledged the save, but loaded back it holds other "
                       "values: %1.")
                .arg(DifferencesText(outcome.DifferingFields, sent, outcome.Loaded, codePage));
        case TWriteResult::VerifyFailed:
            return QStringLiteral(
                       "The module acknowledged the save, but loading it back to check it "
                       "failed: %1.")
                .arg(QString::fromStdString(FailureCause(outcome.LoadBack)));
        case TWriteResult::Unacknowledged:
            return QStringLiteral(
                       "The module did not acknowledge the save (%1), but loaded back it holds "
                       "the values sent.")
                .arg(QString::fromStdString(FailureCause(outcome.Save)));
        case TWriteResult::NotSent:
            return QStringLiteral(
                       "%1: the request went out in part or not at all, so the module holds none "
                       "of it.")
                .arg(Sentence(FailureCause(outcome.Save)).chopped(1));
        case TWriteResult::NotSaved:
            return QStringLiteral("%1 Loaded back, it holds other values: %2.")
                .arg(Sentence(FailureCause(outcome.Save)),
                     DifferencesText(outcome.DifferingFields, sent, outcome.Loaded, codePage));
        case TWriteResult::Unknown:
            return QStringLiteral(
                       "%1 Loading it back failed too: %2. The module may hold the new values: "
                       "load it to see what it holds.")
                .arg(Sentence(FailureCause(outcome.Save)),
                     QString::fromStdString(FailureCause(outcome.LoadBack)));
        case TWriteResult::Busy:
            return Sentence(FailureCause(outcome.Save));
        case TWriteResult::Verified:
        case TWriteResult::Saved:
            break;
    }
    return QString();
}

}  // namespace

template <void (TfrmMain::*Handler)()>
void TfrmMain::Guarded() {
    try {
        (this->*Handler)();
    } catch (const std::exception& error) {
        TZorvanApplication::HandleException(error);
    }
    // The handler's boxes have closed: a device change that came meanwhile
    // runs now, behind whatever the handler left to the event loop.
    if (m_deviceChangePending && !MessageBoxOpen()) {
        QMetaObject::invokeMethod(this, &TfrmMain::Guarded<&TfrmMain::RunDeferredDeviceChange>,
                                  Qt::QueuedConnection);
    }
}

bool IsRevealGesture(const TShiftState& Shift) {
    return Shift.Buttons.testFlag(Qt::LeftButton) && Shift.Keys.testFlag(Qt::ControlModifier) &&
           Shift.Double;
}

TfrmMain::TfrmMain(std::unique_ptr<TJvHidDeviceController> hidCtl, TAccessProbe probeAccess,
                   QWidget* parent)
    : QWidget(parent),
      HidCtl(std::move(hidCtl)),
      m_probeAccess(std::move(probeAccess)),
      m_ui(std::make_unique<Ui::TfrmMain>()),
      m_devices(std::make_unique<TDeviceListModel>()),
      m_codePage(SystemCodePage().CodePage) {
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    FitWindowToScreen(*this);

    SetUpDeviceList();
    SetUpFieldControls();
    SetUpPassBox();
    SetUpEditorControls();
    SetUpAccessibility();
    m_ui->pnlButtons->installEventFilter(this);

    connect(m_ui->btnScan, &QPushButton::clicked, this,
            &TfrmMain::Guarded<&TfrmMain::btnScanClick>);
    connect(m_ui->btnLoad, &QPushButton::clicked, this,
            &TfrmMain::Guarded<&TfrmMain::btnLoadClick>);
    connect(m_ui->btnSave, &QPushButton::clicked, this,
            &TfrmMain::Guarded<&TfrmMain::btnSaveClick>);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &TfrmMain::btnCloseClick);
    connect(m_ui->btnAbout, &QPushButton::clicked, this,
            &TfrmMain::Guarded<&TfrmMain::btnAboutClick>);
    connect(m_ui->edtPass, &QLineEdit::textChanged, this, &TfrmMain::edtPassChange);
    connect(m_ui->cbbSecurity, &QComboBox::currentIndexChanged, this, &TfrmMain::cbbSecurityChange);

    HidCtl->OnEnumerate = [this](TJvHidDevice& HidDev, int Idx) {
        return HidCtlEnumerate(HidDev, Idx);
    };
    HidCtl->OnDeviceChange = [this] { HidCtlDeviceChange(); };
    WatchDeviceChanges();
    UpdateButtons();
    UpdateEmptyText();
    FormCreate();
}

void TfrmMain::SetReplyWaitMs(int waitMs) {
    m_replyWaitMs = waitMs;
}

void TfrmMain::SetCodePage(const TCodePage& codePage) {
    m_codePage = &codePage;
    for (TModuleTextValidator* const validator : m_textValidators)
        validator->SetCodePage(codePage);
}

TExchangeOptions TfrmMain::ExchangeOptions() const {
    TExchangeOptions options;
    options.WaitMs = m_replyWaitMs;
    return options;
}

TfrmMain::~TfrmMain() {
    // The rows go with m_devices below; no focus step may run while they do.
    disconnect(m_ui->vstDevice->selectionModel(), nullptr, this, nullptr);
}

void TfrmMain::SetUpDeviceList() {
    QTreeView* const list = m_ui->vstDevice;
    list->setModel(m_devices.get());
    QHeaderView* const header = list->header();
    header->setSectionsMovable(true);
    header->setFirstSectionMovable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // "Serial Number" takes the width the others leave, wherever it is dragged.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(TDeviceListModel::kSerialColumn, QHeaderView::Stretch);
    // Sort glyphs may show, but the list keeps the enumeration order.
    header->setSortIndicatorShown(true);
    header->setSortIndicator(kNoSortColumn, Qt::AscendingOrder);
    header->setSectionsClickable(false);
    header->resizeSection(TDeviceListModel::kVendorColumn, kVendorColumnWidth);
    header->resizeSection(TDeviceListModel::kProductColumn, kProductColumnWidth);
    header->resizeSection(TDeviceListModel::kIdColumn, kIdColumnWidth);
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmMain::vstDeviceCurrentChanged);
}

void TfrmMain::SetUpPassBox() {
    QLineEdit* const box = m_ui->edtPass;
    // A small bullet, so a 30-character pass phrase nearly fits the box.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(kPassMaskCharacter));
    m_passPalette = box->palette();
    m_revealPass = new QAction(box);
    m_revealPass->setObjectName(QStringLiteral("actRevealPass"));
    m_revealPass->setCheckable(true);
    // The control in the box takes no keyboard focus: the shortcut works while
    // the box has it, and the box tells of it.
    m_revealPass->setShortcut(kRevealPassShortcut);
    m_revealPass->setShortcutContext(Qt::WidgetShortcut);
    edtPassRevealToggled(false);
    box->addAction(m_revealPass, QLineEdit::TrailingPosition);
    connect(m_revealPass, &QAction::toggled, this, &TfrmMain::edtPassRevealToggled);
}

void TfrmMain::SetUpEditorControls() {
    // Qt draws a read-only box as it draws one that takes typing; the window's
    // own colour behind the text says it does not.
    QLineEdit* const mac = m_ui->edtMAC;
    QPalette palette = mac->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    mac->setPalette(palette);
    // A label's buddy answers its mnemonic only; a check box's own caption
    // would answer a click, and this one's is the label beside it.
    m_ui->Label7->installEventFilter(this);
    m_ui->Label7->setCursor(Qt::PointingHandCursor);
    // On the buttons, so a key presses only what a click could, and readers
    // tell the key with the button.
    m_ui->btnSave->setShortcut(QKeySequence::Save);
    m_ui->btnScan->setShortcut(QKeySequence::Refresh);
}

void TfrmMain::SetUpAccessibility() {
    SetAccessibleRole(*this, QAccessible::Window);
    SetAccessibleRole(*m_ui->pnlCenter, QAccessible::Pane);
    SetAccessibleRole(*m_ui->pnlButtons, QAccessible::Pane);
    LetEnterPressButtons(*this);
}

void TfrmMain::WatchDeviceChanges() {
    const TWaitable waitable = HidCtl->ChangeWaitable();
    if (waitable != kNoWaitable) {
        m_changeNotifier =
            NotifyWhenReady(waitable, [this] { Guarded<&TfrmMain::CheckDeviceChange>(); });
    } else {
        m_changePoll = std::make_unique<QTimer>();
        connect(m_changePoll.get(), &QTimer::timeout, this,
                &TfrmMain::Guarded<&TfrmMain::CheckDeviceChange>);
        m_changePoll->start(HidCtl->PollIntervalMs());
    }
    QTimer::singleShot(0, this, &TfrmMain::Guarded<&TfrmMain::CheckDeviceChange>);
}

void TfrmMain::CheckDeviceChange() {
    HidCtl->DeviceChange();
}

void TfrmMain::RunDeferredDeviceChange() {
    if (m_deviceChangePending && !MessageBoxOpen())
        HidCtlDeviceChange();
}

void TfrmMain::FormCreate() {
    m_about = CreateAboutWindow(this, windowTitle(), QString());
    QLabel* projectName = m_about->findChild<QLabel*>(QStringLiteral("lProjectName"));
    QFont font = projectName->font();
    font.setPointSize(kProjectNamePointSize);
    projectName->setFont(font);
}

void TfrmMain::HidCtlDeviceChange() {
    // A box's event loop delivers changes too. The list stays as the box's
    // question or message found it, and no box opens over it; the controller
    // has taken the change, so it runs once the box has closed.
    if (MessageBoxOpen()) {
        m_deviceChangePending = true;
        return;
    }
    m_deviceChangePending = false;
    // Nobody asked for this change: nothing is loaded and no box is shown.
    // Whatever is being edited stays; a module still plugged in keeps the
    // focus, one that left takes its row with it.
    if (TJvHidDevice* const focused = FocusedDeviceStillPlugged()) {
        RelistKeepingFocus(*focused);
        return;
    }
    m_focusStepQueued = false;
    Relist();
    m_editorHoldsFocused = false;
    UpdateButtons();
}

bool TfrmMain::HidCtlEnumerate(TJvHidDevice& HidDev, int Idx) {
    const bool opened = HidDev.SetNumInputBuffers(kInputBufferCount);
    HidDev.SetNumOverlappedBuffers(kInputBufferCount);
    if (!opened && m_probeAccess(HidDev.DevicePath()) == TDeviceAccess::PermissionDenied &&
        CouldBeModule(HidDev, *m_codePage))
        ++m_deniedDevices;
    // From the second enumeration on the device is still checked out and this
    // fails; the row is made all the same.
    TJvHidDevice* checkedOut = nullptr;
    HidCtl->CheckOutByIndex(checkedOut, Idx);

    auto link = std::make_unique<THidDevice>();
    link->SetDevice(&HidDev);
    const int row = m_devices->AddRow(std::move(link));
    const bool isModule = PassesVendorTest(HidDev.VendorName(), *m_codePage) &&
                          PassesProductTest(HidDev.ProductName(), *m_codePage);
    m_ui->vstDevice->setRowHidden(row, QModelIndex(), !isModule);
    return true;
}

void TfrmMain::vstDeviceFocusChanged() {
    UpdateButtons();
    if (m_ui->vstDevice->currentIndex().isValid())
        LoadFocused();
}

void TfrmMain::vstDeviceCurrentChanged(const QModelIndex&, const QModelIndex& previous) {
    if (m_refocusing)
        return;
    if (!m_focusStepQueued) {
        THidDevice* const before = previous.isValid() ? m_devices->Device(previous.row()) : nullptr;
        m_focusBefore = before != nullptr ? before->GetDevice() : nullptr;
        m_editorHeldFocusBefore = m_editorHoldsFocused;
    }
    // What the editor holds is not the new row's until its load succeeds.
    m_editorHoldsFocused = false;
    UpdateButtons();
    // The list moves its focus in the middle of a click or key press and
    // selects the row only afterwards. A box shown from inside would blame the
    // new row while the old one is highlighted, and a rescan during the box
    // would leave the list selecting a row of the new list that nobody focused.
    if (!std::exchange(m_focusStepQueued, true)) {
        QMetaObject::invokeMethod(this, &TfrmMain::Guarded<&TfrmMain::RunQueuedFocusStep>,
                                  Qt::QueuedConnection);
    }
}

void TfrmMain::RunQueuedFocusStep() {
    if (!std::exchange(m_focusStepQueued, false))
        return;
    if (MayDiscardEdits())
        vstDeviceFocusChanged();
    else
        ReturnFocus();
}

void TfrmMain::ReturnFocus() {
    const int row = RowOf(m_focusBefore);
    const bool listed = row >= 0 && !m_ui->vstDevice->isRowHidden(row, QModelIndex());
    m_refocusing = true;
    m_ui->vstDevice->setCurrentIndex(listed ? m_devices->index(row, 0) : QModelIndex());
    m_refocusing = false;
    m_editorHoldsFocused = listed && m_editorHeldFocusBefore;
    UpdateButtons();
}

void TfrmMain::btnScanClick() {
    if (!MayDiscardEdits())
        return;
    Rescan();
    if (VisibleRowCount() > 0)
        return;
    // Devices the user may not open were found: "No device found!" would
    // send the user looking for a plug.
    if (m_deniedDevices > 0)
        ShowMessage(TMessageKind::Warning, kAccessDeniedHeading,
                    kAccessDeniedText.arg(AccessHint()));
    else
        ShowMessage(TMessageKind::Warning, QString::fromLatin1(kNoDeviceMessage));
}

void TfrmMain::btnLoadClick() {
    if (MayDiscardEdits())
        LoadFocused();
}

void TfrmMain::LoadFocused() {
    TZorvanWifiConfiguration record;
    TExchangeRecorder recorder;
    m_editorHoldsFocused =
        LoadConfiguration(SelectedDevice(), record, recorder.Watching(ExchangeOptions()));
    UpdateButtons();
    if (m_editorHoldsFocused) {
        // A pass phrase revealed for one module is no reason to show the next one's.
        m_revealPass->setChecked(false);
        ConfigurationToControls(record);
        const QString serial =
            QString::fromStdWString(SelectedDevice()->GetDevice()->SerialNumber());
        m_editorModule = serial.isEmpty()
                             ? QString::fromStdWString(SelectedDevice()->GetDevice()->ProductName())
                             : serial;
    } else
        ShowMessage(TMessageKind::Warning, QString::fromLatin1(kLoadFailedMessage),
                    Sentence(FailureCause(recorder.Last())));
}

void TfrmMain::btnSaveClick() {
    TZorvanWifiConfiguration edited;
    TRefusal refusal;
    if (!ConfigurationFromControls(edited, refusal)) {
        ShowMessage(TMessageKind::Warning, refusal.Message, refusal.Reason);
        // Back to the text that needs mending, ready to be typed over.
        refusal.Box->setFocus(Qt::OtherFocusReason);
        refusal.Box->selectAll();
        return;
    }
    if (!ConfirmDoubtfulValues(edited))
        return;
    // What the user changed; every other field keeps what the module holds
    // when the save is made, whoever changed it since the load.
    const std::vector<TConfigurationField> changed = DifferingFields(m_loaded, edited);
    TZorvanWifiConfiguration seen = m_loaded;
    for (;;) {
        // Device changes wait for the handler's boxes, so the row is still
        // the one asked about; taken anew all the same, as a save must never
        // reach another module.
        THidDevice* const device = SelectedDevice();
        if (device == nullptr || !m_editorHoldsFocused) {
            ShowMessage(TMessageKind::Warning, QString::fromLatin1(kSaveFailedMessage),
                        kLostWhileAskingText);
            return;
        }
        // From the load the save builds on to the load back, no other
        // program's save can come in between.
        TModuleTurn turn;
        TExchangeOptions options = ExchangeOptions();
        options.Turn = &turn;
        TExchangeRecorder recorder;
        TZorvanWifiConfiguration held;
        if (!LoadConfiguration(device, held, recorder.Watching(options))) {
            turn.End();
            const std::string cause = FailureCause(recorder.Last());
            // Busy and a denied lock say themselves that nothing was sent.
            const TExchangeFailure failure = recorder.Last().Failure;
            ShowMessage(TMessageKind::Warning, QString::fromLatin1(kSaveFailedMessage),
                        failure == TExchangeFailure::Busy || failure == TExchangeFailure::LockDenied
                            ? Sentence(cause)
                            : QStringLiteral("Loading the module before saving failed: %1. "
                                             "Nothing was sent.")
                                  .arg(QString::fromStdString(cause)));
            return;
        }
        std::vector<TConfigurationField> overwritten;
        for (const TConfigurationField field : changed)
            if (!SameFieldValue(field, held, seen) && !SameFieldValue(field, held, edited))
                overwritten.push_back(field);
        if (!overwritten.empty()) {
            // Nobody waits for the module while the user thinks.
            turn.End();
            if (!AskQuestion(kChangedMeanwhileText.arg(
                                 DifferencesText(overwritten, edited, held, *m_codePage)),
                             kSaveAnywayQuestion))
                return;
            seen = held;
            continue;
        }
        TZorvanWifiConfiguration merged = held;
        for (const TConfigurationField field : changed)
            CopyFieldValue(field, edited, merged);
        const TWriteOutcome outcome = WriteConfiguration(*device, merged, true, options);
        turn.End();
        ShowSaveOutcome(outcome, merged);
        return;
    }
}

void TfrmMain::ShowSaveOutcome(const TWriteOutcome& outcome, const TZorvanWifiConfiguration& sent) {
    const bool held =
        outcome.Result == TWriteResult::Verified || outcome.Result == TWriteResult::Unacknowledged;
    // The editor shows what the module holds now, other programs' changes
    // to the fields not edited included.
    if (held)
        ConfigurationToControls(outcome.Loaded);
    // Held, though unacknowledged, is a success: the warning below says the rest.
    if (outcome.Result == TWriteResult::Verified)
        ShowMessage(TMessageKind::Information, QString::fromLatin1(kSavedMessage));
    else if (held)
        ShowMessage(TMessageKind::Information, QString::fromLatin1(kSavedMessage),
                    WriteFailureText(outcome, sent, *m_codePage));
    else
        ShowMessage(TMessageKind::Warning, QString::fromLatin1(kSaveFailedMessage),
                    WriteFailureText(outcome, sent, *m_codePage));
}

bool TfrmMain::ConfirmDoubtfulValues(const TZorvanWifiConfiguration& configuration) {
    QStringList reasons;
    for (const TValueFinding& finding : JudgeEdits(configuration))
        if (finding.Class != TFindingClass::Refused)
            reasons << Sentence(finding.Reason);
    if (reasons.isEmpty())
        return true;
    return AskQuestion(reasons.join(QLatin1Char(' ')), kSaveAnywayQuestion);
}

std::vector<TValueFinding> TfrmMain::JudgeEdits(
    const TZorvanWifiConfiguration& configuration) const {
    // Only what the user edited is written; what the module holds already
    // is no news.
    return JudgeValues(configuration, DifferingFields(m_loaded, configuration), TRuleScope::Every,
                       SameCodePage(*m_codePage));
}

void TfrmMain::btnCloseClick() {
    close();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    bool close = false;
    try {
        close = MayDiscardEdits();
    } catch (const std::exception& error) {
        TZorvanApplication::HandleException(error);
    }
    if (close)
        QWidget::closeEvent(event);
    else
        event->ignore();
}

void TfrmMain::btnAboutClick() {
    m_about->exec();
}

void TfrmMain::edtPassChange() {
    const bool unset = m_ui->edtPass->text().isEmpty();
    m_ui->edtPass->setToolTip(unset ? kPassUnsetHint : QString());
    // The colour and the tip reach neither a reader nor the keyboard.
    const QString reveal =
        kRevealPassDescription.arg(kRevealPassShortcut.toString(QKeySequence::NativeText));
    m_ui->edtPass->setAccessibleDescription(unset ? kPassUnsetHint + QLatin1Char(' ') + reveal
                                                  : reveal);
    QPalette palette = m_passPalette;
    if (unset) {
        palette.setColor(QPalette::Base, kPassUnsetColour);
        // A dark palette's light text and eye would vanish on the light warning colour.
        palette.setColor(QPalette::Text,
                         ReadableOn(m_passPalette.color(QPalette::Text), kPassUnsetColour));
    }
    m_ui->edtPass->setPalette(palette);
    UpdateRevealIcon();
}

void TfrmMain::edtPassRevealToggled(bool revealed) {
    m_ui->edtPass->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
    UpdateRevealIcon();
    const QString text = revealed ? kHidePassText : kRevealPassText;
    m_revealPass->setText(text);
    m_revealPass->setToolTip(QStringLiteral("%1 (%2)").arg(
        text, kRevealPassShortcut.toString(QKeySequence::NativeText)));
}

void TfrmMain::cbbSecurityChange() {
    QComboBox* const box = m_ui->cbbSecurity;
    box->setAccessibleDescription(
        box->currentIndex() < 0 ? kUnnamedSecurityText.arg(m_loaded.Security) : QString());
}

void TfrmMain::lblDhcpClick() {
    QCheckBox* const box = m_ui->chbDHCP;
    if (!box->isEnabled())
        return;
    box->setFocus(Qt::MouseFocusReason);
    box->click();
}

void TfrmMain::UpdateRevealIcon() {
    m_revealPass->setIcon(
        RevealIcon(m_ui->edtPass->palette().color(QPalette::Text), m_revealPass->isChecked()));
}

void TfrmMain::pnlButtonsMouseDown(const TShiftState& Shift) {
    if (!IsRevealGesture(Shift))
        return;
    for (int row = 0; row < m_devices->rowCount(); ++row)
        m_ui->vstDevice->setRowHidden(row, QModelIndex(), false);
    UpdateEmptyText();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (watched == m_ui->pnlButtons && press) {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        // A press that a button let through to the panel is not on its free area.
        if (m_ui->pnlButtons->childAt(mouse.position().toPoint()) == nullptr)
            pnlButtonsMouseDown(ShiftStateOf(mouse));
    }
    if (watched == m_ui->Label7 && event->type() == QEvent::MouseButtonRelease) {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        // As a button clicks: the left button let go over the label.
        if (mouse.button() == Qt::LeftButton &&
            m_ui->Label7->rect().contains(mouse.position().toPoint()))
            lblDhcpClick();
    }
    return QWidget::eventFilter(watched, event);
}

THidDevice* TfrmMain::SelectedDevice() const {
    const QModelIndex focused = m_ui->vstDevice->currentIndex();
    return focused.isValid() ? m_devices->Device(focused.row()) : nullptr;
}

int TfrmMain::RowOf(const TJvHidDevice* device) const {
    for (int row = 0; row < m_devices->rowCount(); ++row)
        if (m_devices->Device(row)->GetDevice() == device)
            return row;
    return -1;
}

void TfrmMain::UpdateButtons() {
    const bool focused = m_ui->vstDevice->currentIndex().isValid();
    m_ui->btnLoad->setEnabled(focused);
    m_ui->btnSave->setEnabled(focused && m_editorHoldsFocused);
}

bool TfrmMain::EditorHasUnsavedEdits() const {
    // Typing into the boxes before any module filled them belongs to none.
    if (m_editorModule.isEmpty())
        return false;
    for (const TFieldDescription& field : kConfigurationFields) {
        bool same = true;
        switch (field.Kind) {
            case TFieldKind::Text:
            case TFieldKind::Address:
                same = FieldControl<QLineEdit>(field)->text() ==
                       m_loadedText[static_cast<size_t>(field.Field)];
                break;
            case TFieldKind::Security: {
                const QComboBox* const box = FieldControl<QComboBox>(field);
                const uint8_t held = FieldValue<uint8_t>(m_loaded, field);
                same = box->currentIndex() == (held < box->count() ? int{held} : -1);
                break;
            }
            case TFieldKind::Switch:
                same = FieldControl<QCheckBox>(field)->isChecked() ==
                       FieldValue<bool>(m_loaded, field);
                break;
        }
        if (!same)
            return true;
    }
    return false;
}

bool TfrmMain::MayDiscardEdits() {
    return !EditorHasUnsavedEdits() || AskQuestion(kDiscardQuestion.arg(m_editorModule));
}

void TfrmMain::SetUpFieldControls() {
    for (const TFieldDescription& field : kConfigurationFields) {
        QWidget* const control = FindFieldControl(*this, field);
        if (control == nullptr)
            throw Exception("The window has no control " + std::string(field.Control) +
                            " of the kind its field (" + std::string(field.Name) + ") needs.");
        m_fieldControls[static_cast<size_t>(field.Field)] = control;
        if (field.Kind != TFieldKind::Text)
            continue;
        auto* const box = static_cast<QLineEdit*>(control);
        // The box owns it; the window only tells it the code page.
        m_textValidators.push_back(new TModuleTextValidator(
            field.Field, *m_codePage,
            [box](const QString& reason) { ShowTextRefusal(*box, reason); }, box));
        box->setValidator(m_textValidators.back());
    }
}

template <typename TControl>
TControl* TfrmMain::FieldControl(const TFieldDescription& field) const {
    // SetUpFieldControls found each control as the class its kind needs.
    return static_cast<TControl*>(m_fieldControls[static_cast<size_t>(field.Field)]);
}

bool TfrmMain::ConfigurationFromControls(TZorvanWifiConfiguration& configuration,
                                         TRefusal& refusal) const {
    const QString addressForm = Sentence(kAddressForm);
    for (const TFieldDescription& field : kConfigurationFields) {
        switch (field.Kind) {
            case TFieldKind::Text:
                if (!TextFromBox(field, FieldValue<std::string>(configuration, field), refusal))
                    return false;
                break;
            case TFieldKind::Security: {
                // No item shown: the module holds a code the box has none for,
                // and keeps it until the user chooses a mode.
                const int security = FieldControl<QComboBox>(field)->currentIndex();
                FieldValue<uint8_t>(configuration, field) =
                    security < 0 ? FieldValue<uint8_t>(m_loaded, field)
                                 : static_cast<uint8_t>(security);
                break;
            }
            case TFieldKind::Switch:
                FieldValue<bool>(configuration, field) =
                    FieldControl<QCheckBox>(field)->isChecked();
                break;
            case TFieldKind::Address: {
                QLineEdit* const box = FieldControl<QLineEdit>(field);
                if (!TextToIp(FieldValue<TIpOctets>(configuration, field),
                              AddressBytes(box->text()))) {
                    refusal = {AddressRefusedMessage(field), addressForm, box};
                    return false;
                }
                break;
            }
        }
    }
    for (const TValueFinding& finding : JudgeEdits(configuration))
        if (finding.Class == TFindingClass::Refused) {
            refusal = {Sentence(finding.Reason), QString(),
                       FieldControl<QLineEdit>(FieldDescription(finding.Field))};
            return false;
        }
    // The hardware address is never written; text that does not parse leaves it.
    TextToMac(configuration.Mac, AddressBytes(m_ui->edtMAC->text()), kMacSeparator);
    return true;
}

bool TfrmMain::TextFromBox(const TFieldDescription& field, std::string& bytes,
                           TRefusal& refusal) const {
    QLineEdit* const box = FieldControl<QLineEdit>(field);
    if (m_editorHoldsFocused && box->text() == m_loadedText[static_cast<size_t>(field.Field)]) {
        bytes = FieldValue<std::string>(m_loaded, field);
        return true;
    }
    if (const std::optional<std::string> problem =
            UnstorableTextProblem(field.Field, Utf8Of(box->text()), *m_codePage, bytes)) {
        refusal = {Sentence(*problem), QString(), box};
        return false;
    }
    return true;
}

void TfrmMain::ConfigurationToControls(const TZorvanWifiConfiguration& configuration) {
    // Each box is shown from its first character, not scrolled to its end.
    std::vector<QLineEdit*> boxes;
    for (const TFieldDescription& field : kConfigurationFields) {
        switch (field.Kind) {
            case TFieldKind::Text:
                boxes.push_back(FieldControl<QLineEdit>(field));
                boxes.back()->setText(
                    ModuleText(FieldValue<std::string>(configuration, field), *m_codePage));
                // What the box made of it, which is what a save finds there.
                m_loadedText[static_cast<size_t>(field.Field)] = boxes.back()->text();
                break;
            case TFieldKind::Security:
                // A code beyond the items selects nothing and leaves the box empty.
                FieldControl<QComboBox>(field)->setCurrentIndex(
                    FieldValue<uint8_t>(configuration, field));
                break;
            case TFieldKind::Switch:
                FieldControl<QCheckBox>(field)->setChecked(FieldValue<bool>(configuration, field));
                break;
            case TFieldKind::Address:
                boxes.push_back(FieldControl<QLineEdit>(field));
                boxes.back()->setText(
                    AddressText(IpToText(FieldValue<TIpOctets>(configuration, field))));
                m_loadedText[static_cast<size_t>(field.Field)] = boxes.back()->text();
                break;
        }
    }
    m_loaded = configuration;
    cbbSecurityChange();
    m_ui->edtMAC->setText(AddressText(MacToText(configuration.Mac, kMacSeparator)));
    boxes.push_back(m_ui->edtMAC);
    for (QLineEdit* const box : boxes)
        box->setCursorPosition(0);
    edtPassChange();
}

void TfrmMain::Rescan() {
    // The focus step runs while the old rows and focus still exist, so a rescan
    // reloads the focused module first. That is also the step a focus change
    // may have queued: it is not run again once the rows are gone.
    m_focusStepQueued = false;
    vstDeviceFocusChanged();
    Relist();
    m_editorHoldsFocused = false;
    UpdateButtons();
}

void TfrmMain::RelistKeepingFocus(TJvHidDevice& focused) {
    // A focus step still queued stays so: it loads the same module's new row.
    Relist();
    const int row = RowOf(&focused);
    if (row >= 0 && !m_ui->vstDevice->isRowHidden(row, QModelIndex())) {
        m_refocusing = true;
        m_ui->vstDevice->setCurrentIndex(m_devices->index(row, 0));
        m_refocusing = false;
    } else {
        m_editorHoldsFocused = false;
    }
    UpdateButtons();
}

void TfrmMain::Relist() {
    ClearDeviceList();
    m_deniedDevices = 0;
    HidCtl->Enumerate();
    UpdateEmptyText();
}

void TfrmMain::UpdateEmptyText() {
    QString text;
    if (VisibleRowCount() == 0)
        text = m_deniedDevices > 0 ? kAccessDeniedText.arg(AccessHint()) : kNoModuleText;
    m_ui->vstDevice->SetEmptyText(text);
}

TJvHidDevice* TfrmMain::FocusedDeviceStillPlugged() const {
    THidDevice* const selected = SelectedDevice();
    TJvHidDevice* const device = selected != nullptr ? selected->GetDevice() : nullptr;
    return device != nullptr && device->IsPluggedIn() ? device : nullptr;
}

void TfrmMain::ClearDeviceList() {
    // A model reset: removing the focused row does not count as the user moving the focus.
    m_devices->Clear();
    // A list that gains the keyboard focus with no row focused focuses its
    // first row unless a focused row has been set since the reset: set none,
    // so that only the user focuses a row.
    m_ui->vstDevice->setCurrentIndex(QModelIndex());
}

QString TfrmMain::AccessHint() const {
    return QString::fromStdString(UserAccessHint());
}

int TfrmMain::VisibleRowCount() const {
    int visible = 0;
    for (int row = 0; row < m_devices->rowCount(); ++row)
        if (!m_ui->vstDevice->isRowHidden(row, QModelIndex()))
            ++visible;
    return visible;
}
