#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firmware/FirmwareFrame.h"
#include "firmware/FirmwareSettings.h"

// How the firmware shapes its replies when a test tells it to misbehave; the
// defaults answer as a sound module does. Each applies to every request
// answered until changed.
struct TFirmwareFaults {
    // The request is carried out (a save stored when acknowledged with 0), but
    // no reply goes out.
    bool Silent = false;
    // The acknowledgement of a well-formed request; anything but 0 refuses it
    // (a refused save is not stored).
    uint8_t Ack = 0x00;
    // The reply's checksum byte is wrong.
    bool DamageChecksum = false;
    // Reply bytes per input report, 1 to 63: below 63 a reply takes more reports.
    size_t ReplyChunkSize = 63;
    // An input report with count byte 0 goes out ahead of the reply.
    bool CountZeroReportFirst = false;
    // A load is answered with the first 75 bytes of the read image.
    bool ShortLoadReply = false;
    // A save is answered with one data byte.
    bool SaveReplyWithData = false;
    // The reply is the 8-byte frame without a code byte.
    bool EightByteFrame = false;
};

// What one output report did.
struct TFirmwareReceipt {
    // The firmware could read the report: its payload joined the request bytes.
    bool Readable = false;
    // The request the report completed, if it completed one.
    std::optional<TFirmwareFrame> Request;
};

// The firmware's answer to one request.
struct TFirmwareAnswer {
    uint8_t Ack = 0;
    // The input reports that carry the reply, in order; none when silent.
    std::vector<std::string> Reports;
};

// The module's firmware, reports in and reports out: no device, no clock, no
// I/O. It reads output reports as they arrive on the wire (64 bytes: count k,
// at most 63, at byte 0, then k payload bytes, zero fill) and joins their
// payloads until they hold a request frame. A load (0xD1) is answered with
// the 76-byte read image it keeps, a save (0xD0) of a 70-byte image by
// storing it over the first 70 bytes and replying without data; any other
// request (unknown code, save image not 70 bytes) is refused with
// kRefusedAck. Replies go out as 64-byte input reports: count byte, up to 63
// reply bytes, zero fill. The caller decides whether and when to answer a
// request, and carries the reports.
class TModuleFirmware {
public:
    static constexpr uint8_t kLoadCode = 0xD1;
    static constexpr uint8_t kSaveCode = 0xD0;
    static constexpr uint8_t kAcceptedAck = 0x00;
    static constexpr uint8_t kRefusedAck = 0x01;
    static constexpr size_t kReportSize = 64;
    static constexpr size_t kMaxChunkSize = kReportSize - 1;
    // The receive buffer; a request is at most 79 bytes.
    static constexpr size_t kMaxRequestBytes = 256;

    explicit TModuleFirmware(const TFirmwareSettings& settings);

    // Takes one output report. A report that is not 64 bytes or whose count
    // is above 63 is not readable, and its bytes are ignored. A frame without
    // a code byte empties the receive buffer and completes nothing.
    TFirmwareReceipt Receive(std::string_view report);

    // Carries request out and makes its reply.
    TFirmwareAnswer Answer(const TFirmwareFrame& request, const TFirmwareFaults& faults = {});

    // frame as input reports of chunkSize bytes each. Throws
    // std::invalid_argument for a chunk size outside 1 to 63.
    static std::vector<std::string> InputReports(std::string_view frame,
                                                 size_t chunkSize = kMaxChunkSize);

    // The 76 bytes the firmware keeps.
    const std::string& ReadImage() const { return m_readImage; }
    TFirmwareSettings Settings() const;
    void SetSettings(const TFirmwareSettings& settings);

private:
    // The reply's data; sets ack.
    std::string ReplyData(const TFirmwareFrame& request, const TFirmwareFaults& faults,
                          uint8_t& ack);

    std::string m_readImage;
    std::string m_requestBytes;  // payloads received since the last complete request
};
