#pragma once

#include "device/Exchange.h"
#include "device/ExchangeObserver.h"

// Keeps how the last exchange it watched ended, so a caller can say why an
// operation failed; passes everything on to next, when there is one (the
// command line's trace).
class TExchangeRecorder final : public TExchangeObserver {
public:
    explicit TExchangeRecorder(TExchangeObserver* next = nullptr) : m_next(next) {}

    void ReportTraced(const TTracedReport& report) override;
    void ExchangeEnded(const TExchangeSummary& summary) override;

    // The summary of the last exchange that ended; a default one before any.
    const TExchangeSummary& Last() const { return m_last; }

    // options, watched by this recorder.
    TExchangeOptions Watching(TExchangeOptions options);

private:
    TExchangeObserver* m_next;
    TExchangeSummary m_last;
};
