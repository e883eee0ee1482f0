/*
 * Plays the module's side of the exchange: Receive gathers report payloads until a request is
 * complete, and Answer carries that request out and cuts the reply into reports. The two share no
 * state, so a caller may delay an answer or leave it out. Settings live only as the raw read
 * image, which a save overwrites in place and a load returns byte for byte.
 */
#include "firmware/ModuleFirmware.h"

#include <stdexcept>
#include <utility>

namespace {

constexpr size_t kCountOffset = 0;
constexpr size_t kPayloadOffset = 1;
constexpr uint8_t kChecksumDamage = 0x01;
// Checksum and terminator end every frame.
constexpr size_t kChecksumFromEnd = 2;
constexpr char kReplyDataByte = 0x00;
constexpr char kZero = 0x00;

}  // namespace

TModuleFirmware::TModuleFirmware(const TFirmwareSettings& settings)
    : m_readImage(settings.ReadImage()) {}

TFirmwareReceipt TModuleFirmware::Receive(std::string_view report) {
    TFirmwareReceipt receipt;
    // The count is compared unsigned, so 0xFF is too large rather than negative. A count of 0
    // passes and adds no bytes.
    if (report.size() != kReportSize || static_cast<uint8_t>(report[kCountOffset]) > kMaxChunkSize)
        return receipt;
    receipt.Readable = true;
    m_requestBytes.append(
        report.substr(kPayloadOffset, static_cast<uint8_t>(report[kCountOffset])));
    // The oldest bytes go first, so a request still arriving at the end is kept.
    if (m_requestBytes.size() > kMaxRequestBytes)
        m_requestBytes.erase(0, m_requestBytes.size() - kMaxRequestBytes);

    TFirmwareFrame request;
    switch (FindFirmwareFrame(m_requestBytes, request)) {
        case TFrameSearch::None:
            break;
        case TFrameSearch::Codeless:
            m_requestBytes.clear();
            break;
        case TFrameSearch::Frame:
            // Bytes that followed the frame are dropped too. The request holds its own copy of the
            // data, so it outlives the buffer.
            m_requestBytes.clear();
            receipt.Request = std::move(request);
            break;
    }
    return receipt;
}

TFirmwareAnswer TModuleFirmware::Answer(const TFirmwareFrame& request,
                                        const TFirmwareFaults& faults) {
    TFirmwareAnswer answer;
    // Runs before the silent check, so a save is stored and Ack is set even when no reply goes
    // out.
    const std::string data = ReplyData(request, faults, answer.Ack);
    if (faults.Silent)
        return answer;
    std::string frame =
        faults.EightByteFrame
            ? CodelessFrameBytes(request.Address, request.Tag)
            : TFirmwareFrame{request.Address, request.Tag, answer.Ack, data}.Bytes();
    // Flipping one bit makes the byte differ from the right checksum whatever its value.
    if (faults.DamageChecksum)
        frame[frame.size() - kChecksumFromEnd] ^= kChecksumDamage;
    if (faults.CountZeroReportFirst)
        answer.Reports.emplace_back(kReportSize, kZero);
    for (std::string& report : InputReports(frame, faults.ReplyChunkSize))
        answer.Reports.push_back(std::move(report));
    return answer;
}

std::vector<std::string> TModuleFirmware::InputReports(std::string_view frame, size_t chunkSize) {
    if (chunkSize == 0 || chunkSize > kMaxChunkSize)
        throw std::invalid_argument("a reply chunk takes 1 to 63 bytes of a report");
    std::vector<std::string> reports;
    // A full load reply is 76 + 7 = 83 bytes: at chunk size 63 that is one report of 63 and one of
    // 20.
    for (size_t pos = 0; pos < frame.size(); pos += chunkSize) {
        const std::string_view chunk = frame.substr(pos, chunkSize);
        std::string report(1, static_cast<char>(chunk.size()));
        report += chunk;
        report.resize(kReportSize, kZero);
        reports.push_back(std::move(report));
    }
    return reports;
}

TFirmwareSettings TModuleFirmware::Settings() const {
    return TFirmwareSettings::FromReadImage(m_readImage);
}

void TModuleFirmware::SetSettings(const TFirmwareSettings& settings) {
    m_readImage = settings.ReadImage();
}

// ack starts as refused, and only a well-formed load or save replaces it with the one from faults.
std::string TModuleFirmware::ReplyData(const TFirmwareFrame& request, const TFirmwareFaults& faults,
                                       uint8_t& ack) {
    ack = kRefusedAck;
    if (request.Code == kLoadCode) {
        ack = faults.Ack;
        if (ack != kAcceptedAck)
            return {};
        return faults.ShortLoadReply ? m_readImage.substr(0, TFirmwareSettings::kReadImageSize - 1)
                                     : m_readImage;
    }
    if (request.Code == kSaveCode && request.Data.size() == TFirmwareSettings::kWriteImageSize) {
        ack = faults.Ack;
        // Replacing 70 bytes with 70 keeps the image at 76, which Settings needs, and leaves the
        // hardware address behind them untouched.
        if (ack == kAcceptedAck)
            m_readImage.replace(0, TFirmwareSettings::kWriteImageSize, request.Data);
        return faults.SaveReplyWithData ? std::string(1, kReplyDataByte) : std::string();
    }
    return {};
}
