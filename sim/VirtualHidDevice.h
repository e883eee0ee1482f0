#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// What enumeration and the string calls report of a virtual device, and the
// report descriptor its lengths are computed from.
struct TVirtualHidIdentity {
    std::wstring Manufacturer;
    std::wstring Product;
    std::wstring SerialNumber;
    uint16_t VendorID = 0;
    uint16_t ProductID = 0;
    std::string ReportDescriptor;
};

class TVirtualHidBus;

// An in-process HID device on the virtual bus (sim/VirtualHidBus.h). A
// subclass decides what the device does with output reports; input reports go
// out through SendInputReport and reach every handle open on the device when
// they are due.
//
// The bus calls a device only while holding its own lock; drive a device's
// control calls from one thread at a time, and not while another thread does
// I/O on it.
class TVirtualHidDevice {
public:
    explicit TVirtualHidDevice(TVirtualHidIdentity identity);
    virtual ~TVirtualHidDevice();

    TVirtualHidDevice(const TVirtualHidDevice&) = delete;
    TVirtualHidDevice& operator=(const TVirtualHidDevice&) = delete;

    const TVirtualHidIdentity& Identity() const { return m_identity; }

    // Bytes of the device's longest output report on the wire, its report ID
    // included where it numbers its reports; 0 when it has no output report.
    // The device receives a host's write in pieces of this size.
    size_t OutputWireReportSize() const { return m_outputWireReportSize; }

    // How often any of the three strings has been asked of the device.
    int StringRequests() const { return m_stringRequests; }

    // Sends one input report as the device puts it on the wire: for a device
    // without report IDs, no ID byte. It becomes readable once delay has
    // passed on the bus clock, behind every report sent before it. A report
    // sent while the device is not plugged in, or falling due while no handle
    // is open on it, is lost, as with a real device.
    void SendInputReport(std::string report,
                         std::chrono::milliseconds delay = std::chrono::milliseconds::zero());

protected:
    // One output report as it arrives on the wire (see TVirtualHidBus for what
    // the kernel makes of a write). Returns the number of bytes the device
    // took, or -1 to fail the write.
    virtual int ReceiveOutputReport(const std::string& report) = 0;

    // Leaves the bus once the write that is being handled has returned.
    void RequestUnplug() { m_unplugRequested = true; }

private:
    friend class TVirtualHidBus;

    struct TPendingReport {
        std::chrono::steady_clock::time_point DueAt;
        std::string Bytes;
    };

    // The bus side.
    void Attach(const TVirtualHidBus* bus) { m_bus = bus; }
    void Detach();
    std::vector<std::string> TakeDueReports(std::chrono::steady_clock::time_point now);
    bool TakeUnplugRequest();
    void CountStringRequest() { ++m_stringRequests; }

    TVirtualHidIdentity m_identity;
    size_t m_outputWireReportSize;
    const TVirtualHidBus* m_bus = nullptr;  // the bus the device is plugged into
    std::deque<TPendingReport> m_pending;
    int m_stringRequests = 0;
    bool m_unplugRequested = false;
};
