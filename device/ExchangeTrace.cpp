/*
 * Holds the raw reports of one exchange phase and, at Flush, hands them to the observer as hex
 * text with sensitive bytes replaced. Nothing is passed on at once, because a frame can span
 * several reports and its pass phrase is found only in their joined payloads. ReportSent and
 * ReportReceived settle each report's fate, payload size and time on arrival; Flush adds the
 * current phase. BeginPhase therefore flushes before it switches, and the last phase needs a Flush
 * of its own.
 */
#include "device/ExchangeTrace.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "device/Configuration.h"
#include "device/Frame.h"

namespace {

constexpr size_t kReportCountOffset = 1;
constexpr unsigned kBitsPerByte = 8;
constexpr size_t kReportHeaderSize = 2;
constexpr char kMaskedByte[] = "**";
// Offset of the pass phrase from the start of a frame carrying a configuration image.
constexpr size_t kFramePassphraseOffset = kFrameDataOffset + kPasswordOffset;
// Has no terminator, so the view below must be given its length.
constexpr char kFrameStart[] = {static_cast<char>(kFramePrefix), static_cast<char>(kFrameFormatId)};
constexpr std::string_view kFrameStartView(kFrameStart, sizeof kFrameStart);

std::string HexPair(uint8_t byte) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(byte));
    return text;
}

}  // namespace

std::vector<bool> PassphrasePositions(std::string_view stream) {
    std::vector<bool> masked(stream.size(), false);
    // Each occurrence of the start bytes counts, whether or not a valid frame follows, and the
    // search moves on by one byte only. A chance match can hide too much, but does not unmask
    // anything.
    for (size_t start = stream.find(kFrameStartView); start != std::string_view::npos;
         start = stream.find(kFrameStartView, start + 1)) {
        // Both ends are clamped, so a frame cut short is masked as far as it goes.
        const size_t begin = std::min(stream.size(), start + kFramePassphraseOffset);
        const size_t end = std::min(stream.size(), begin + kConfigurationTextSize);
        std::fill(masked.begin() + static_cast<ptrdiff_t>(begin),
                  masked.begin() + static_cast<ptrdiff_t>(end), true);
        // The checksum sums the pass phrase too: with every other byte in
        // view it would tell the sum of the pass phrase's bytes.
        if (stream.size() - start >= kFrameHeaderSize) {
            // High byte first: 01 2C gives 300.
            const size_t length =
                (size_t{static_cast<uint8_t>(stream[start + kFrameLengthOffset])} << kBitsPerByte) |
                static_cast<uint8_t>(stream[start + kFrameLengthOffset + 1]);
            // Counted back from the frame's end by the trailer size. A frame too short to reach
            // the pass phrase keeps its checksum visible.
            const size_t checksum = start + length + kFrameHeaderSize - kFrameTrailerSize;
            if (length + kFrameHeaderSize > kFramePassphraseOffset && checksum < stream.size())
                masked[checksum] = true;
        }
    }
    return masked;
}

TExchangeTrace::TExchangeTrace(TExchangeObserver& observer, size_t inputReportLength)
    : m_observer(observer), m_inputReportLength(inputReportLength) {}

void TExchangeTrace::BeginPhase(TExchangePhase phase) {
    Flush();
    m_phase = phase;
}

void TExchangeTrace::MarkRequestStart() {
    m_requestStart = TClock::now();
}

void TExchangeTrace::ReportSent(const std::string& report, bool sent) {
    THeld held{report, sent ? TReportFate::Sent : TReportFate::NotSent, TClock::now(), 0};
    // The count byte is cut to what the report really holds, so Flush can walk the payload in step
    // with the joined bytes.
    if (report.size() >= kReportHeaderSize)
        held.PayloadSize = std::min<size_t>(static_cast<uint8_t>(report[kReportCountOffset]),
                                            report.size() - kReportHeaderSize);
    m_held.push_back(std::move(held));
}

void TExchangeTrace::ReportReceived(const std::string& report) {
    // Judged as the link judges it: count below the bytes delivered, cut at S - 2.
    const size_t delivered = std::min(report.size(), m_inputReportLength);
    THeld held{report, TReportFate::Rejected, TClock::now(), 0};
    if (delivered >= kReportHeaderSize) {
        const size_t count = static_cast<uint8_t>(report[kReportCountOffset]);
        // The subtraction cannot wrap, since delivered is at least 2 and no larger than the input
        // report length. With full reports of 65 bytes, a count of 64 is accepted but yields 63
        // bytes, while 65 is rejected.
        const size_t taken = std::min(count, m_inputReportLength - kReportHeaderSize);
        if (count != 0 && count < delivered && taken != 0) {
            held.Fate = TReportFate::Accepted;
            held.PayloadSize = taken;
        }
    }
    // A payload size other than zero marks a report that would have been accepted.
    if (m_phase == TExchangePhase::Drain)
        held.Fate = held.PayloadSize != 0 ? TReportFate::Discarded : TReportFate::Rejected;
    m_held.push_back(std::move(held));
}

void TExchangeTrace::Flush() {
    std::string stream;
    for (const THeld& held : m_held)
        stream.append(held.Bytes, std::min(held.Bytes.size(), kReportHeaderSize), held.PayloadSize);
    // Searched in the joined raw payloads, since a stale reply may be split over reports.
    if (m_phase == TExchangePhase::Drain && FindValidFrameOffset(stream))
        m_drainHeldFrame = true;
    // Judged by what each report is, not by the phase it came in: only
    // reports that went out are ours.
    const auto isOutput = [](const THeld& held) {
        return held.Fate == TReportFate::Sent || held.Fate == TReportFate::NotSent;
    };
    std::string sent;
    for (const THeld& held : m_held)
        if (isOutput(held))
            sent.append(held.Bytes, std::min(held.Bytes.size(), kReportHeaderSize),
                        held.PayloadSize);
    const std::vector<bool> masked = PassphrasePositions(sent);
    size_t position = 0;
    for (const THeld& held : m_held) {
        TTracedReport traced;
        traced.Phase = m_phase;
        traced.Fate = held.Fate;
        traced.At = std::chrono::duration_cast<std::chrono::microseconds>(held.At - m_requestStart);
        const bool output = isOutput(held);
        const size_t header = std::min(held.Bytes.size(), kReportHeaderSize);
        for (size_t i = 0; i < header + held.PayloadSize; ++i) {
            if (!traced.Hex.empty())
                traced.Hex += ' ';
            // Input payloads are masked whole. The short circuit leaves position alone for them,
            // so it counts output payload bytes only and stays aligned with masked, which was
            // built from those.
            if (i >= header && (!output || masked[position++]))
                traced.Hex += kMaskedByte;
            else
                traced.Hex += HexPair(static_cast<uint8_t>(held.Bytes[i]));
        }
        traced.FillBytes = held.Bytes.size() - header - held.PayloadSize;
        m_observer.ReportTraced(traced);
    }
    // Keeps a later Flush from reporting the same reports again.
    m_held.clear();
}
