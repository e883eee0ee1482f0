/*
 * Queues the input reports a simulated HID device sends until its bus collects them.
 * SendInputReport stamps each report with a due time on the bus clock, and TakeDueReports hands
 * over those whose time has come. Nothing is queued while m_bus is null, and Detach drops whatever
 * is still waiting.
 */
#include "sim/VirtualHidDevice.h"

#include <utility>

#include "hid/ReportDescriptor.h"
#include "sim/VirtualHidBus.h"

namespace {

size_t OutputWireReportSizeOf(const std::string& descriptor) {
    const TReportLengths lengths = ReportLengthsOf(descriptor);
    // Returning early keeps the subtraction below from wrapping; 65 counted bytes without report
    // IDs give 64.
    if (lengths.OutputReportByteLength == 0)
        return 0;
    // The report-ID byte the lengths count travels only when reports are numbered.
    return lengths.UsesReportIds ? lengths.OutputReportByteLength
                                 : lengths.OutputReportByteLength - 1u;
}

}  // namespace

TVirtualHidDevice::TVirtualHidDevice(TVirtualHidIdentity identity)
    : m_identity(std::move(identity)),
      m_outputWireReportSize(OutputWireReportSizeOf(m_identity.ReportDescriptor)) {}

TVirtualHidDevice::~TVirtualHidDevice() = default;

void TVirtualHidDevice::SendInputReport(std::string report, std::chrono::milliseconds delay) {
    if (m_bus != nullptr)
        m_pending.push_back({m_bus->Now() + delay, std::move(report)});
}

void TVirtualHidDevice::Detach() {
    m_bus = nullptr;
    m_pending.clear();
    m_unplugRequested = false;
}

std::vector<std::string> TVirtualHidDevice::TakeDueReports(
    std::chrono::steady_clock::time_point now) {
    std::vector<std::string> due;
    // Only the front is tested, so a report sent with no delay waits behind an earlier one due in
    // 50 ms.
    while (!m_pending.empty() && m_pending.front().DueAt <= now) {
        due.push_back(std::move(m_pending.front().Bytes));
        m_pending.pop_front();
    }
    return due;
}

bool TVirtualHidDevice::TakeUnplugRequest() {
    return std::exchange(m_unplugRequested, false);
}
