#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "cli/CliError.h"
#include "cli/CliRunner.h"
#include "hid/JvHidDeviceController.h"
#include "sim/VirtualBusWatcher.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualModule.h"

// `zorvan-wifi provision` as a station runs it, in process over virtual
// modules:
// - Station: one module plugged in after another, N times. The cost of the
//   last hundred modules against the first hundred, and the memory the run
//   keeps per module, show whether a station slows down or grows over months.
// - Arrivals: M modules plugged in at once, answering after 3 ms, all
//   written. The floor is the three exchanges one module needs (load, save,
//   load back): 9 ms, whatever M.

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kReplyDelay = 3ms;
constexpr int kExchangesPerModule = 3;
constexpr int kWindow = 100;

// Takes every byte, keeps none: a station's output is read by whoever
// watches it, not by the process.
class TDiscardBuf : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// The process's resident memory in KiB, as Linux counts it; 0 elsewhere.
double ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6));
    return 0;
}

// Runs provision --count count over the virtual bus; onWaiting is called
// each time the run waits for devices.
TExitCode RunProvision(int count, const std::function<void()>& onWaiting) {
    TDiscardBuf discard;
    std::istream in(&discard);
    std::ostream out(&discard);
    std::ostream err(&discard);
    const TCliEnvironment environment{
        in,
        out,
        err,
        [](bool) {
            return TDeviceBackend{std::make_unique<TJvHidDeviceController>(
                                      TVirtualHidBus::Api(), TVirtualBusWatcher::Create()),
                                  [](const std::string&) { return TDeviceAccess::OpenFailed; }};
        },
        {},
        {},
        {},
        onWaiting};
    return static_cast<TExitCode>(
        RunCli({"provision", "--ssid", "Station", "--count", std::to_string(count)}, environment));
}

void BM_Station(benchmark::State& state) {
    const int cycles = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TVirtualHidBus& bus = TVirtualHidBus::Instance();
        bus.Reset();
        std::string plugged;
        std::vector<TClock::time_point> arrivals;
        arrivals.reserve(static_cast<size_t>(cycles) + 1);
        double residentAfterWarmUp = 0;
        const auto replug = [&] {
            if (!plugged.empty())
                bus.Unplug(plugged);
            arrivals.push_back(TClock::now());
            if (arrivals.size() == kWindow)
                residentAfterWarmUp = ResidentKiB();
            if (static_cast<int>(arrivals.size()) <= cycles)
                plugged = bus.Plug(std::make_shared<TVirtualModule>(L"ZW-S"));
        };
        replug();
        if (RunProvision(cycles, replug) != TExitCode::Success) {
            state.SkipWithError("a module was not written");
            break;
        }
        arrivals.push_back(TClock::now());
        const double residentAtEnd = ResidentKiB();
        const auto perModuleUs = [&](size_t from) {
            return std::chrono::duration<double, std::micro>(arrivals[from + kWindow] -
                                                             arrivals[from])
                       .count() /
                   kWindow;
        };
        state.counters["first_100_us_per_module"] = perModuleUs(0);
        state.counters["last_100_us_per_module"] = perModuleUs(arrivals.size() - 1 - kWindow);
        state.counters["kept_bytes_per_module"] =
            cycles > kWindow ? (residentAtEnd - residentAfterWarmUp) * 1024 / (cycles - kWindow)
                             : 0;
        bus.Reset();
    }
}

BENCHMARK(BM_Station)
    ->ArgName("cycles")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_Arrivals(benchmark::State& state) {
    const int modules = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TVirtualHidBus& bus = TVirtualHidBus::Instance();
        bus.Reset();
        for (int i = 0; i < modules; ++i) {
            auto module = std::make_shared<TVirtualModule>(L"ZW-" + std::to_wstring(100 + i));
            module->SetBehaviour({.ReplyDelay = kReplyDelay});
            bus.Plug(module);
        }
        state.ResumeTiming();
        if (RunProvision(modules, {}) != TExitCode::Success) {
            state.SkipWithError("a module was not written");
            break;
        }
    }
    state.counters["floor_ms"] = static_cast<double>(kExchangesPerModule * kReplyDelay.count());
    TVirtualHidBus::Instance().Reset();
}

BENCHMARK(BM_Arrivals)
    ->ArgName("modules")
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
