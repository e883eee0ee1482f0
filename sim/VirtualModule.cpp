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

// Output report as it arrives on the wire: count, payload, zero fill.
constexpr size_t kCountOffset = 0;
constexpr size_t kPayloadOffset = 1;
// The firmware's receive buffer; a request is at most 79 bytes.
constexpr size_t kMaxRequestBytes = 256;

// The address and tag the program puts on every request, for replies made up
// without one.
constexpr uint8_t kHostAddress = 0x31;
constexpr uint8_t kHostTag = 0x00;
// Length of a frame that ends right after its tag: no code byte.
constexpr uint8_t kCodelessFrameLength = kFrameLengthOverhead - 1;
constexpr uint8_t kChecksumDamage = 0x01;
constexpr char kReplyDataByte = 0x00;
constexpr char kZero = 0x00;
constexpr int kWriteFailed = -1;

std::string DescriptorBytes() {
    return std::string(std::begin(kReportDescriptor), std::end(kReportDescriptor));
}

std::string ReadImageOf(const TZorvanWifiConfiguration& configuration) {
    return EncodeConfiguration(configuration) +
           std::string(configuration.Mac.begin(), configuration.Mac.end());
}

// The 8-byte frame that validates but holds no code byte.
std::string CodelessFrame(uint8_t address, uint8_t tag) {
    std::string frame{static_cast<char>(kFramePrefix),
                      static_cast<char>(kFrameFormatId),
                      kZero,
                      static_cast<char>(kCodelessFrameLength),
                      static_cast<char>(address),
                      static_cast<char>(tag)};
    frame += static_cast<char>(FrameChecksum(frame));
    frame += static_cast<char>(kFrameTerminator);
    return frame;
}

}  // namespace

TVirtualModule::TVirtualModule(std::wstring serialNumber,
                               const TZorvanWifiConfiguration& configuration)
    : TVirtualHidDevice({kManufacturer, kProduct, std::move(serialNumber), kVendorID, kProductID,
                         DescriptorBytes()}),
      m_readImage(ReadImageOf(configuration)) {}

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
    TZorvanWifiConfiguration configuration;
    DecodeConfiguration(m_readImage, configuration);
    return configuration;
}

void TVirtualModule::SetConfiguration(const TZorvanWifiConfiguration& configuration) {
    m_readImage = ReadImageOf(configuration);
}

void TVirtualModule::SetBehaviour(const TVirtualModuleBehaviour& behaviour) {
    if (behaviour.ReplyChunkSize == 0 || behaviour.ReplyChunkSize > kMaxChunkSize)
        throw Exception("A virtual module's reply chunk size must be 1 to 63.");
    m_behaviour = behaviour;
    m_acceptedWrites = 0;
}

void TVirtualModule::ClearReceivedReports() {
    m_receivedReports.clear();
    m_rejectedReports.clear();
}

void TVirtualModule::QueueStaleReply() {
    TZorvanWifiConfiguration stale = Configuration();
    stale.Ssid = kStaleSsid;
    SendReply(BuildFrame(kHostAddress, kHostTag, kAcceptedAck, ReadImageOf(stale)),
              std::chrono::milliseconds::zero());
}

int TVirtualModule::ReceiveOutputReport(const std::string& report) {
    const bool faulty =
        m_behaviour.WritesBeforeFailure >= 0 && m_acceptedWrites >= m_behaviour.WritesBeforeFailure;
    if (faulty && !m_behaviour.ShortWrites)
        return kWriteFailed;
    ++m_acceptedWrites;
    m_receivedReports.push_back(report);
    if (faulty) {
        m_rejectedReports.push_back(report);
        return static_cast<int>(report.size()) - 1;
    }
    if (report.size() != kReportSize ||
        static_cast<uint8_t>(report[kCountOffset]) > kMaxChunkSize) {
        m_rejectedReports.push_back(report);
        return static_cast<int>(report.size());
    }

    m_requestBytes.append(report, kPayloadOffset, static_cast<uint8_t>(report[kCountOffset]));
    if (m_requestBytes.size() > kMaxRequestBytes)
        m_requestBytes.erase(0, m_requestBytes.size() - kMaxRequestBytes);

    TVelkorFormat97 request;
    bool complete = false;
    try {
        complete = FindFrame(m_requestBytes, request);
    } catch (const Exception&) {
        // A frame that validates but cannot be decoded: the firmware throws
        // its buffer away and answers nothing.
        m_requestBytes.clear();
    }
    if (complete) {
        m_requestBytes.clear();
        Answer(request);
    }
    return static_cast<int>(report.size());
}

void TVirtualModule::Answer(const TVelkorFormat97& request) {
    if (m_behaviour.UnplugOnRequest) {
        RequestUnplug();
        return;
    }
    uint8_t ack = kRefusedAck;
    const std::string data = ReplyData(request, ack);
    const bool silent =
        m_behaviour.Silent || (m_behaviour.SilentOnSave && request.Code == kSaveCode);
    m_requests.push_back({request, ack, !silent});
    if (silent)
        return;
    std::string frame = m_behaviour.EightByteFrame
                            ? CodelessFrame(request.Address, request.Tag)
                            : BuildFrame(request.Address, request.Tag, ack, data);
    if (m_behaviour.DamageChecksum)
        frame[frame.size() - kFrameTrailerSize] ^= kChecksumDamage;
    if (m_behaviour.CountZeroReportFirst)
        SendInputReport(std::string(kReportSize, kZero), m_behaviour.ReplyDelay);
    SendReply(frame, m_behaviour.ReplyDelay);
}

std::string TVirtualModule::ReplyData(const TVelkorFormat97& request, uint8_t& ack) {
    ack = kRefusedAck;
    if (request.Code == kLoadCode) {
        ack = m_behaviour.Ack;
        if (ack != kAcceptedAck)
            return {};
        return m_behaviour.ShortLoadReply ? m_readImage.substr(0, kReadImageSize - 1) : m_readImage;
    }
    if (request.Code == kSaveCode && request.Data.size() == kWriteImageSize) {
        ack = m_behaviour.RefuseSaves ? kRefusedAck : m_behaviour.Ack;
        if (ack == kAcceptedAck)
            m_readImage.replace(0, kWriteImageSize, request.Data);
        return m_behaviour.SaveReplyWithData ? std::string(1, kReplyDataByte) : std::string();
    }
    return {};
}

void TVirtualModule::SendReply(const std::string& frame, std::chrono::milliseconds delay) {
    for (size_t pos = 0; pos < frame.size(); pos += m_behaviour.ReplyChunkSize) {
        const std::string chunk = frame.substr(pos, m_behaviour.ReplyChunkSize);
        std::string report(1, static_cast<char>(chunk.size()));
        report += chunk;
        report.resize(kReportSize, kZero);
        SendInputReport(std::move(report), delay);
    }
}
