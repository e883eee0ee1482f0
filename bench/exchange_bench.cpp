#include <memory>

#include <benchmark/benchmark.h>

#include "device/Exchange.h"
#include "hid/JvHidDevice.h"
#include "hid/uHidDevice.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualModule.h"

// One load exchange with a virtual module through the whole stack: frame,
// device link, platform layer, virtual bus. With no wait it measures
// everything but the wait; with the reply wait it is what the user waits for.

namespace {

constexpr int kInputBuffers = 128;

void BM_LoadExchange(benchmark::State& state) {
    TVirtualHidBus::Instance().Reset();
    const auto module = std::make_shared<TVirtualModule>();
    const std::string path = TVirtualHidBus::Instance().Plug(module);
    TJvHidDevice hidDevice(
        TVirtualHidBus::Api(),
        THidDeviceInfo{
            path, module->Identity().VendorID, module->Identity().ProductID, {}, {}, {}});
    if (!hidDevice.SetNumInputBuffers(kInputBuffers)) {
        state.SkipWithError("the virtual module cannot be opened");
        return;
    }
    THidDevice link;
    link.SetDevice(&hidDevice);
    const int waitMs = static_cast<int>(state.range(0));

    for (auto _ : state) {
        TZorvanWifiConfiguration configuration;
        if (!LoadConfiguration(&link, configuration, waitMs)) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(configuration);
    }
}
BENCHMARK(BM_LoadExchange)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadExchange)->Arg(kReplyWaitMs)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
