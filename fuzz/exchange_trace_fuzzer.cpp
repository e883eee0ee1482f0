// Plays a load reply and a save request, each holding a planted pass phrase,
// through the --debug trace (TExchangeTrace under TTraceText) in any order
// the fuzz input chooses: exchanges begun and ended anywhere, replies split
// at any byte, late, repeated, lost, noise and reports the link stops at in
// between. Nothing in the trace's text may show the pass phrase.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/TraceText.h"
#include "device/Configuration.h"
#include "device/Exchange.h"
#include "device/ExchangeTrace.h"
#include "device/Frame.h"
#include "fuzz/PassphraseOracle.h"

namespace {

constexpr size_t kReportLength = 65;  // S of the maker's module
// Byte 0 and the count byte come before the payload, so 63 bytes of each report are left for it.
constexpr size_t kMaxPayload = kReportLength - 2;
constexpr uint8_t kReplyAck = 0x00;
// The low three bits of an input byte choose the step and the upper five its amount.
constexpr unsigned kOperationBits = 3;
constexpr uint8_t kOperationMask = (1u << kOperationBits) - 1;

// Eight values fill the three step bits, so each input byte names a step and the switch's default
// is not reached.
enum TStep : uint8_t {
    kNewExchange,
    kSendRequest,
    kBeginReply,
    kReplyBytes,
    kNoise,
    kRepeatLast,
    kLoseBytes,
    kStopReport,
};

// Byte 0 stays zero and the rest is zero-padded. The payload must not exceed kMaxPayload, or
// replace() would grow the report past kReportLength. The count is passed apart from the payload
// so that a stop report can state a false one.
std::string Report(std::string_view payload, uint8_t count) {
    std::string report(kReportLength, '\0');
    report[1] = static_cast<char>(count);
    report.replace(2, payload.size(), payload);
    return report;
}

// The steps come from data alone, so two calls with the same data differ only in the pass phrase.
std::string TraceOf(const uint8_t* data, size_t size, std::string_view passphrase) {
    TZorvanWifiConfiguration configuration;
    configuration.Ssid = "Bench-Net";
    configuration.Password = std::string(passphrase);
    configuration.Security = 5;
    std::string readImage = EncodeConfiguration(configuration);
    // The encoded image is shorter than the one a load reply carries, so filler brings it to
    // kReadImageSize.
    readImage.append(kReadImageSize - readImage.size(), '\x02');
    const std::string reply = BuildFrame(kRequestAddress, kRequestTag, kReplyAck, readImage);
    const std::string request =
        BuildFrame(kRequestAddress, kRequestTag, kSaveCode, EncodeConfiguration(configuration));
    TTraceText text;
    std::optional<TExchangeTrace> trace;
    // Does nothing between exchanges. Otherwise it flushes the trace before the summary ends the
    // exchange in the text.
    const auto end = [&] {
        if (!trace)
            return;
        trace->Flush();
        TExchangeSummary summary;
        summary.Code = kSaveCode;
        text.ExchangeEnded(summary);
        trace.reset();
    };
    // Neither a new exchange nor kBeginReply resets this, so a reply may start midway or go on in
    // the next exchange.
    size_t replyAt = 0;  // in the endless repetition of reply
    std::string last = Report("", 0);
    for (size_t i = 0; i < size; ++i) {
        if (!trace) {
            trace.emplace(text, kReportLength);
            trace->BeginPhase(TExchangePhase::Drain);
        }
        const uint8_t step = data[i] & kOperationMask;
        // For example, 0x2B has low bits 3, kReplyBytes, and 0x2B >> 3 is 5, so six bytes are
        // delivered.
        const size_t amount = (data[i] >> kOperationBits) + 1;  // 1 to 32
        switch (step) {
            case kNewExchange:
                end();
                break;
            case kSendRequest:
                trace->BeginPhase(TExchangePhase::Request);
                trace->MarkRequestStart();
                for (size_t at = 0; at < request.size(); at += kMaxPayload) {
                    const std::string_view part = std::string_view(request).substr(at, kMaxPayload);
                    trace->ReportSent(Report(part, static_cast<uint8_t>(part.size())), true);
                }
                break;
            case kBeginReply:
                trace->BeginPhase(TExchangePhase::Reply);
                break;
            case kReplyBytes: {
                std::string part;
                for (size_t k = 0; k < amount; ++k)
                    part += reply[(replyAt + k) % reply.size()];
                replyAt += amount;
                last = Report(part, static_cast<uint8_t>(part.size()));
                trace->ReportReceived(last);
                break;
            }
            case kNoise: {
                // Noise is the input that follows the step byte, cut to what remains; as the last
                // byte, the step delivers an empty report. Skipping the bytes taken keeps them
                // from being played as steps too.
                const size_t take = std::min(amount, size - i - 1);
                const std::string part(reinterpret_cast<const char*>(data) + i + 1, take);
                i += take;
                last = Report(part, static_cast<uint8_t>(part.size()));
                trace->ReportReceived(last);
                break;
            }
            case kRepeatLast:
                trace->ReportReceived(last);
                break;
            case kLoseBytes:
                // Moves on without a report, so the next kReplyBytes leaves a gap in the reply.
                replyAt += amount;
                break;
            // An odd amount states 65 and an even one 0. Here last is not updated, so kRepeatLast
            // still resends the earlier report.
            case kStopReport:
                // Count 0, or not below the bytes delivered: the link stops at it.
                trace->ReportReceived(Report(reply.substr(0, std::min(amount, kMaxPayload)),
                                             amount % 2 == 0 ? 0 : kReportLength));
                break;
            default:
                break;
        }
    }
    // Ends an exchange the input left open, so that its text is checked too.
    end();
    std::string lines;
    for (const std::string& line : text.TakeLines())
        lines += line + '\n';
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RequireNoPassphrase(TraceOf(data, size, kMarker), TraceOf(data, size, kOtherMarker));
    return 0;
}
