#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hid/HidApi.h"
#include "sim/VirtualHidDevice.h"

class TVirtualBusWatcher;

// The process's virtual HID bus: the devices plugged into it, the handles open
// on them, and a THidApi table (Api()) that plays hidapi over them, so the
// real platform layer runs unchanged on virtual devices. One bus per process,
// as hidapi itself is process-wide; its calls may come from any thread.
//
// Driver model, per open handle as hidraw keeps it: a queue of at most
// kMaxQueuedReports input reports. When the queue is full a newly arriving
// report is dropped and the queued ones are kept, which is what Linux's
// hidraw does (its ring refuses a report once full); the queue size is the
// count the program asks of the driver, whatever count it asks. Reads never wait, whatever timeout
// they are given: they take the oldest queued report or find none.
//
// Writes, as hidraw and usbhid put them on the wire: fewer than 2 bytes are
// refused. Byte 0 is left off only when it is 0 (a device without report IDs);
// any other value is sent as data. The bytes sent reach the device in pieces
// of its output report size (OutputWireReportSize), the last one shorter: 65
// bytes for a 64-byte report arrive as a 64-byte and a 1-byte report. The
// write's result counts the bytes the device took, plus the byte left off; it
// fails when the device has no output report or fails a piece.
//
// Paths are "virtual/hidrawN", N the lowest number neither a plugged-in
// device nor a handle still open on a device that left holds, as hidraw frees
// a node's number only once its last handle is closed; every plug gets a new
// instance id, as the kernel names every HID device it adds anew.
// Enumeration lists devices in the order they were plugged in.
//
// Each plugged-in device has one lock (LockPath), as each device node has
// one flock: any handle's lock excludes every other, until the lock object
// is destroyed; a device that left takes its lock with it.
//
// Plugging, opening, reading and unplugging find what they need through hash
// maps and a set of free node numbers: none of them walks every device or
// every handle, so a bus with thousands of devices stays quick.
class TVirtualHidBus {
public:
    static constexpr size_t kMaxQueuedReports = 128;

    static TVirtualHidBus& Instance();

    TVirtualHidBus(const TVirtualHidBus&) = delete;
    TVirtualHidBus& operator=(const TVirtualHidBus&) = delete;

    // hidapi over this bus.
    static const THidApi& Api();

    // Plugs device in and returns its path. Throws Exception for a null device
    // or one already plugged in.
    std::string Plug(std::shared_ptr<TVirtualHidDevice> device);
    // Unplugs the device at path: its open handles fail every call from now
    // on, and its reports not yet read are gone. False when nothing is
    // plugged in there.
    bool Unplug(const std::string& path);
    // Back to the state of a fresh process: everything unplugged, the clock
    // back in step with the steady clock.
    void Reset();

    // The bus clock: the steady clock plus every AdvanceClock so far. Reports
    // sent with a delay fall due by it, so tests move time on without sleeping.
    std::chrono::steady_clock::time_point Now() const;
    void AdvanceClock(std::chrono::milliseconds step);

    // Every plug and unplug calls Notify() on each listening watcher, with the
    // bus locked. A watcher stays registered until it removes itself.
    void AddChangeListener(TVirtualBusWatcher& watcher);
    void RemoveChangeListener(TVirtualBusWatcher& watcher);

private:
    friend class TVirtualDeviceLock;

    struct TPlugged {
        std::string Path;
        std::string InstanceId;
        std::shared_ptr<TVirtualHidDevice> Device;
        size_t Node = 0;
        std::vector<uintptr_t> Handles;  // open on the device since this plug
        bool Locked = false;
    };
    struct THandle {
        size_t Node = 0;    // the node the handle was opened on
        uint64_t Plug = 0;  // the plug it was opened on: the key in m_plugged
        std::shared_ptr<TVirtualHidDevice> Device;
        std::deque<std::string> Queue;
        bool Unplugged = false;
    };
    enum class TString { Manufacturer, Product, SerialNumber };

    TVirtualHidBus() = default;

    // The hidapi side, behind Api().
    static std::vector<THidDeviceInfo> VirtualEnumerate();
    static hid_device* VirtualOpenPath(const char* path);
    static void VirtualClose(hid_device* device);
    static int VirtualSetNumInputBuffers(hid_device* device, int count);
    static int VirtualWrite(hid_device* device, const unsigned char* data, size_t length);
    static int VirtualReadTimeout(hid_device* device, unsigned char* data, size_t length,
                                  int milliseconds);
    static int VirtualGetManufacturerString(hid_device* device, wchar_t* string, size_t maxlen);
    static int VirtualGetProductString(hid_device* device, wchar_t* string, size_t maxlen);
    static int VirtualGetSerialNumberString(hid_device* device, wchar_t* string, size_t maxlen);
    static TReportLengths VirtualGetReportLengths(const char* path);
    static TDeviceLock::TResult VirtualLockPath(const char* path, int milliseconds,
                                                std::unique_ptr<THidDeviceLock>& lock);
    void ReleaseLock(uint64_t plug);

    int GetString(hid_device* device, TString which, wchar_t* string, size_t maxlen);
    THandle* FindLiveHandle(hid_device* device);
    TPlugged* FindPlugged(const std::string& path);
    // A node number is held by the device plugged in there and by every
    // handle opened on it, also once the device has left.
    size_t TakeNode();
    void ReleaseNode(size_t node);
    // Called with m_mutex held.
    bool UnplugLocked(const std::string& path);
    // Hands the device the bytes of one write as its wire reports.
    static int SendToWire(TVirtualHidDevice& device, std::string_view bytes);
    // Moves the device's reports that are due into the queues of its handles.
    void Deliver(TPlugged& plugged);
    // Called with m_mutex held; a watcher's Notify never blocks.
    void NotifyListeners() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_lockReleased;
    // By plug count, which is also the instance id: enumeration order.
    std::map<uint64_t, TPlugged> m_plugged;
    std::unordered_map<std::string, uint64_t> m_plugByPath;
    // Handles are numbered, never reused, so a stale hid_device* from an
    // earlier test is recognised rather than taken for a newer handle.
    std::unordered_map<uintptr_t, THandle> m_handles;
    uintptr_t m_nextHandle = 1;
    uint64_t m_plugCount = 0;
    // Holders of each node number; the free numbers below the highest in use.
    std::vector<size_t> m_nodeHolders;
    std::set<size_t> m_freeNodes;
    std::vector<TVirtualBusWatcher*> m_listeners;
    std::atomic<int64_t> m_clockOffsetNs{0};
};
