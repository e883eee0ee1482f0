#pragma once

#include <string>
#include <vector>

#include "device/ExchangeObserver.h"

// The --debug trace of one module's exchanges as lines of text, one per
// report and one per outcome:
//   load: request
//     +0.000 ms  out       40 09 2A 61 00 05 31 00 D1 6D 0D  (+54 fill)
//     +3.102 ms  in        00 3F 2A 61 00 51 ...
//   load: reply after 3.1 ms, before the wait was over: ack 00, 76 data bytes
// Pass-phrase bytes arrive masked ("**") and stay so.
class TTraceText final : public TExchangeObserver {
public:
    void ReportTraced(const TTracedReport& report) override;
    void ExchangeEnded(const TExchangeSummary& summary) override;

    // The lines so far, taken away.
    std::vector<std::string> TakeLines();

private:
    std::vector<std::string> m_lines;
    bool m_inExchange = false;
    size_t m_header = 0;  // the line that names the exchange in progress
};

// "load" for the load code, "save" for the save code, else the code in hex.
std::string OperationName(uint8_t code);
