#pragma once

#include <QPalette>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ShiftState.h"
#include "device/Configuration.h"
#include "device/ConfigurationFields.h"
#include "device/ConfigurationWrite.h"
#include "device/Exchange.h"
#include "device/ValueRules.h"
#include "hid/DeviceAccess.h"
#include "text/CodePage.h"

class QAction;
class QCloseEvent;
class QModelIndex;
class QLineEdit;
class QTimer;
class TDeviceListModel;
class TfAbout;
class THidDevice;
class TJvHidDevice;
class TJvHidDeviceController;
class TModuleTextValidator;

namespace Ui {
class TfrmMain;
}

// True exactly when Shift holds the left button, Ctrl and the double-click
// flag, whatever else it holds.
bool IsRevealGesture(const TShiftState& Shift);

// The main window: the list of plugged-in HID devices, of which only the
// maker's Wi-Fi modules are shown, and an editor for the configuration of the
// focused module. Every exchange with a module runs on the caller's (the
// user-interface) thread and blocks it for the module's reply wait. Laid out
// in MS Sans Serif 8 pt, for which fontconfig substitutes (DejaVu Sans on
// Debian): nothing clips at that size, and the list header keeps the style's
// height, about 17 px.
class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // Takes over hidCtl (not null), whose devices the list shows. The first device change
    // is asked of it as soon as the event loop runs; later ones come from its
    // change descriptor or, where it has none, from polling. probeAccess says
    // why a device could not be opened: when no module is listed and the user
    // may not open some device that could be one, the list says how to get
    // access in its empty area, and Scan in its box.
    explicit TfrmMain(std::unique_ptr<TJvHidDeviceController> hidCtl,
                      TAccessProbe probeAccess = ProbeAccess, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // How long each exchange waits for the module's reply (kReplyWaitMs
    // unless set): room for a rig slower than any module, such as an
    // emulated machine, in tests whose subject is not the wait itself.
    void SetReplyWaitMs(int waitMs);

    // The code page the modules' names and pass phrases are read and written
    // in: the system's (SystemCodePage) unless set. Set it before loading.
    void SetCodePage(const TCodePage& codePage);

protected:
    // Asks before unsaved edits go with the window; No keeps it open.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void HidCtlDeviceChange();
    bool HidCtlEnumerate(TJvHidDevice& HidDev, int Idx);
    void vstDeviceFocusChanged();
    // The list moved its focus: queues the focus step behind the event that
    // moved it, once however often the focus moves before the step runs.
    void vstDeviceCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    // The focus step a focus change queued, unless a rescan has run it since;
    // with unsaved edits, only when the user agrees to discard them.
    void RunQueuedFocusStep();
    // The user kept the edits: the row focused before the change is focused
    // again (none when it has left), and the editor is its as before.
    void ReturnFocus();
    void btnScanClick();
    // Load, once the user agrees to discard unsaved edits.
    void btnLoadClick();
    // The load step: the focused row's settings into the editor, or a box why not.
    void LoadFocused();
    void btnSaveClick();
    void btnCloseClick();
    void btnAboutClick();
    void edtPassChange();
    // What a reader hears of the security box: the code the module holds
    // when the box, having no item for it, shows none.
    void cbbSecurityChange();
    void lblDhcpClick();
    void edtPassRevealToggled(bool revealed);
    // The eye in the box's text colour, which stays readable on the warning colour.
    void UpdateRevealIcon();
    void pnlButtonsMouseDown(const TShiftState& Shift);

    // The options of every exchange the window runs: the reply wait set.
    TExchangeOptions ExchangeOptions() const;
    // The data of the focused row; null when no row is focused.
    THidDevice* SelectedDevice() const;
    // The row whose device is device; -1 when none is.
    int RowOf(const TJvHidDevice* device) const;
    // Load with a focused row; Save only while the editor holds what was
    // loaded from it, so that one module's settings never go to another.
    void UpdateButtons();
    // True when the editor, filled from a module, holds edits not saved to it.
    bool EditorHasUnsavedEdits() const;
    // True when there are no unsaved edits, or the user agrees to discard them.
    bool MayDiscardEdits();
    // Asks once before a save that sends values the module would store but
    // that are likely mistakes or unusual (JudgeValues' doubtful findings and
    // warnings); true when there are none or the user said Yes.
    bool ConfirmDoubtfulValues(const TZorvanWifiConfiguration& configuration);
    // JudgeValues over the fields of configuration the user edited since the load.
    std::vector<TValueFinding> JudgeEdits(const TZorvanWifiConfiguration& configuration) const;
    // Tells how a save ended; when the module holds what was sent, the editor
    // is filled anew from what it holds.
    void ShowSaveOutcome(const TWriteOutcome& outcome, const TZorvanWifiConfiguration& sent);
    // Why the controls cannot be saved: the message, and the box at fault.
    struct TRefusal {
        QString Message;
        QString Reason;  // below the message; may be empty
        QLineEdit* Box = nullptr;
    };
    // False, with refusal filled, when an address box holds text that is not
    // an IPv4 address, or the name or pass phrase is one the module cannot
    // store or would store changed (a refused finding of JudgeEdits).
    bool ConfigurationFromControls(TZorvanWifiConfiguration& configuration,
                                   TRefusal& refusal) const;
    // The box's text as the module's bytes: what was loaded into it while it
    // still shows that, so no byte the module holds changes unless edited.
    // False, with refusal filled, when the text cannot be stored at all.
    bool TextFromBox(const TFieldDescription& field, std::string& bytes, TRefusal& refusal) const;
    void ConfigurationToControls(const TZorvanWifiConfiguration& configuration);
    // Finds every field's control by the name its description gives and fits
    // the text boxes with the module's rules; throws Exception for a control
    // that is missing or not of the kind its field needs.
    void SetUpFieldControls();
    // The control of field: a QLineEdit, QComboBox or QCheckBox by its kind.
    template <typename TControl>
    TControl* FieldControl(const TFieldDescription& field) const;

    // Calls Handler for Qt. Qt's GUI libraries are built without exception
    // clean-up, so nothing may unwind through the frames that called it: what
    // Handler raises ends it here and goes to the application's handler.
    template <void (TfrmMain::*Handler)()>
    void Guarded();
    // Asks HidCtl to look for arrivals and departures; it raises
    // HidCtlDeviceChange when there are any.
    void CheckDeviceChange();
    // A device change that came while a box was open, once none is.
    void RunDeferredDeviceChange();

    void SetUpDeviceList();
    void SetUpPassBox();
    // The MAC box drawn as taking no typing, the DHCP label a click target,
    // Save and Scan on their standard keys.
    void SetUpEditorControls();
    // Roles and names for screen readers, and Enter for the buttons.
    void SetUpAccessibility();
    void WatchDeviceChanges();
    void Rescan();
    // A device change that left the focused module plugged in: the list is
    // made anew with that module's row focused again, and nothing is loaded.
    void RelistKeepingFocus(TJvHidDevice& focused);
    // Lists the devices anew, with no row focused, and says in the list's
    // empty area why it shows none.
    void Relist();
    // What the list says in its empty area: why no module shows, and how to
    // get access when that is why; nothing while a row is visible.
    void UpdateEmptyText();
    // The focused row's device when it is still plugged in; null otherwise.
    TJvHidDevice* FocusedDeviceStillPlugged() const;
    void ClearDeviceList();
    int VisibleRowCount() const;
    // How to get access, for a user of the installed program.
    QString AccessHint() const;

    std::unique_ptr<TJvHidDeviceController> HidCtl;
    TAccessProbe m_probeAccess;
    // Devices of the last listing that the user may not open and that could be modules.
    int m_deniedDevices = 0;
    std::unique_ptr<Ui::TfrmMain> m_ui;
    // Declared after HidCtl: the rows' devices go before the controller's.
    std::unique_ptr<TDeviceListModel> m_devices;
    std::unique_ptr<QObject> m_changeNotifier;
    std::unique_ptr<QTimer> m_changePoll;
    // Made once, hidden, at creation; a child of this window, which deletes it.
    TfAbout* m_about = nullptr;
    std::array<QWidget*, kConfigurationFieldCount> m_fieldControls{};
    QAction* m_revealPass = nullptr;
    QPalette m_passPalette;
    bool m_focusStepQueued = false;
    int m_replyWaitMs = kReplyWaitMs;
    const TCodePage* m_codePage;
    // What the editor was last filled with: a save writes the fields that
    // differ from it over what the module holds then.
    TZorvanWifiConfiguration m_loaded{};
    // Per text or address field, the text its box showed for m_loaded.
    std::array<QString, kConfigurationFieldCount> m_loadedText{};
    // The module the editor was last filled from, as questions name it;
    // empty before the first load.
    QString m_editorModule;
    // The text boxes' validators, which the boxes own.
    std::vector<TModuleTextValidator*> m_textValidators;
    // The editor holds the configuration last loaded from the focused row.
    bool m_editorHoldsFocused = false;
    // The window itself moves the list's focus back to a row: not the user.
    bool m_refocusing = false;
    // The row focused before a queued focus step's change, and whether the
    // editor was its then: where No to discarding edits goes back to.
    TJvHidDevice* m_focusBefore = nullptr;
    bool m_editorHeldFocusBefore = false;
    // A device change came while a box was open; it runs once none is.
    bool m_deviceChangePending = false;
};
