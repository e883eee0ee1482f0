#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "cli/DeviceInventory.h"
#include "cli/ModuleWork.h"
#include "device/Exchange.h"
#include "hid/JvHidDeviceController.h"
#include "hid/uHidDevice.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualModule.h"

// What `zorvan-wifi set` costs on virtual modules that answer after a
// realistic delay: load, save and load back per module. Baseline: one
// module after another, each exchange sitting out the full 200 ms reply wait.
// Against it: early replies alone, modules in parallel alone, and both (what
// the command line does).

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kReplyDelay = 3ms;

enum TMode : int64_t { kFixedSequential, kEarlySequential, kFixedParallel, kEarlyParallel };

class TBench {
public:
    explicit TBench(int modules, TVirtualModuleBehaviour behaviour = {.ReplyDelay = kReplyDelay}) {
        TVirtualHidBus::Instance().Reset();
        for (int i = 0; i < modules; ++i) {
            auto module = std::make_shared<TVirtualModule>(L"ZW-" + std::to_wstring(100 + i));
            module->SetBehaviour(behaviour);
            TVirtualHidBus::Instance().Plug(module);
            m_modules.push_back(std::move(module));
        }
        m_controller = std::make_unique<TJvHidDeviceController>(TVirtualHidBus::Api(), nullptr);
        m_controller->DeviceChange();
        m_devices = TakeInventory(
            *m_controller, [](const std::string&) { return TDeviceAccess::OpenFailed; },
            *SingleByteCodePage(kWesternEuropeanCodePage));
        for (const TDeviceEntry& entry : m_devices)
            m_entries.push_back(&entry);
    }
    ~TBench() {
        m_controller.reset();
        TVirtualHidBus::Instance().Reset();
    }

    // Sets a fresh SSID on every module; false when any did not verify.
    bool Set(const TModuleWork& work, int round) {
        TSettingsChange change;
        change.Values.Ssid = "Round-" + std::to_string(round);
        change.Give(TConfigurationField::Ssid);
        const std::vector<TModuleChange> changes(m_entries.size(), TModuleChange{change, {}});
        for (const TModuleOutcome& outcome : WriteModules(m_entries, changes, work))
            if (outcome.Result != TModuleResult::Verified)
                return false;
        return true;
    }

    THidDevice& Link() {
        m_link.SetDevice(m_devices.front().Device);
        return m_link;
    }

private:
    std::vector<std::shared_ptr<TVirtualModule>> m_modules;
    std::unique_ptr<TJvHidDeviceController> m_controller;
    std::vector<TDeviceEntry> m_devices;
    std::vector<const TDeviceEntry*> m_entries;
    THidDevice m_link;
};

TModuleWork WorkFor(int64_t mode) {
    TModuleWork work;
    work.Exchange.FinishEarly = mode == kEarlySequential || mode == kEarlyParallel;
    work.Parallel = mode == kFixedParallel || mode == kEarlyParallel;
    return work;
}

void BM_Set(benchmark::State& state) {
    TBench bench(static_cast<int>(state.range(0)));
    const TModuleWork work = WorkFor(state.range(1));
    int round = 0;
    for (auto _ : state) {
        if (!bench.Set(work, ++round)) {
            state.SkipWithError("a module did not verify");
            break;
        }
    }
}

// One load exchange taken early, against the module's reply delay.
void BM_EarlyLoad(benchmark::State& state) {
    TBench bench(1);
    THidDevice& link = bench.Link();
    TExchangeOptions options;
    for (auto _ : state) {
        TZorvanWifiConfiguration configuration;
        if (!LoadConfiguration(&link, configuration, options)) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(configuration);
    }
    state.counters["reply_delay_ms"] = static_cast<double>(kReplyDelay.count());
}

BENCHMARK(BM_EarlyLoad)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// One load from a module that never answers: the whole wait, and the
// processor time spent reading the queue meanwhile.
void BM_SilentLoad(benchmark::State& state) {
    TBench bench(1, {.Faults = {.Silent = true}});
    THidDevice& link = bench.Link();
    for (auto _ : state) {
        TZorvanWifiConfiguration configuration;
        if (LoadConfiguration(&link, configuration, TExchangeOptions{})) {
            state.SkipWithError("a silent module answered");
            break;
        }
    }
}

BENCHMARK(BM_SilentLoad)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);
// The fixed wait makes an iteration last seconds; one is as good as many.
BENCHMARK(BM_Set)
    ->ArgNames({"modules", "mode"})
    ->Args({1, kFixedSequential})
    ->Args({20, kFixedSequential})
    ->Args({20, kFixedParallel})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Set)
    ->ArgNames({"modules", "mode"})
    ->Args({1, kEarlySequential})
    ->Args({1, kEarlyParallel})
    ->Args({20, kEarlySequential})
    ->Args({20, kEarlyParallel})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
