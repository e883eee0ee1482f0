/*
 * Plays hidapi in memory: Api() hands out a table of static functions that work on the one shared
 * bus, and Plug puts devices on it. A write is cut into wire reports and given to the device at
 * once, while input reports move only when a read asks: Deliver copies what has fallen due into
 * the queues of the open handles, and the read takes the oldest. Plugs, handles and node numbers
 * refer to each other by number under one mutex. It is not recursive, so a function that locks it
 * must not be called with it held.
 */
#include "sim/VirtualHidBus.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "hid/ReportDescriptor.h"
#include "sim/VirtualBusWatcher.h"
#include "text/Exception.h"

namespace {

constexpr char kPathPrefix[] = "virtual/hidraw";
constexpr int kFailure = -1;
constexpr int kSuccess = 0;
// hidraw refuses shorter writes.
constexpr size_t kMinWriteLength = 2;
// Byte 0 of a write to a device without report IDs, which usbhid leaves off.
constexpr unsigned char kNoReportId = 0x00;

}  // namespace

// Holds one plug's lock on the bus.
class TVirtualDeviceLock final : public THidDeviceLock {
public:
    TVirtualDeviceLock(TVirtualHidBus& bus, uint64_t plug) : m_bus(bus), m_plug(plug) {}
    ~TVirtualDeviceLock() override { m_bus.ReleaseLock(m_plug); }
    TVirtualDeviceLock(const TVirtualDeviceLock&) = delete;
    TVirtualDeviceLock& operator=(const TVirtualDeviceLock&) = delete;

private:
    TVirtualHidBus& m_bus;
    uint64_t m_plug;
};

namespace {

// The pointer is only a number in disguise and is never dereferenced here: it has to be looked up
// in m_handles. Numbering starts at 1 because 0 would become the null pointer that means a failed
// open.
hid_device* ToHandle(uintptr_t number) {
    return reinterpret_cast<hid_device*>(number);
}

uintptr_t ToNumber(hid_device* handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

}  // namespace

TVirtualHidBus& TVirtualHidBus::Instance() {
    static TVirtualHidBus bus;
    return bus;
}

const THidApi& TVirtualHidBus::Api() {
    static const THidApi api{
        .Enumerate = VirtualEnumerate,
        .OpenPath = VirtualOpenPath,
        .Close = VirtualClose,
        .SetNumInputBuffers = VirtualSetNumInputBuffers,
        .Write = VirtualWrite,
        .ReadTimeout = VirtualReadTimeout,
        .GetManufacturerString = VirtualGetManufacturerString,
        .GetProductString = VirtualGetProductString,
        .GetSerialNumberString = VirtualGetSerialNumberString,
        .GetReportLengths = VirtualGetReportLengths,
        .LockPath = VirtualLockPath,
    };
    return api;
}

std::string TVirtualHidBus::Plug(std::shared_ptr<TVirtualHidDevice> device) {
    const std::lock_guard lock(m_mutex);
    if (!device)
        throw Exception("No virtual device to plug in.");
    if (device->m_bus != nullptr)
        throw Exception("The virtual device is already plugged in.");
    // Both checks come before this, so a refused plug takes no node number and wakes no watcher.
    const size_t node = TakeNode();
    std::string path = kPathPrefix + std::to_string(node);
    device->Attach(this);
    // The count never restarts, not even in Reset, so a handle or lock left from an earlier plug
    // cannot match a later one, even at the same path.
    const uint64_t plug = ++m_plugCount;
    m_plugged[plug] = {path, std::to_string(plug), std::move(device), node, {}};
    m_plugByPath[path] = plug;
    NotifyListeners();
    return path;
}

bool TVirtualHidBus::Unplug(const std::string& path) {
    const std::lock_guard lock(m_mutex);
    if (!UnplugLocked(path))
        return false;
    NotifyListeners();
    return true;
}

// Handles still open stay in m_handles, marked unplugged, and keep their node numbers until
// closed. With one left open on node 0, the next plug does not get "virtual/hidraw0".
void TVirtualHidBus::Reset() {
    const std::lock_guard lock(m_mutex);
    while (!m_plugged.empty())
        UnplugLocked(m_plugged.begin()->second.Path);
    m_clockOffsetNs = 0;
    NotifyListeners();
}

// Takes no mutex, since the offset is atomic; Deliver and VirtualOpenPath call this with the bus
// already locked.
std::chrono::steady_clock::time_point TVirtualHidBus::Now() const {
    return std::chrono::steady_clock::now() + std::chrono::nanoseconds(m_clockOffsetNs.load());
}

void TVirtualHidBus::AdvanceClock(std::chrono::milliseconds step) {
    m_clockOffsetNs += std::chrono::duration_cast<std::chrono::nanoseconds>(step).count();
}

void TVirtualHidBus::AddChangeListener(TVirtualBusWatcher& watcher) {
    const std::lock_guard lock(m_mutex);
    m_listeners.push_back(&watcher);
}

// Notices are sent under the same mutex, so once this returns no Notify is running on the watcher
// or can still reach it, and it may be destroyed.
void TVirtualHidBus::RemoveChangeListener(TVirtualBusWatcher& watcher) {
    const std::lock_guard lock(m_mutex);
    std::erase(m_listeners, &watcher);
}

std::vector<THidDeviceInfo> TVirtualHidBus::VirtualEnumerate() {
    TVirtualHidBus& bus = Instance();
    const std::lock_guard lock(bus.m_mutex);
    std::vector<THidDeviceInfo> devices;
    devices.reserve(bus.m_plugged.size());
    for (const auto& [plug, plugged] : bus.m_plugged) {
        const TVirtualHidIdentity& identity = plugged.Device->Identity();
        // As sysfs shows them, to every user.
        devices.push_back({plugged.Path, identity.VendorID, identity.ProductID, plugged.InstanceId,
                           identity.Manufacturer, identity.Product});
    }
    return devices;
}

TDeviceLock::TResult TVirtualHidBus::VirtualLockPath(const char* path, int milliseconds,
                                                     std::unique_ptr<THidDeviceLock>& lock) {
    // Must come before the mutex is taken: if the caller passes in a lock it still holds,
    // destroying it calls ReleaseLock, which locks the same mutex.
    lock.reset();
    TVirtualHidBus& bus = Instance();
    std::unique_lock guard(bus.m_mutex);
    const auto byPath = bus.m_plugByPath.find(path);
    if (byPath == bus.m_plugByPath.end())
        return TDeviceLock::TResult::Failed;
    // Only the number is kept across the wait. The wait gives up the mutex, so the device may be
    // unplugged meanwhile and iterators into the maps may go stale; that is why the plug is looked
    // up again afterwards.
    const uint64_t plug = byPath->second;
    const auto free = [&bus, plug] {
        const auto found = bus.m_plugged.find(plug);
        return found == bus.m_plugged.end() || !found->second.Locked;
    };
    // The predicate is also true once the plug is gone, so a waiter fails at once instead of
    // sitting out its time. With 0 or negative milliseconds it is checked without waiting.
    bus.m_lockReleased.wait_for(guard, std::chrono::milliseconds(std::max(0, milliseconds)), free);
    const auto found = bus.m_plugged.find(plug);
    if (found == bus.m_plugged.end())
        return TDeviceLock::TResult::Failed;
    if (found->second.Locked)
        return TDeviceLock::TResult::Busy;
    found->second.Locked = true;
    lock = std::make_unique<TVirtualDeviceLock>(bus, plug);
    return TDeviceLock::TResult::Taken;
}

// A lock may outlive its device. Its plug number is then no longer found and nothing is unlocked,
// so it cannot free the lock of a device plugged in later at the same path.
void TVirtualHidBus::ReleaseLock(uint64_t plug) {
    {
        const std::lock_guard guard(m_mutex);
        const auto found = m_plugged.find(plug);
        if (found != m_plugged.end())
            found->second.Locked = false;
    }
    m_lockReleased.notify_all();
}

hid_device* TVirtualHidBus::VirtualOpenPath(const char* path) {
    TVirtualHidBus& bus = Instance();
    const std::lock_guard lock(bus.m_mutex);
    TPlugged* plugged = bus.FindPlugged(path);
    if (plugged == nullptr)
        return nullptr;
    // Reports that fell due while no handle was open had no reader to reach.
    if (plugged->Handles.empty())
        plugged->Device->TakeDueReports(bus.Now());
    const uintptr_t number = bus.m_nextHandle++;
    THandle& handle = bus.m_handles[number];
    handle.Node = plugged->Node;
    handle.Plug = bus.m_plugByPath.at(plugged->Path);
    handle.Device = plugged->Device;
    plugged->Handles.push_back(number);
    // The handle holds the node too: plugged in with two handles open, a node counts 3 and is free
    // only after the unplug and both closes.
    ++bus.m_nodeHolders[plugged->Node];
    return ToHandle(number);
}

void TVirtualHidBus::VirtualClose(hid_device* device) {
    TVirtualHidBus& bus = Instance();
    const std::lock_guard lock(bus.m_mutex);
    // An unknown number is ignored, so closing twice does not release the node twice.
    const auto found = bus.m_handles.find(ToNumber(device));
    if (found == bus.m_handles.end())
        return;
    // After an unplug the plug's record is gone and there is no handle list to tidy, but the
    // handle's hold on the node must still be released.
    const auto plugged = bus.m_plugged.find(found->second.Plug);
    if (plugged != bus.m_plugged.end())
        std::erase(plugged->second.Handles, found->first);
    bus.ReleaseNode(found->second.Node);
    bus.m_handles.erase(found);
}

int TVirtualHidBus::VirtualSetNumInputBuffers(hid_device* device, int) {
    TVirtualHidBus& bus = Instance();
    const std::lock_guard lock(bus.m_mutex);
    return bus.FindLiveHandle(device) == nullptr ? kFailure : kSuccess;
}

int TVirtualHidBus::VirtualWrite(hid_device* device, const unsigned char* data, size_t length) {
    TVirtualHidBus& bus = Instance();
    const std::lock_guard lock(bus.m_mutex);
    THandle* handle = bus.FindLiveHandle(device);
    if (handle == nullptr)
        return kFailure;
    // Keep the device alive through a self-unplug, which drops the handle's share.
    const std::shared_ptr<TVirtualHidDevice> target = handle->Device;
    const int written =
        length < kMinWriteLength
            ? kFailure
            : SendToWire(*target, std::string_view(reinterpret_cast<const char*>(data), length));
    // Looked at after the send, so the write that made the device leave still returns its own
    // result. The handle itself stays in the map, marked unplugged, and later calls on it fail.
    if (target->TakeUnplugRequest()) {
        const auto plugged = bus.m_plugged.find(handle->Plug);
        if (plugged != bus.m_plugged.end()) {
            bus.UnplugLocked(plugged->second.Path);
            bus.NotifyListeners();
        }
    }
    return written;
}

int TVirtualHidBus::VirtualReadTimeout(hid_device* device, unsigned char* data, size_t length,
                                       int) {
    TVirtualHidBus& bus = Instance();
    const std::lock_guard lock(bus.m_mutex);
    THandle* handle = bus.FindLiveHandle(device);
    if (handle == nullptr)
        return kFailure;
    // A live handle's plug is always in m_plugged, because UnplugLocked marks the handles before
    // it erases the plug; at() relies on that.
    bus.Deliver(bus.m_plugged.at(handle->Plug));
    if (handle->Queue.empty())
        return 0;
    const std::string report = std::move(handle->Queue.front());
    handle->Queue.pop_front();
    // Like hidraw: what does not fit the caller's buffer is lost with the report.
    const size_t size = std::min(length, report.size());
    std::copy_n(report.begin(), size, data);
    return static_cast<int>(size);
}

int TVirtualHidBus::VirtualGetManufacturerString(hid_device* device, wchar_t* string,
                                                 size_t maxlen) {
    return Instance().GetString(device, TString::Manufacturer, string, maxlen);
}

int TVirtualHidBus::VirtualGetProductString(hid_device* device, wchar_t* string, size_t maxlen) {
    return Instance().GetString(device, TString::Product, string, maxlen);
}

int TVirtualHidBus::VirtualGetSerialNumberString(hid_device* device, wchar_t* string,
                                                 size_t maxlen) {
    return Instance().GetString(device, TString::SerialNumber, string, maxlen);
}

TReportLengths TVirtualHidBus::VirtualGetReportLengths(const char* path) {
    TVirtualHidBus& bus = Instance();
    const std::lock_guard lock(bus.m_mutex);
    const TPlugged* plugged = bus.FindPlugged(path);
    return ReportLengthsOf(plugged == nullptr ? std::string_view()
                                              : plugged->Device->Identity().ReportDescriptor);
}

int TVirtualHidBus::GetString(hid_device* device, TString which, wchar_t* string, size_t maxlen) {
    const std::lock_guard lock(m_mutex);
    THandle* handle = FindLiveHandle(device);
    if (handle == nullptr || maxlen == 0)
        return kFailure;
    handle->Device->CountStringRequest();
    const TVirtualHidIdentity& identity = handle->Device->Identity();
    const std::wstring& text = which == TString::Manufacturer ? identity.Manufacturer
                               : which == TString::Product    ? identity.Product
                                                              : identity.SerialNumber;
    // One place is kept for the terminator and longer text is cut without an error: "KB-4711" with
    // maxlen 4 gives "KB-".
    const size_t count = std::min(maxlen - 1, text.size());
    std::copy_n(text.begin(), count, string);
    string[count] = L'\0';
    return kSuccess;
}

TVirtualHidBus::THandle* TVirtualHidBus::FindLiveHandle(hid_device* device) {
    const auto found = m_handles.find(ToNumber(device));
    if (found == m_handles.end() || found->second.Unplugged)
        return nullptr;
    return &found->second;
}

TVirtualHidBus::TPlugged* TVirtualHidBus::FindPlugged(const std::string& path) {
    const auto found = m_plugByPath.find(path);
    return found == m_plugByPath.end() ? nullptr : &m_plugged.at(found->second);
}

// Takes the lowest free number, or a new one at the end when none is free. With 0, 1 and 2 held
// the next is 3; had 1 been released by its last holder, it would be 1.
size_t TVirtualHidBus::TakeNode() {
    size_t node = m_nodeHolders.size();
    if (m_freeNodes.empty())
        m_nodeHolders.push_back(0);
    else
        node = m_freeNodes.extract(m_freeNodes.begin()).value();
    ++m_nodeHolders[node];
    return node;
}

void TVirtualHidBus::ReleaseNode(size_t node) {
    if (--m_nodeHolders[node] == 0)
        m_freeNodes.insert(node);
}

bool TVirtualHidBus::UnplugLocked(const std::string& path) {
    // The path may be a reference into the very record erased below, as Reset and VirtualWrite
    // pass it, so it must not be used after the erase.
    const auto byPath = m_plugByPath.find(path);
    if (byPath == m_plugByPath.end())
        return false;
    const auto found = m_plugged.find(byPath->second);
    // The handles are marked, not erased: their owners have yet to close them, and VirtualClose
    // needs the entry to release the node.
    for (const uintptr_t number : found->second.Handles) {
        THandle& handle = m_handles.at(number);
        handle.Unplugged = true;
        handle.Queue.clear();
    }
    found->second.Device->Detach();
    ReleaseNode(found->second.Node);
    m_plugByPath.erase(byPath);
    m_plugged.erase(found);
    // Wakes those waiting for this device's lock, so that they see the plug is gone.
    m_lockReleased.notify_all();
    return true;
}

// The caller has made sure that bytes is not empty. For example, 65 bytes led by 0 on a 64-byte
// report go out as one piece of 64, and the result is 65 if the device takes them all.
int TVirtualHidBus::SendToWire(TVirtualHidDevice& device, std::string_view bytes) {
    const size_t pieceSize = device.OutputWireReportSize();
    if (pieceSize == 0)
        return kFailure;
    int written = 0;
    if (static_cast<unsigned char>(bytes.front()) == kNoReportId) {
        bytes.remove_prefix(1);
        ++written;
    }
    for (size_t pos = 0; pos < bytes.size(); pos += pieceSize) {
        // A failed piece fails the whole write, though the device has already received the pieces
        // before it.
        const int taken = device.ReceiveOutputReport(std::string(bytes.substr(pos, pieceSize)));
        if (taken < 0)
            return kFailure;
        written += taken;
    }
    return written;
}

// The due reports are taken from the device once, so each open handle has to get its own copy
// here. A full queue loses only its own copy: with 130 reports due at one read and an empty queue,
// 128 are queued and the last two dropped.
void TVirtualHidBus::Deliver(TPlugged& plugged) {
    for (std::string& report : plugged.Device->TakeDueReports(Now())) {
        for (const uintptr_t number : plugged.Handles) {
            THandle& handle = m_handles.at(number);
            if (handle.Queue.size() < kMaxQueuedReports)
                handle.Queue.push_back(report);
        }
    }
}

void TVirtualHidBus::NotifyListeners() const {
    for (TVirtualBusWatcher* watcher : m_listeners)
        watcher->Notify();
}
