/*
 * Stores each exchange's summary before forwarding it, so the next observer is told when the
 * record is already current.
 */
#include "device/ExchangeRecorder.h"

void TExchangeRecorder::ReportTraced(const TTracedReport& report) {
    if (m_next != nullptr)
        m_next->ReportTraced(report);
}

void TExchangeRecorder::ExchangeEnded(const TExchangeSummary& summary) {
    m_last = summary;
    if (m_next != nullptr)
        m_next->ExchangeEnded(summary);
}

// Replaces any observer options already had; that one hears nothing more unless it is next.
TExchangeOptions TExchangeRecorder::Watching(TExchangeOptions options) {
    options.Observer = this;
    return options;
}
