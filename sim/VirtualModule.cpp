/*
 * Plays a Wi-Fi module on the virtual bus by passing written reports to a firmware model and
 * sending its replies back as input reports. ReceiveOutputReport logs a write, feeds it to the
 * firmware and, once a request is complete, calls Answer, which applies the configured faults,
 * records the outcome and queues the reply through Send. The behaviour set with SetBehaviour
 * steers these steps, while the stored configuration lives in m_firmware alone.
 */
#include "sim/VirtualModule.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "text/Exception.h"

namespace {

constexpr wchar_t kManufacturer[] = L"HELMARK s.r.o.";
constexpr wchar_t kProduct[] = L"ZORVAN WiFi Module";
constexpr uint16_t kVendorID = 0x1234;
constexpr uint16_t kProductID = 0x00AB;

// Vendor-defined page 0xFF00, one application collection, a 64-byte input and
// a 64-byte output report, no report IDs.
constexpr unsigned char kReportDescriptor[] = {
    0x06, 0x00, 0xFF,  // Usage Page (Vendor 0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x40,        //   Report Count (64)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0x95, 0x40,        //   Report Count (64)
    0x09, 0x01,        //   Usage (1)
    0x91, 0x02,        //   Output (Data, Variable, Absolute)
    0xC0,              // End Collection
};

// The address and tag the program puts on every request, for a reply made up
// without one.
constexpr uint8_t kHostAddress = 0x31;
constexpr uint8_t kHostTag = 0x00;
constexpr size_t kMaxChunkSize = TModuleFirmware::kMaxChunkSize;
constexpr int kWriteFailed = -1;

std::string DescriptorBytes() {
    // Built from a range because the array holds zero bytes, the second one already, and a
    // null-terminated read would end there.
    return std::string(std::begin(kReportDescriptor), std::end(kReportDescriptor));
}

// Field by field, never through the program's image codec: the firmware
// makes its image itself.
TFirmwareSettings SettingsOf(const TZorvanWifiConfiguration& configuration) {
    return {.Ssid = configuration.Ssid,
            .PassPhrase = configuration.Password,
            .Security = configuration.Security,
            .Dhcp = configuration.Dhcp,
            .Ip = configuration.Ip,
            .Mask = configuration.Mask,
            .Mac = configuration.Mac};
}

// The faults the firmware shows in answering request.
TFirmwareFaults FaultsOf(const TVirtualModuleBehaviour& behaviour, const TFirmwareFrame& request) {
    const bool save = request.Code == TModuleFirmware::kSaveCode;
    // A copy, so that a fault meant for saves alone does not stay in m_behaviour for the next
    // load.
    TFirmwareFaults faults = behaviour.Faults;
    faults.Silent = faults.Silent || (behaviour.SilentOnSave && save);
    // For a save this overrides the Ack set in Faults; a load keeps that Ack.
    if (behaviour.RefuseSaves && save)
        faults.Ack = TModuleFirmware::kRefusedAck;
    return faults;
}

TZorvanWifiConfiguration ConfigurationOf(const TFirmwareSettings& settings) {
    return {.Ssid = settings.Ssid,
            .Password = settings.PassPhrase,
            .Security = settings.Security,
            .Dhcp = settings.Dhcp,
            .Ip = settings.Ip,
            .Mask = settings.Mask,
            .Mac = settings.Mac};
}

}  // namespace

TVirtualModule::TVirtualModule(std::wstring serialNumber,
                               const TZorvanWifiConfiguration& configuration)
    : TVirtualHidDevice({kManufacturer, kProduct, std::move(serialNumber), kVendorID, kProductID,
                         DescriptorBytes()}),
      m_firmware(SettingsOf(configuration)) {}

TZorvanWifiConfiguration TVirtualModule::DefaultConfiguration() {
    return {.Ssid = "HELMARK-LAB",
            .Password = "zorvan-demo-pass",
            .Security = 5,
            .Dhcp = true,
            .Ip = {192, 168, 1, 50},
            .Mask = {255, 255, 255, 0},
            .Mac = {0x02, 0x48, 0x4D, 0x00, 0x00, 0x01}};
}

TZorvanWifiConfiguration TVirtualModule::Configuration() const {
    return ConfigurationOf(m_firmware.Settings());
}

void TVirtualModule::SetConfiguration(const TZorvanWifiConfiguration& configuration) {
    m_firmware.SetSettings(SettingsOf(configuration));
}

void TVirtualModule::SetBehaviour(const TVirtualModuleBehaviour& behaviour) {
    // Checked before anything is assigned, so a refused behaviour leaves the previous one and its
    // write count in force.
    if (behaviour.Faults.ReplyChunkSize == 0 || behaviour.Faults.ReplyChunkSize > kMaxChunkSize)
        throw Exception("A virtual module's reply chunk size must be 1 to 63.");
    m_behaviour = behaviour;
    m_acceptedWrites = 0;
}

void TVirtualModule::ClearReceivedReports() {
    // m_requests is kept; only the two report logs are emptied.
    m_receivedReports.clear();
    m_rejectedReports.clear();
}

void TVirtualModule::QueueStaleReply() {
    // The name is changed in a copy, so the stored settings stay as they are.
    TFirmwareSettings stale = m_firmware.Settings();
    stale.Ssid = kStaleSsid;
    const TFirmwareFrame reply{kHostAddress, kHostTag, TModuleFirmware::kAcceptedAck,
                               stale.ReadImage()};
    // Split like an ordinary reply but without ReplyDelay; it still queues behind reports already
    // pending.
    Send(TModuleFirmware::InputReports(reply.Bytes(), m_behaviour.Faults.ReplyChunkSize),
         std::chrono::milliseconds::zero());
}

int TVirtualModule::ReceiveOutputReport(const std::string& report) {
    // With WritesBeforeFailure at 2, the writes that find the count at 0 and 1 pass and the third
    // is faulty; a negative value switches this off.
    const bool faulty =
        m_behaviour.WritesBeforeFailure >= 0 && m_acceptedWrites >= m_behaviour.WritesBeforeFailure;
    // A failed write returns before the logging, so it appears in neither list and is not counted.
    if (faulty && !m_behaviour.ShortWrites)
        return kWriteFailed;
    ++m_acceptedWrites;
    m_receivedReports.push_back(report);
    // A short write is logged as received and rejected and never reaches the firmware; for a
    // 64-byte report the host is told 63.
    if (faulty) {
        m_rejectedReports.push_back(report);
        return static_cast<int>(report.size()) - 1;
    }
    TFirmwareReceipt receipt = m_firmware.Receive(report);
    if (!receipt.Readable)
        m_rejectedReports.push_back(report);
    // A readable report need not complete a request, so an answer waits until the firmware hands
    // one over.
    if (receipt.Request)
        Answer(*receipt.Request);
    return static_cast<int>(report.size());
}

void TVirtualModule::Answer(const TFirmwareFrame& request) {
    // Leaves before the firmware answers, so a save is not stored and the request is not added to
    // m_requests.
    if (m_behaviour.UnplugOnRequest) {
        RequestUnplug();
        return;
    }
    const TFirmwareFaults faults = FaultsOf(m_behaviour, request);
    // Taken before the firmware answers, since answering a save can change the settings;
    // ForgetSaves puts this copy back while the reply keeps its acknowledgement.
    const TFirmwareSettings held = m_firmware.Settings();
    TFirmwareAnswer answer = m_firmware.Answer(request, faults);
    if (m_behaviour.ForgetSaves && request.Code == TModuleFirmware::kSaveCode)
        m_firmware.SetSettings(held);
    // The Ack is recorded even for a silent answer; Replied tells the two cases apart.
    m_requests.push_back({request, answer.Ack, !faults.Silent});
    Send(std::move(answer.Reports), m_behaviour.ReplyDelay);
}

void TVirtualModule::Send(std::vector<std::string> reports, std::chrono::milliseconds delay) {
    for (std::string& report : reports)
        SendInputReport(std::move(report), delay);
}
