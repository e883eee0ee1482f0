#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/Configuration.h"
#include "device/Frame.h"
#include "sim/VirtualHidDevice.h"

// How a virtual module answers; the defaults answer like the firmware. Every
// field applies to each request until changed.
struct TVirtualModuleBehaviour {
    // Sends no reply at all (a save is still stored when Ack is 0).
    bool Silent = false;
    // The reply becomes readable only this long after the request, on the bus clock.
    std::chrono::milliseconds ReplyDelay{0};
    // The acknowledgement of a well-formed request; anything but 0 refuses it
    // (a refused save is not stored).
    uint8_t Ack = 0x00;
    // The reply's checksum byte is wrong.
    bool DamageChecksum = false;
    // Reply bytes per input report, 1 to 63: below 63 a reply takes more reports.
    size_t ReplyChunkSize = 63;
    // An input report with count byte 0 goes out ahead of the reply.
    bool CountZeroReportFirst = false;
    // A load is answered with a 75-byte image.
    bool ShortLoadReply = false;
    // A save is answered with one data byte.
    bool SaveReplyWithData = false;
    // A save gets no reply, as when the reply is lost on the way; it is still
    // stored when Ack is 0. Loads are answered.
    bool SilentOnSave = false;
    // A save is refused with kRefusedAck and not stored; loads are answered.
    bool RefuseSaves = false;
    // The reply is the 8-byte frame without a code byte: 2A 61 00 04 <address> <tag> <checksum> 0D.
    bool EightByteFrame = false;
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
    TVelkorFormat97 Request;
    uint8_t Ack = 0;
    bool Replied = false;  // a reply was sent (whether or not it arrives in time)
};

// The maker's Wi-Fi module on the virtual bus, answering load and save
// requests from the configuration it keeps in memory, as the firmware would.
// Its codes are its own copy, not the program's: a slip on either side shows.
//
// It has 64-byte input and output reports and no report IDs (R = S = 65 as
// Windows counts them). It reads what reaches it on the wire as the firmware
// does: a 64-byte report, count k (at most 63) at byte 0, the k payload bytes,
// zero fill. Any other report is rejected: recorded, and its bytes ignored.
// Payloads are joined until they hold a request frame, which is then
// answered: a load (0xD1) with the 76-byte read image, a save (0xD0) with the
// 70-byte write image by storing it and replying without data. The reply goes
// out as 64-byte input reports: count byte, up to 63 reply bytes, zero fill. A
// request that cannot be carried out (unknown code, save image not 70 bytes)
// is refused with acknowledgement kRefusedAck.
class TVirtualModule final : public TVirtualHidDevice {
public:
    static constexpr uint8_t kLoadCode = 0xD1;
    static constexpr uint8_t kSaveCode = 0xD0;
    static constexpr uint8_t kAcceptedAck = 0x00;
    static constexpr uint8_t kRefusedAck = 0x01;
    static constexpr size_t kReportSize = 64;
    static constexpr size_t kMaxChunkSize = kReportSize - 1;

    // The maker's strings: vendor "HELMARK s.r.o.", product "ZORVAN WiFi Module".
    explicit TVirtualModule(std::wstring serialNumber = L"ZW-000001",
                            const TZorvanWifiConfiguration& configuration = DefaultConfiguration());

    static TZorvanWifiConfiguration DefaultConfiguration();

    // The stored configuration, MAC included.
    TZorvanWifiConfiguration Configuration() const;
    void SetConfiguration(const TZorvanWifiConfiguration& configuration);

    const TVirtualModuleBehaviour& Behaviour() const { return m_behaviour; }
    // Throws Exception for a ReplyChunkSize outside 1 to 63.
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
    void Answer(const TVelkorFormat97& request);
    std::string ReplyData(const TVelkorFormat97& request, uint8_t& ack);
    // Sends frame as input reports of ReplyChunkSize bytes each.
    void SendReply(const std::string& frame, std::chrono::milliseconds delay);

    std::string m_readImage;     // 76 bytes, as the firmware keeps them
    std::string m_requestBytes;  // payloads received since the last complete request
    std::vector<std::string> m_receivedReports;
    std::vector<std::string> m_rejectedReports;
    std::vector<TVirtualModuleRequest> m_requests;
    TVirtualModuleBehaviour m_behaviour;
    int m_acceptedWrites = 0;
};
