#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hid/ReportDescriptor.h"
#include "os/DeviceLock.h"

// hidapi's opaque device handle, declared exactly as <hidapi.h> declares it, so
// the table below speaks hidapi's own handle type without pulling in hidapi.
// Only the adapter that fills the table with the real library includes
// <hidapi.h>; a virtual backend hands out pointers of its own, which nobody but
// that backend ever dereferences.
struct hid_device_;
typedef struct hid_device_ hid_device;

// One HID interface as enumeration reports it.
struct THidDeviceInfo {
    std::string Path;  // what the device is opened by
    uint16_t VendorID = 0;
    uint16_t ProductID = 0;
    // Tells a device that returned at the same path (a module rebooting after a
    // save, a quick replug) from the one that left: paths are reused, this
    // never is while the system runs. Empty where the platform cannot tell.
    std::string InstanceId;
    // The manufacturer and product strings as the system lists them, which
    // needs no right to open the device (Linux: sysfs, USB devices); empty
    // where the list has none (Windows).
    std::wstring ListedVendorName;
    std::wstring ListedProductName;
};

// A device's lock as a backend hands it out: held while it lives.
class THidDeviceLock {
public:
    virtual ~THidDeviceLock() = default;
};

// The HID calls the platform layer makes, as a table of plain functions: the
// system's HID backend by default (hidapi, or our own on Windows), in-process
// virtual devices in tests and the demo. Enumerate, SetNumInputBuffers and
// GetReportLengths are ours; every other function keeps hidapi's own C
// signature and contract.
struct THidApi {
    // Every HID interface present now, in the system's order. Empty both when
    // none is present and when enumeration failed: hidapi does not tell these
    // apart. Replaces hid_enumerate + hid_free_enumeration, so the list's
    // memory never leaves the backend.
    std::vector<THidDeviceInfo> (*Enumerate)();
    // hid_open_path: a handle, or nullptr on failure. Only paths that Enumerate
    // returned may be passed.
    hid_device* (*OpenPath)(const char* path);
    // hid_close: releases the handle; it is invalid afterwards.
    void (*Close)(hid_device* device);
    // Asks the driver to queue up to count input reports for this handle
    // (HidD_SetNumInputBuffers): 0 on success, -1 when the driver refuses the
    // count or the handle is dead. Drivers with a fixed queue (hidraw) accept
    // any count and keep theirs.
    int (*SetNumInputBuffers)(hid_device* device, int count);
    // hid_write: the number of bytes written, -1 on failure. data[0] is the
    // report ID; hidraw leaves it off the wire only when it is 0, Windows
    // always for a device without report IDs, so such a device must be given
    // 0 there. Windows takes only whole output reports.
    int (*Write)(hid_device* device, const unsigned char* data, size_t length);
    // hid_read_timeout: the number of bytes read, 0 when no report arrived
    // within milliseconds (0: none is queued right now), -1 on failure. The
    // report-ID byte is present only for devices that use report IDs.
    int (*ReadTimeout)(hid_device* device, unsigned char* data, size_t length, int milliseconds);
    // hid_get_manufacturer_string and its two siblings: 0 with a
    // NUL-terminated string of at most maxlen wide characters, -1 on failure.
    int (*GetManufacturerString)(hid_device* device, wchar_t* string, size_t maxlen);
    int (*GetProductString)(hid_device* device, wchar_t* string, size_t maxlen);
    int (*GetSerialNumberString)(hid_device* device, wchar_t* string, size_t maxlen);
    // The report lengths of the device at path as HidP_GetCaps counts them, and
    // whether it numbers its reports; kUnknownReportByteLength for both and no
    // report IDs when they cannot be found out. By path, so a device is
    // measured before anything opens it.
    TReportLengths (*GetReportLengths)(const char* path);
    // Takes the exclusive lock on the device at path that every program on
    // the machine takes before it talks to a device, waiting at most
    // milliseconds; lock holds it on Taken. The protocol carries no request
    // number and every open handle gets a copy of every input report, so this
    // is what keeps two programs from taking each other's replies.
    TDeviceLock::TResult (*LockPath)(const char* path, int milliseconds,
                                     std::unique_ptr<THidDeviceLock>& lock);
};

// LockPath over the system's own device lock (os/DeviceLock.h), for the real
// backends.
TDeviceLock::TResult LockSystemDevice(const char* path, int milliseconds,
                                      std::unique_ptr<THidDeviceLock>& lock);
