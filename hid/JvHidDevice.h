#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hid/HidApi.h"
#include "hid/HidHandle.h"
#include "hid/ReportDescriptor.h"

class TJvHidDeviceController;

// One HID device as the controller holds it: identity, cached strings, report
// lengths, and one open handle through which the driver queues the device's
// input reports. Owned by its TJvHidDeviceController; never copied or moved.
//
// Once unplugged (only the controller decides that) the object keeps its
// identity and cached strings, its handle is closed, every write fails and
// every read finds nothing. Nothing here blocks or waits for a report.
class TJvHidDevice {
public:
    using TJvHidDataEvent =
        std::function<void(TJvHidDevice& HidDev, uint8_t ReportID, const std::string& Data)>;
    using TJvHidDataErrorEvent = std::function<void(TJvHidDevice& HidDev, uint32_t Error)>;
    using TJvHidUnplugEvent = std::function<void(TJvHidDevice& HidDev)>;

    // A plugged-in device found by enumeration. Asks api for its report
    // lengths (unknown: both kUnknownReportByteLength); opens nothing yet.
    TJvHidDevice(const THidApi& api, THidDeviceInfo info);
    ~TJvHidDevice();

    TJvHidDevice(const TJvHidDevice&) = delete;
    TJvHidDevice& operator=(const TJvHidDevice&) = delete;
    TJvHidDevice(TJvHidDevice&&) = delete;
    TJvHidDevice& operator=(TJvHidDevice&&) = delete;

    const std::string& DevicePath() const { return m_info.Path; }
    const std::string& InstanceId() const { return m_info.InstanceId; }
    uint16_t VendorID() const { return m_info.VendorID; }
    uint16_t ProductID() const { return m_info.ProductID; }
    const std::wstring& ListedVendorName() const { return m_info.ListedVendorName; }
    const std::wstring& ListedProductName() const { return m_info.ListedProductName; }

    // The device's manufacturer, product and serial-number strings. Each is
    // asked of the device (opening it when needed) until one read succeeds,
    // then answered from that copy, also once unplugged; empty while no read
    // has succeeded.
    std::wstring VendorName();
    std::wstring ProductName();
    std::wstring SerialNumber();

    // S and R: the longest input (output) report in bytes, report-ID byte
    // included, as HidP_GetCaps counts them.
    uint16_t InputReportByteLength() const { return m_lengths.InputReportByteLength; }
    uint16_t OutputReportByteLength() const { return m_lengths.OutputReportByteLength; }

    // Both open the device, from which moment the driver queues its input
    // reports, and ask the driver to queue up to count of them (hidraw keeps a
    // fixed queue per open handle). True when the device is open and the
    // count is one a HID driver accepts: 2 to 512.
    bool SetNumInputBuffers(int count);
    bool SetNumOverlappedBuffers(int count);

    bool IsPluggedIn() const { return m_pluggedIn; }

    // Takes the device's lock, shared with every program on the machine
    // (THidApi::LockPath), waiting at most milliseconds. Failed once
    // unplugged.
    TDeviceLock::TResult Lock(int milliseconds, std::unique_ptr<THidDeviceLock>& lock);

    // Writes report as one output report and puts on the wire what Windows'
    // HID driver would: byte 0 with the rest for a device with report IDs, only
    // bytes 1 onwards for a device without, whatever byte 0 holds. True only
    // when every byte went out; false for an empty report or an unplugged
    // device.
    bool WriteReport(const std::string& report);

    // Takes one queued input report without waiting: the report ID at byte 0 (0
    // for a device without report IDs, whose reads lack that byte), at most
    // length bytes. Empty when none is queued, on failure, when unplugged, and
    // for length 0 (then nothing is taken).
    std::string ReadReportNow(size_t length);

    // Kept for the device link, which clears them when it lets go of the
    // device. This layer starts no reader thread, so OnData and OnDataError are
    // never raised; OnUnplug is raised once, when the controller finds the
    // device gone (the handle is closed by then).
    TJvHidDataEvent OnData;
    TJvHidDataErrorEvent OnDataError;
    TJvHidUnplugEvent OnUnplug;

private:
    friend class TJvHidDeviceController;

    using TStringGetter = int (*)(hid_device* device, wchar_t* string, size_t maxlen);

    // Called by the controller when enumeration no longer finds the device.
    void MarkUnplugged();
    bool EnsureOpen();
    std::wstring CachedString(std::optional<std::wstring>& copy, TStringGetter getter);

    THidApi m_api;
    THidDeviceInfo m_info;
    TReportLengths m_lengths;
    THidHandle m_handle;
    bool m_pluggedIn = true;
    std::optional<std::wstring> m_vendorName;
    std::optional<std::wstring> m_productName;
    std::optional<std::wstring> m_serialNumber;
};
