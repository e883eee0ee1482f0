#pragma once

#include <string>

#include "hid/uSynchronizer.h"

class THidReportObserver;

class TJvHidDevice;

// The link to one HID device: carries a byte string out in fixed-size output
// reports and gathers the payloads of the input reports already queued,
// never waiting for new ones.
//
// Output report of R bytes (R = the device's OutputReportByteLength, asked on
// every write):
//   0       R - 1
//   1       k, the payload bytes in this report, 0 .. R - 2
//   2..     the k payload bytes, then zero bytes to the end of the report
// Input report of S bytes (S = the device's InputReportByteLength, asked on
// every drain):
//   0       report ID, ignored
//   1       k, the payload bytes
//   2..     the k payload bytes, then anything
//
// The platform device is not owned: it must outlive its attachment. Every
// operation takes the link's lock, named "THidDevice": GetDevice and
// ReadAvailable shared, SetDevice and WriteData exclusive, refusing with
// EMultiReadExclusiveWriteSynchronizerExtendedException (code 0, nothing sent
// or changed) when the calling thread holds it shared. Device trouble never
// raises; it ends in false or an empty string.
class THidDevice {
public:
    // What TakeReport found.
    enum class TReportTaken {
        None,      // no report queued (or no device)
        Accepted,  // a report whose payload was appended
        Rejected,  // a report ReadAvailable would stop at; it is consumed
    };

    THidDevice();
    // Detaches first, as SetDevice(nullptr).
    ~THidDevice();
    THidDevice(const THidDevice&) = delete;
    THidDevice& operator=(const THidDevice&) = delete;

    // Attaches device, or detaches for nullptr. The device attached before
    // has its OnData, OnDataError and OnUnplug handlers cleared.
    void SetDevice(TJvHidDevice* device);
    TJvHidDevice* GetDevice();

    // Sends data in reports of R - 2 payload bytes each, the last one holding
    // the rest; empty data still sends one report with k = 0. True when every
    // report went out whole. False, with nothing more sent, at the first report
    // that fails, and false with nothing sent when no device is attached or R
    // is outside 3 .. 256, the lengths the header can describe.
    bool WriteData(const std::string& data);

    // The payloads of the queued input reports, joined in arrival order, up to
    // the first report not accepted: one shorter than 2 bytes, or whose k is 0
    // or not below the bytes delivered. That report is consumed; the ones
    // behind it wait for the next call. A payload is cut at S - 2 bytes. Empty
    // when nothing is queued or no device is attached.
    std::string ReadAvailable();

    // Takes every queued input report and throws it away, also those that
    // ReadAvailable would stop at, so that nothing queued now can be taken
    // for the reply to a request sent next. Shared, like ReadAvailable.
    void DiscardAvailable();

    // Takes one queued input report, judged as ReadAvailable judges it, and
    // appends an accepted report's payload to payload. Repeated until it
    // answers anything but Accepted it collects what one ReadAvailable would.
    // Shared, like ReadAvailable.
    TReportTaken TakeReport(std::string& payload);

    // Reports every report moved from now on to observer (nullptr: none).
    // Exclusive, like SetDevice.
    void SetReportObserver(THidReportObserver* observer);

private:
    TJvHidDevice* m_device = nullptr;
    THidReportObserver* m_observer = nullptr;
    TMultiReadExclusiveWriteSynchronizerExtended m_lock;
};
