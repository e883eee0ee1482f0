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
// with times since the request and every pass-phrase byte masked. Reports
// are held until the phase they belong to ends, because a frame, and so the
// place of its pass phrase, may span several of them.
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
