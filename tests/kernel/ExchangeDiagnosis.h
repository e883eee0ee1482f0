#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/TraceText.h"
#include "device/Exchange.h"
#include "device/ExchangeObserver.h"
#include "tests/kernel/GuestReplyWait.h"

// Watches the exchanges a kernel test runs, so that a failed one can say why:
// its trace (each report out and in, with its time since the request, as
// --debug prints it) beside what the firmware logged on the same time line
// (each report it received, each reply report it sent, each it rejected,
// with the wall-clock time and never a payload byte):
//
//   load: request
//     +73.091 ms  out        40 09 2A 61 00 05 31 00 D1 6D 0D  (+54 fill)
//   load: failed after 265.3 ms: the module did not answer in time
//   firmware log, on the same time line:
//     +37.468 ms  received 64 bytes, count 9
//     +47.484 ms  answering load
//     +97.148 ms  sent reply report 1 of 2

class TExchangeDiagnosis final : public TExchangeObserver {
public:
    explicit TExchangeDiagnosis(std::filesystem::path firmwareState);

    // The plain exchange's options with the guest's reply wait, with this
    // watching.
    TExchangeOptions Options();

    void ReportTraced(const TTracedReport& report) override;
    void ExchangeEnded(const TExchangeSummary& summary) override;

    // The last exchange's trace and the firmware's log since the exchange
    // before it ended, both in milliseconds since the request went out.
    std::string Describe() const;

private:
    using TWallClock = std::chrono::system_clock;

    std::filesystem::path m_firmwareState;
    TTraceText m_trace;
    std::vector<std::string> m_lastExchange;
    TWallClock::time_point m_requestStart{};
    TWallClock::time_point m_previousEnd{};
    TWallClock::time_point m_lastEnd{};
};

// The firmware's log lines from since onwards, each as milliseconds since
// origin and what happened; a line that does not parse is shown as it is.
std::vector<std::string> FirmwareLogSince(const std::filesystem::path& firmwareState,
                                          std::chrono::system_clock::time_point since,
                                          std::chrono::system_clock::time_point origin);
