#include "hid/JvHidDeviceController.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Re-enumeration is cheap next to a human plugging a device in.
constexpr int kPollIntervalMs = 1000;

// Counts a running Enumerate or DeviceChange for as long as it runs, also when
// a handler throws.
class TBusyScope {
public:
    explicit TBusyScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~TBusyScope() { --m_depth; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    int& m_depth;
};

// A device that left and came back at the same path is another device: the
// handle held for the old one is dead.
bool IsSameDevice(const TJvHidDevice& device, const THidDeviceInfo& info) {
    return device.DevicePath() == info.Path && device.InstanceId() == info.InstanceId;
}

}  // namespace

TJvHidDeviceController::TJvHidDeviceController(const THidApi& api,
                                               std::unique_ptr<TDeviceChangeWatcher> watcher)
    : m_api(api), m_watcher(std::move(watcher)) {}

TJvHidDeviceController::~TJvHidDeviceController() = default;

void TJvHidDeviceController::Enumerate() {
    if (!OnEnumerate)
        return;
    const TBusyScope scope(m_busy);
    // By index: a handler's nested DeviceChange() may append to the list.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        TJvHidDevice& device = *m_entries[i].Device;
        if (device.IsPluggedIn() && !OnEnumerate(device, static_cast<int>(i)))
            break;
    }
}

bool TJvHidDeviceController::CheckOutByIndex(TJvHidDevice*& HidDev, int Idx) {
    HidDev = nullptr;
    if (Idx < 0 || static_cast<size_t>(Idx) >= m_entries.size())
        return false;
    TEntry& entry = m_entries[static_cast<size_t>(Idx)];
    if (entry.CheckedOut)
        return false;
    entry.CheckedOut = true;
    HidDev = entry.Device.get();
    return true;
}

TChangeWaitable TJvHidDeviceController::ChangeWaitable() const {
    return m_watcher ? m_watcher->Waitable() : kNoChangeWaitable;
}

int TJvHidDeviceController::PollIntervalMs() const {
    return kPollIntervalMs;
}

void TJvHidDeviceController::DeviceChange() {
    if (m_watcher)
        m_watcher->Drain();
    bool changed = false;
    {
        const TBusyScope scope(m_busy);
        changed = UpdateList(m_api.Enumerate());
    }
    ReleaseUnplugged();
    if (changed && OnDeviceChange)
        OnDeviceChange();
}

bool TJvHidDeviceController::UpdateList(const std::vector<THidDeviceInfo>& present) {
    bool changed = false;
    // By index, and asking the list afresh each time: an OnUnplug handler may
    // run a nested DeviceChange() that appends.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        TJvHidDevice& device = *m_entries[i].Device;
        const bool stillThere = std::any_of(
            present.begin(), present.end(),
            [&device](const THidDeviceInfo& info) { return IsSameDevice(device, info); });
        if (device.IsPluggedIn() && !stillThere) {
            device.MarkUnplugged();
            changed = true;
        }
    }
    // hidapi lists a path once per top-level collection: one device per path.
    for (const THidDeviceInfo& info : present) {
        if (!HoldsPluggedIn(info)) {
            m_entries.push_back({std::make_unique<TJvHidDevice>(m_api, info), false});
            changed = true;
        }
    }
    return changed;
}

bool TJvHidDeviceController::HoldsPluggedIn(const THidDeviceInfo& info) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [&info](const TEntry& entry) {
        return entry.Device->IsPluggedIn() && IsSameDevice(*entry.Device, info);
    });
}

void TJvHidDeviceController::ReleaseUnplugged() {
    if (m_busy > 0)
        return;
    std::erase_if(m_entries, [](const TEntry& entry) {
        return !entry.CheckedOut && !entry.Device->IsPluggedIn();
    });
}
