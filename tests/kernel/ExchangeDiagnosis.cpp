/*
 * Joins two records of an exchange on one time line: the trace the exchange reports to its
 * observer, and the log the firmware writes to its state folder. When an exchange ends, its trace
 * lines are stored and its start is worked out on the wall clock, which the log uses as well.
 * Describe then reads the log afresh and prints both parts in milliseconds from that start.
 */
#include "tests/kernel/ExchangeDiagnosis.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

#include "tests/kernel/FirmwareState.h"

namespace {

constexpr double kMicrosecondsPerMillisecond = 1000.0;

}  // namespace

std::vector<std::string> FirmwareLogSince(const std::filesystem::path& firmwareState,
                                          std::chrono::system_clock::time_point since,
                                          std::chrono::system_clock::time_point origin) {
    using std::chrono::microseconds;
    const auto sinceUs = std::chrono::duration_cast<microseconds>(since.time_since_epoch()).count();
    const auto originUs =
        std::chrono::duration_cast<microseconds>(origin.time_since_epoch()).count();
    std::ifstream log(firmwareState / kFirmwareLogFile);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(log, line)) {
        std::istringstream fields(line);
        long long at = 0;
        std::string what;
        if (!(fields >> at) || !std::getline(fields >> std::ws, what)) {
            // Kept whatever its age, since a line without a readable time cannot be compared with
            // since.
            lines.push_back("  (unreadable) " + line);
            continue;
        }
        if (at < sinceUs)
            continue;
        char time[32];
        // An entry 37468 microseconds after origin prints as +37.468 ms; one from before origin
        // gets a minus sign.
        std::snprintf(time, sizeof time, "%+.3f ms",
                      static_cast<double>(at - originUs) / kMicrosecondsPerMillisecond);
        lines.push_back(std::string("  ") + time + "  " + what);
    }
    return lines;
}

TExchangeDiagnosis::TExchangeDiagnosis(std::filesystem::path firmwareState)
    : m_firmwareState(std::move(firmwareState)) {}

TExchangeOptions TExchangeDiagnosis::Options() {
    TExchangeOptions options;
    options.WaitMs = kGuestReplyWaitMs;
    // The options refer to this object, so it must outlive every exchange run with them.
    options.Observer = this;
    return options;
}

void TExchangeDiagnosis::ReportTraced(const TTracedReport& report) {
    m_trace.ReportTraced(report);
}

void TExchangeDiagnosis::ExchangeEnded(const TExchangeSummary& summary) {
    // The summary's time ran from the request to the end of the collection,
    // which was moments ago.
    const TWallClock::time_point now = TWallClock::now();
    // The closing event has to reach the trace before its lines are taken, or the outcome would be
    // missing from them.
    m_trace.ExchangeEnded(summary);
    m_lastExchange = m_trace.TakeLines();
    m_requestStart = now - std::chrono::duration_cast<TWallClock::duration>(summary.Elapsed);
    // A late reply to the exchange before belongs to this one's story.
    m_previousEnd = std::exchange(m_lastEnd, now);
}

std::string TExchangeDiagnosis::Describe() const {
    std::string text = "exchange trace (times since the request went out):\n";
    for (const std::string& line : m_lastExchange)
        text += line + "\n";
    text += "firmware log, on the same time line:\n";
    for (const std::string& line : FirmwareLogSince(m_firmwareState, m_previousEnd, m_requestStart))
        text += line + "\n";
    return text;
}
