/*
 * Collects the trace of exchanges as text lines until TakeLines hands them over. The first report
 * of an exchange reserves an empty header line, later reports follow it, and ExchangeEnded fills
 * the header in and adds the outcome. m_header is an index into m_lines, so the lines must be
 * taken between exchanges, not during one.
 */
#include "cli/TraceText.h"

#include <cstdio>
#include <utility>

#include "device/Exchange.h"
#include "device/ExchangeFailureText.h"

namespace {

constexpr double kMicrosecondsPerMillisecond = 1000.0;

// The sign is always printed and microseconds become three decimals: 3102 gives "+3.102 ms".
std::string Milliseconds(std::chrono::microseconds at) {
    char text[32];
    std::snprintf(text, sizeof text, "%+.3f ms",
                  static_cast<double>(at.count()) / kMicrosecondsPerMillisecond);
    return text;
}

// Each word is padded to nine characters, the length of "discarded", so the hex bytes after it
// line up.
const char* FateWord(TReportFate fate) {
    switch (fate) {
        case TReportFate::Sent:
            return "out      ";
        case TReportFate::NotSent:
            return "out FAIL ";
        case TReportFate::Accepted:
            return "in       ";
        case TReportFate::Rejected:
            return "in STOP  ";
        case TReportFate::Discarded:
            break;
    }
    return "discarded";
}

}  // namespace

std::string OperationName(uint8_t code) {
    if (code == kLoadCode)
        return "load";
    if (code == kSaveCode)
        return "save";
    // Any other code shows as two hex digits, so 0x2A gives "code 2A".
    char text[16];
    std::snprintf(text, sizeof text, "code %02X", static_cast<unsigned>(code));
    return text;
}

void TTraceText::ReportTraced(const TTracedReport& report) {
    if (!m_inExchange) {
        // Named once the exchange ends: its code comes with the outcome.
        m_header = m_lines.size();
        m_lines.emplace_back();
        m_inExchange = true;
    }
    std::string line =
        "  " + Milliseconds(report.At) + "  " + FateWord(report.Fate) + "  " + report.Hex;
    if (report.FillBytes != 0)
        line += "  (+" + std::to_string(report.FillBytes) + " fill)";
    m_lines.push_back(std::move(line));
}

void TTraceText::ExchangeEnded(const TExchangeSummary& summary) {
    const std::string name = OperationName(summary.Code);
    // An exchange can end without a single report. Its request line is then added here, so the
    // outcome line still has a header above it.
    if (m_inExchange)
        m_lines[m_header] = name + ": request";
    else
        m_lines.push_back(name + ": request");
    m_inExchange = false;
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.1f ms",
                  static_cast<double>(summary.Elapsed.count()) / kMicrosecondsPerMillisecond);
    std::string line = name + ": ";
    if (summary.Failure == TExchangeFailure::None) {
        // Two hex digits and the terminating NUL fit easily, as the acknowledgement is printed
        // like the bytes in the trace.
        char ack[8];
        std::snprintf(ack, sizeof ack, "%02X", static_cast<unsigned>(summary.Ack));
        line +=
            std::string("reply after ") + elapsed +
            (summary.FinishedEarly ? ", before the wait was over" : ", at the end of the wait") +
            ": ack " + ack + ", " + std::to_string(summary.ReplyDataSize) + " data bytes";
    } else {
        line += "failed after " + std::string(elapsed) + ": " + FailureCause(summary);
    }
    m_lines.push_back(std::move(line));
}

std::vector<std::string> TTraceText::TakeLines() {
    // The exchange leaves m_lines definitely empty, ready for the next lines; a plain move would
    // not promise that.
    return std::exchange(m_lines, {});
}
