#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "cli/DeviceInventory.h"
#include "hid/JvHidDeviceController.h"
#include "sim/VirtualForeignDevice.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualHidDeviceController.h"

// What a rescan costs as the number of HID devices grows, on the virtual bus:
// a device change with nothing changed (the controller matching what it holds
// against what enumeration found), the command line's `list` on a fresh
// controller (which opens every device and reads its strings), and plugging
// the devices in and opening each. Baseline, in the same run: one
// enumeration of the same devices through the hidapi table, the least any
// rescan does. Each reports its time per device (per_device); linear growth
// shows as a per-device time that stays flat from 10 to 10,000 devices.

namespace {

// The time of one call divided by the devices it covers.
void CountPerDevice(benchmark::State& state) {
    state.counters["per_device"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PlugKeyboards(int64_t count) {
    TVirtualHidBus& bus = TVirtualHidBus::Instance();
    bus.Reset();
    for (int64_t i = 0; i < count; ++i)
        bus.Plug(MakeVirtualKeyboard());
}

void BM_Enumerate(benchmark::State& state) {
    PlugKeyboards(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(TVirtualHidBus::Api().Enumerate());
    CountPerDevice(state);
    TVirtualHidBus::Instance().Reset();
}

void BM_Rescan(benchmark::State& state) {
    PlugKeyboards(state.range(0));
    const std::unique_ptr<TJvHidDeviceController> controller = CreateVirtualHidDeviceController();
    controller->DeviceChange();
    for (auto _ : state)
        controller->DeviceChange();
    CountPerDevice(state);
    TVirtualHidBus::Instance().Reset();
}

void BM_List(benchmark::State& state) {
    PlugKeyboards(state.range(0));
    const TAccessProbe probe = [](const std::string&) { return TDeviceAccess::OpenFailed; };
    for (auto _ : state) {
        const std::unique_ptr<TJvHidDeviceController> controller =
            CreateVirtualHidDeviceController();
        controller->DeviceChange();
        benchmark::DoNotOptimize(
            TakeInventory(*controller, probe, *SingleByteCodePage(kWesternEuropeanCodePage)));
    }
    CountPerDevice(state);
    TVirtualHidBus::Instance().Reset();
}

void BM_PlugAndOpen(benchmark::State& state) {
    const THidApi& api = TVirtualHidBus::Api();
    for (auto _ : state) {
        TVirtualHidBus& bus = TVirtualHidBus::Instance();
        std::vector<hid_device*> handles;
        for (int64_t i = 0; i < state.range(0); ++i)
            handles.push_back(api.OpenPath(bus.Plug(MakeVirtualKeyboard()).c_str()));
        for (hid_device* handle : handles)
            api.Close(handle);
        bus.Reset();
    }
    CountPerDevice(state);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->RangeMultiplier(10)->Range(10, 10'000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Enumerate)->Apply(Sizes);
BENCHMARK(BM_Rescan)->Apply(Sizes);
BENCHMARK(BM_List)->Apply(Sizes);
BENCHMARK(BM_PlugAndOpen)->Apply(Sizes);

}  // namespace
