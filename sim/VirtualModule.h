#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/Configuration.h"
#include "firmware/FirmwareFrame.h"
#include "firmware/ModuleFirmware.h"
#include "sim/VirtualHidDevice.h"

// How a virtual module answers; the defaults answer like the firmware. Every
// field applies to each request until changed. The reply's faults are the
// firmware's own (TFirmwareFaults); the rest belong to the device around it.
struct TVirtualModuleBehaviour {
    // The reply becomes readable only this long after the request, on the bus clock.
    std::chrono::milliseconds ReplyDelay{0};
    // The firmware's faults in every reply: Silent still stores a save when
    // Ack is 0; ReplyChunkSize must be 1 to 63.
    TFirmwareFaults Faults{};
    // A save gets no reply, as when the reply is lost on the way; it is still
    // stored when Ack is 0. Loads are answered.
    bool SilentOnSave = false;
    // A save is refused with kRefusedAck and not stored; loads are answered.
    bool RefuseSaves = false;
    // A save is acknowledged but not stored, as by a module whose storage
    // failed; loads answer what it held before.
    bool ForgetSaves = false;
    // The module leaves the bus as soon as a complete request has arrived.
    bool UnplugOnRequest = false;
    // Writes accepted, counted from SetBehaviour, before every further write
    // fails; -1: none fails.
    int WritesBeforeFailure = -1;
    // With WritesBeforeFailure: the further writes are taken one byte short
    // instead of failing, and the firmware cannot read what it took.
    bool ShortWrites = false;
};

// A complete request the module has carried out, and how it answered.
struct TVirtualModuleRequest {
    TFirmwareFrame Request;
    uint8_t Ack = 0;
    bool Replied = false;  // a reply was sent (whether or not it arrives in time)
};

// The maker's Wi-Fi module on the virtual bus: the module's firmware
// (TModuleFirmware, which keeps its own copy of the codes and the frame and
// image layouts, so a slip on either side shows) behind a HID device with
// 64-byte input and output reports and no report IDs (R = S = 65 as Windows
// counts them). It reads what reaches it on the wire, as the firmware does;
// a report the firmware cannot read is recorded as rejected.
class TVirtualModule final : public TVirtualHidDevice {
public:
    static constexpr uint8_t kAcceptedAck = TModuleFirmware::kAcceptedAck;
    static constexpr size_t kReportSize = TModuleFirmware::kReportSize;

    // The maker's strings: vendor "HELMARK s.r.o.", product "ZORVAN WiFi Module".
    explicit TVirtualModule(std::wstring serialNumber = L"ZW-000001",
                            const TZorvanWifiConfiguration& configuration = DefaultConfiguration());

    static TZorvanWifiConfiguration DefaultConfiguration();

    // The stored configuration, MAC included.
    TZorvanWifiConfiguration Configuration() const;
    void SetConfiguration(const TZorvanWifiConfiguration& configuration);

    const TVirtualModuleBehaviour& Behaviour() const { return m_behaviour; }
    // Throws Exception for a Faults.ReplyChunkSize outside 1 to 63.
    void SetBehaviour(const TVirtualModuleBehaviour& behaviour);

    // Every output report received so far, in order, byte for byte as it came
    // off the wire, and those of them the firmware could not read.
    const std::vector<std::string>& ReceivedReports() const { return m_receivedReports; }
    const std::vector<std::string>& RejectedReports() const { return m_rejectedReports; }
    void ClearReceivedReports();
    // Every complete request carried out so far, in order.
    const std::vector<TVirtualModuleRequest>& Requests() const { return m_requests; }

    // Queues, readable at once, a complete and valid load reply carrying
    // kStaleSsid instead of the stored name: what an answer that came too late
    // for an earlier exchange looks like.
    void QueueStaleReply();
    static constexpr char kStaleSsid[] = "stale reply";

protected:
    int ReceiveOutputReport(const std::string& report) override;

private:
    void Answer(const TFirmwareFrame& request);
    void Send(std::vector<std::string> reports, std::chrono::milliseconds delay);

    TModuleFirmware m_firmware;
    std::vector<std::string> m_receivedReports;
    std::vector<std::string> m_rejectedReports;
    std::vector<TVirtualModuleRequest> m_requests;
    TVirtualModuleBehaviour m_behaviour;
    int m_acceptedWrites = 0;
};
