#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

// What an exchange looked like on the wire, for a trace. Pass-phrase bytes
// never reach an observer: ExchangeTrace masks them first.

enum class TExchangePhase {
    Drain,    // queued before the request and thrown away
    Request,  // the request's output reports
    Reply,    // input reports collected for the reply
};

enum class TReportFate {
    Sent,       // output report that went out whole
    NotSent,    // output report the device did not take
    Accepted,   // input report whose payload was collected
    Rejected,   // input report the link stops at (count 0, or not below the bytes delivered)
    Discarded,  // input report thrown away before the request
};

struct TTracedReport {
    TExchangePhase Phase = TExchangePhase::Drain;
    TReportFate Fate = TReportFate::Discarded;
    // Since the request began to go out; negative for the drain before it.
    std::chrono::microseconds At{0};
    // The report's two header bytes and its payload as hex pairs separated by
    // spaces, with "**" for every byte of a pass phrase.
    std::string Hex;
    // Bytes after the payload, not shown.
    size_t FillBytes = 0;
};

enum class TExchangeFailure {
    None,
    Busy,            // another program kept the module's lock; nothing was sent
    LockDenied,      // the system keeps this program out of the module's lock; nothing was sent
    WriteFailed,     // the request did not go out whole, or the module could not be locked
    DeviceGone,      // the module is no longer plugged in (or no device is attached)
    NoReply,         // nothing arrived in time
    StaleReply,      // nothing arrived in time, but a reply to an earlier request was discarded
    DamagedFrame,    // bytes arrived, but no valid frame among them
    Refused,         // acknowledgement other than accepted
    UnexpectedData,  // a valid frame with reply data of the wrong size
};

struct TExchangeSummary {
    uint8_t Code = 0;  // the request's operation code
    TExchangeFailure Failure = TExchangeFailure::None;
    // When collecting the reply ended, since the request began to go out.
    std::chrono::microseconds Elapsed{0};
    // The reply was taken before the reply wait was over.
    bool FinishedEarly = false;
    // Of the reply frame, when one was found.
    uint8_t Ack = 0;
    size_t ReplyDataSize = 0;
    // Every report of the request went out, so the module may have acted on it.
    bool RequestSent = false;
};

// Told about one exchange after another, on the thread that runs them.
class TExchangeObserver {
public:
    virtual ~TExchangeObserver() = default;
    virtual void ReportTraced(const TTracedReport& report) = 0;
    virtual void ExchangeEnded(const TExchangeSummary& summary) = 0;
};
