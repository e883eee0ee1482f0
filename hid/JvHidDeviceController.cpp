#include "hid/JvHidDeviceController.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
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
// handle held for the old one is dead. So a device is known by both.
struct TDeviceKey {
    std::string_view Path;
    std::string_view InstanceId;

    bool operator==(const TDeviceKey&) const = default;
};

struct TDeviceKeyHash {
    size_t operator()(const TDeviceKey& key) const {
        const std::hash<std::string_view> hash;
        // Boost's hash_combine step.
        constexpr size_t kGoldenRatio = 0x9E3779B9;
        constexpr unsigned kShiftLeft = 6;
        constexpr unsigned kShiftRight = 2;
        const size_t seed = hash(key.Path);
        return seed ^
               (hash(key.InstanceId) + kGoldenRatio + (seed << kShiftLeft) + (seed >> kShiftRight));
    }
};

// Views into the strings of the devices or infos they were made from.
using TDeviceKeys = std::unordered_set<TDeviceKey, TDeviceKeyHash>;

TDeviceKey KeyOf(const TJvHidDevice& device) {
    return {device.DevicePath(), device.InstanceId()};
}

TDeviceKey KeyOf(const THidDeviceInfo& info) {
    return {info.Path, info.InstanceId};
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

bool TJvHidDeviceController::CheckIn(const TJvHidDevice* HidDev) {
    const auto found = std::find_if(
        m_entries.begin(), m_entries.end(),
        [HidDev](const TEntry& entry) { return entry.CheckedOut && entry.Device.get() == HidDev; });
    if (found == m_entries.end())
        return false;
    found->CheckedOut = false;
    ReleaseUnplugged();
    return true;
}

TWaitable TJvHidDeviceController::ChangeWaitable() const {
    return m_watcher ? m_watcher->Waitable() : kNoWaitable;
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
    TDeviceKeys found;
    found.reserve(present.size());
    for (const THidDeviceInfo& info : present)
        found.insert(KeyOf(info));
    bool changed = false;
    // By index, and asking the list afresh each time: an OnUnplug handler may
    // run a nested DeviceChange() that appends.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        TJvHidDevice& device = *m_entries[i].Device;
        if (device.IsPluggedIn() && !found.contains(KeyOf(device))) {
            device.MarkUnplugged();
            changed = true;
        }
    }
    // Taken after the unplug handlers have run, so that what a nested
    // DeviceChange() appended counts as held.
    TDeviceKeys held;
    held.reserve(m_entries.size());
    for (const TEntry& entry : m_entries)
        if (entry.Device->IsPluggedIn())
            held.insert(KeyOf(*entry.Device));
    // hidapi lists a path once per top-level collection: one device per path.
    for (const THidDeviceInfo& info : present) {
        if (held.contains(KeyOf(info)))
            continue;
        m_entries.push_back({std::make_unique<TJvHidDevice>(m_api, info), false});
        held.insert(KeyOf(*m_entries.back().Device));
        changed = true;
    }
    return changed;
}

void TJvHidDeviceController::ReleaseUnplugged() {
    if (m_busy > 0)
        return;
    std::erase_if(m_entries, [](const TEntry& entry) {
        return !entry.CheckedOut && !entry.Device->IsPluggedIn();
    });
}
