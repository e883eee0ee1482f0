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
    };
    return api;
}

std::string TVirtualHidBus::Plug(std::shared_ptr<TVirtualHidDevice> device) {
    const std::lock_guard lock(m_mutex);
    if (!device)
        throw Exception("No virtual device to plug in.");
    if (device->m_bus != nullptr)
        throw Exception("The virtual device is already plugged in.");
    size_t number = 0;
    while (PathTaken(kPathPrefix + std::to_string(number)))
        ++number;
    std::string path = kPathPrefix + std::to_string(number);
    device->Attach(this);
    m_plugged.push_back({path, std::to_string(++m_plugCount), std::move(device)});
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

void TVirtualHidBus::Reset() {
    const std::lock_guard lock(m_mutex);
    while (!m_plugged.empty())
        UnplugLocked(m_plugged.front().Path);
    m_clockOffsetNs = 0;
    NotifyListeners();
}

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

void TVirtualHidBus::RemoveChangeListener(TVirtualBusWatcher& watcher) {
    const std::lock_guard lock(m_mutex);
    std::erase(m_listeners, &watcher);
}

std::vector<THidDeviceInfo> TVirtualHidBus::VirtualEnumerate() {
    TVirtualHidBus& bus = Instance();
    const std::lock_guard lock(bus.m_mutex);
    std::vector<THidDeviceInfo> devices;
    for (const TPlugged& plugged : bus.m_plugged) {
        const TVirtualHidIdentity& identity = plugged.Device->Identity();
        // As sysfs shows them, to every user.
        devices.push_back({plugged.Path, identity.VendorID, identity.ProductID, plugged.InstanceId,
                           identity.Manufacturer, identity.Product});
    }
    return devices;
}

hid_device* TVirtualHidBus::VirtualOpenPath(const char* path) {
    TVirtualHidBus& bus = Instance();
    const std::lock_guard lock(bus.m_mutex);
    const TPlugged* plugged = bus.FindPlugged(path);
    if (plugged == nullptr)
        return nullptr;
    // Reports that fell due while no handle was open had no reader to reach.
    const bool alreadyOpen =
        std::any_of(bus.m_handles.begin(), bus.m_handles.end(), [&](const auto& entry) {
            return entry.second.Device == plugged->Device && !entry.second.Unplugged;
        });
    if (!alreadyOpen)
        plugged->Device->TakeDueReports(bus.Now());
    const uintptr_t number = bus.m_nextHandle++;
    THandle& handle = bus.m_handles[number];
    handle.Path = plugged->Path;
    handle.Device = plugged->Device;
    return ToHandle(number);
}

void TVirtualHidBus::VirtualClose(hid_device* device) {
    TVirtualHidBus& bus = Instance();
    const std::lock_guard lock(bus.m_mutex);
    bus.m_handles.erase(ToNumber(device));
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
    if (target->TakeUnplugRequest()) {
        const auto plugged =
            std::find_if(bus.m_plugged.begin(), bus.m_plugged.end(),
                         [&target](const TPlugged& entry) { return entry.Device == target; });
        if (plugged != bus.m_plugged.end()) {
            bus.UnplugLocked(plugged->Path);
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
    bus.Deliver(*handle->Device);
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

const TVirtualHidBus::TPlugged* TVirtualHidBus::FindPlugged(const std::string& path) const {
    const auto found = std::find_if(m_plugged.begin(), m_plugged.end(),
                                    [&path](const TPlugged& entry) { return entry.Path == path; });
    return found == m_plugged.end() ? nullptr : &*found;
}

bool TVirtualHidBus::PathTaken(const std::string& path) const {
    return FindPlugged(path) != nullptr ||
           std::any_of(m_handles.begin(), m_handles.end(),
                       [&path](const auto& entry) { return entry.second.Path == path; });
}

bool TVirtualHidBus::UnplugLocked(const std::string& path) {
    const auto found = std::find_if(m_plugged.begin(), m_plugged.end(),
                                    [&path](const TPlugged& entry) { return entry.Path == path; });
    if (found == m_plugged.end())
        return false;
    for (auto& [number, handle] : m_handles) {
        if (handle.Device == found->Device) {
            handle.Unplugged = true;
            handle.Queue.clear();
        }
    }
    found->Device->Detach();
    m_plugged.erase(found);
    return true;
}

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
        const int taken = device.ReceiveOutputReport(std::string(bytes.substr(pos, pieceSize)));
        if (taken < 0)
            return kFailure;
        written += taken;
    }
    return written;
}

void TVirtualHidBus::Deliver(TVirtualHidDevice& device) {
    for (std::string& report : device.TakeDueReports(Now())) {
        for (auto& [number, handle] : m_handles)
            if (handle.Device.get() == &device && !handle.Unplugged &&
                handle.Queue.size() < kMaxQueuedReports)
                handle.Queue.push_back(report);
    }
}

void TVirtualHidBus::NotifyListeners() const {
    for (TVirtualBusWatcher* watcher : m_listeners)
        watcher->Notify();
}
