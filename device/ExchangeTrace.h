#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "device/ExchangeObserver.h"
#include "hid/HidReportObserver.h"

// The positions of pass-phrase bytes in a stream of frame bytes: for every
// "*a" that may start a frame, the 30 bytes where a configuration image
// (a save request's write image, a load reply's read image) holds the pass
// phrase, as far as the stream reaches, and the checksum byte of such a
// frame, which would tell the pass phrase's byte sum. A damaged or partial frame is masked
// like a whole one, and so is noise that happens to read "*a".
std::vector<bool> PassphrasePositions(std::string_view stream);

// Watches one link through an exchange and hands its reports to an observer,
// with times since the request and every byte that could belong to a pass
// phrase masked. Reports are held until the phase they belong to ends, since
// the request's frame spans reports.
//
// What is masked, whatever order reports arrive in:
// - output reports (the request, which this program builds, so its frame
//   starts at the first report): the pass-phrase bytes and checksum that
//   PassphrasePositions finds;
// - input reports: every payload byte; only the two header bytes show. A
//   report's place in a frame cannot be known from the report: a reply may
//   come late, twice, split at any byte, or straddle two exchanges, and a
//   report may be lost, so any input byte may be a pass phrase's, and no
//   reading of the bytes themselves (a "*a" seen or not) can prove otherwise.
//   The exchange's outcome (acknowledgement, data size) says what the reply
//   was.
class TExchangeTrace final : public THidReportObserver {
public:
    using TClock = std::chrono::steady_clock;

    // inputReportLength: S of the device, to judge input reports as the link does.
    TExchangeTrace(TExchangeObserver& observer, size_t inputReportLength);

    // Hands over what the current phase collected and starts the next.
    void BeginPhase(TExchangePhase phase);
    // Time zero of the exchange: the request is about to go out.
    void MarkRequestStart();
    TClock::time_point RequestStart() const { return m_requestStart; }
    // Hands over what the current phase collected.
    void Flush();
    // The drain threw away a valid frame: a reply that came too late for an
    // earlier request.
    bool DrainHeldFrame() const { return m_drainHeldFrame; }

    void ReportSent(const std::string& report, bool sent) override;
    void ReportReceived(const std::string& report) override;

private:
    struct THeld {
        std::string Bytes;
        TReportFate Fate = TReportFate::Discarded;
        TClock::time_point At;
        size_t PayloadSize = 0;  // bytes from offset 2 that belong to the stream
    };

    TExchangeObserver& m_observer;
    size_t m_inputReportLength;
    TExchangePhase m_phase = TExchangePhase::Drain;
    TClock::time_point m_requestStart = TClock::now();
    std::vector<THeld> m_held;
    bool m_drainHeldFrame = false;
};
