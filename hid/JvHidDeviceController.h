#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hid/DeviceChangeWatcher.h"
#include "hid/HidApi.h"
#include "hid/JvHidDevice.h"

// Holds the HID devices of the system in a stable list (the devices of the
// first scan in the system's order, later arrivals behind them), hands them out
// by index, and tells the program when the set of devices has changed.
//
// Everything runs on the caller's thread; the controller starts no thread and
// no timer. The program's event loop waits on ChangeWaitable() (or calls
// DeviceChange() every PollIntervalMs() when there is none), and calls
// DeviceChange() once soon after start: the list starts empty, so that first
// call raises OnDeviceChange when any device is present.
class TJvHidDeviceController {
public:
    using TJvHidEnumerateEvent = std::function<bool(TJvHidDevice& HidDev, int Idx)>;

    // Calls HID through a copy of api. watcher: where device notices come
    // from; nullptr to poll.
    TJvHidDeviceController(const THidApi& api, std::unique_ptr<TDeviceChangeWatcher> watcher);
    ~TJvHidDeviceController();

    TJvHidDeviceController(const TJvHidDeviceController&) = delete;
    TJvHidDeviceController& operator=(const TJvHidDeviceController&) = delete;

    TJvHidEnumerateEvent OnEnumerate;
    std::function<void()> OnDeviceChange;

    // Calls OnEnumerate for each plugged-in device in list order with its index
    // in the list; stops when it returns false. The handler may open and use
    // the device, and may check it out.
    void Enumerate();

    // Takes the device at Idx for the program: it then stays alive (its handle
    // open while plugged in) until the controller is destroyed, also once
    // unplugged. False, with HidDev = nullptr, for an index outside the list
    // or a device already checked out.
    bool CheckOutByIndex(TJvHidDevice*& HidDev, int Idx);
    // Gives back a device checked out here: from then on it is released as
    // soon as it is unplugged (at once when it is already), so a program that
    // meets devices for months keeps only those still plugged in. HidDev must
    // not be used afterwards. False for a device not checked out here.
    bool CheckIn(const TJvHidDevice* HidDev);

    // What to wait on before calling DeviceChange() (a descriptor to read, on
    // Windows an event); kNoWaitable when there is none and
    // DeviceChange() is to be called every PollIntervalMs() instead.
    TWaitable ChangeWaitable() const;
    int PollIntervalMs() const;

    // The one device-change path: takes the pending notices, enumerates again
    // and matches path and instance of each device found with those of the
    // plugged-in devices held, through a hash set: linear in the device count. New devices are
    // appended; devices no longer found (also those that left and returned at the same path) are
    // marked unplugged (their handles closed, OnUnplug raised), and released unless checked out.
    // Raises OnDeviceChange when anything arrived or left.
    void DeviceChange();

private:
    struct TEntry {
        std::unique_ptr<TJvHidDevice> Device;
        bool CheckedOut = false;
    };

    // Marks the devices that left and appends the ones that arrived; true when
    // either happened.
    bool UpdateList(const std::vector<THidDeviceInfo>& present);
    // Drops unplugged devices nobody checked out, unless a handler up the
    // stack may still be using them.
    void ReleaseUnplugged();

    THidApi m_api;
    std::unique_ptr<TDeviceChangeWatcher> m_watcher;
    std::vector<TEntry> m_entries;
    // Enumerate and DeviceChange calls in progress: their handlers may run a
    // nested event loop that reaches DeviceChange(), which then must not
    // release devices under them.
    int m_busy = 0;
};
