#pragma once

#include <string>

// Sees the reports a device link moves, for a trace of an exchange. Called
// on the thread that uses the link, while the link holds its lock: it must
// not call back into the link.
class THidReportObserver {
public:
    virtual ~THidReportObserver() = default;

    // One output report as the link built it, and whether it went out whole.
    virtual void ReportSent(const std::string& report, bool sent) = 0;

    // One input report as the device delivered it (report ID at byte 0),
    // before the link judges it; also the ones a discard throws away.
    virtual void ReportReceived(const std::string& report) = 0;
};
