#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CliRunFixture.h"
#include "cli/ModuleWork.h"
#include "sim/VirtualModule.h"

// Many modules at once, each through its own link on its own thread: run
// under ThreadSanitizer in CI (label concurrency).

namespace {

using namespace std::chrono_literals;

constexpr int kModules = 16;

class CliParallelTest : public TCliRunFixture {
protected:
    CliParallelTest() {
        for (int i = 0; i < kModules; ++i) {
            auto module = std::make_shared<TVirtualModule>(L"ZW-" + std::to_wstring(100 + i));
            // Answers after a few milliseconds of real time, so the threads overlap.
            module->SetBehaviour({.ReplyDelay = 2ms});
            m_bus.Plug(module);
            m_modules.push_back(std::move(module));
        }
    }

    std::vector<std::shared_ptr<TVirtualModule>> m_modules;
};

// One run of the tool as a program of its own: its own controller and
// streams, nothing shared with a run beside it but the bus.
TExitCode RunAlone(const std::vector<std::string>& args, const THidApi& api) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const TCliEnvironment environment{
        in,
        out,
        err,
        [&api](bool) {
            return TDeviceBackend{std::make_unique<TJvHidDeviceController>(api, nullptr),
                                  [](const std::string&) { return TDeviceAccess::OpenFailed; }};
        },
        {}};
    return static_cast<TExitCode>(RunCli(args, environment));
}

// Two programs change different fields of one module at the same moment:
// each holds the module from its load to its load back, so whenever both
// say they saved, both changes are held.
TEST_F(CliParallelTest, TwoProgramsChangingDifferentFieldsKeepBoth) {
    constexpr int kRounds = 12;
    const std::shared_ptr<TVirtualModule>& module = m_modules.front();
    // Slow enough that the other program's exchanges come between this one's.
    module->SetBehaviour({.ReplyDelay = 20ms});
    int both = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const std::string ssid = "Both-" + std::to_string(round);
        const std::string ip = "10.3." + std::to_string(round) + ".1";
        std::array<TExitCode, 2> codes{};
        {
            std::jthread name([&] {
                codes[0] = RunAlone({"set", "ZW-100", "--ssid", ssid}, m_api);
            });
            std::jthread address([&] {
                codes[1] = RunAlone({"set", "ZW-100", "--ip", ip}, m_api);
            });
        }
        for (const TExitCode code : codes)
            EXPECT_TRUE(code == TExitCode::Success || code == TExitCode::ModuleBusy)
                << static_cast<int>(code);
        const TZorvanWifiConfiguration held = module->Configuration();
        if (codes[0] == TExitCode::Success) {
            EXPECT_EQ(held.Ssid, ssid);
        }
        if (codes[1] == TExitCode::Success) {
            EXPECT_EQ(IpToText(held.Ip), ip);
        }
        both += codes[0] == TExitCode::Success && codes[1] == TExitCode::Success;
    }
    // The lock's wait is room for the other's whole turn.
    EXPECT_GT(both, 0);
}

TEST_F(CliParallelTest, EveryModuleGetsItsOwnSettingsAndNoOneElses) {
    TJvHidDeviceController controller(m_api, nullptr);
    controller.DeviceChange();
    const std::vector<TDeviceEntry> devices = TakeInventory(
        controller, [](const std::string&) { return TDeviceAccess::OpenFailed; },
        *SingleByteCodePage(kWesternEuropeanCodePage));
    std::vector<const TDeviceEntry*> modules;
    std::vector<TModuleChange> changes;
    for (const TDeviceEntry& entry : devices) {
        modules.push_back(&entry);
        TSettingsChange change;
        change.Values.Ssid = "Unit-" + entry.SerialNumber;
        change.Give(TConfigurationField::Ssid);
        changes.push_back({change, {}});
    }
    const std::vector<TModuleOutcome> written =
        WriteModules(modules, changes, CommandLineWork(true, true, false));
    ASSERT_EQ(written.size(), static_cast<size_t>(kModules));
    for (const TModuleOutcome& outcome : written) {
        SCOPED_TRACE(outcome.Device->SerialNumber);
        EXPECT_EQ(outcome.Result, TModuleResult::Verified) << outcome.Message;
        // The trace holds this module's three exchanges only.
        EXPECT_EQ(std::count_if(outcome.Trace.begin(), outcome.Trace.end(),
                                [](const std::string& line) {
                                    return line.find(": request") != std::string::npos;
                                }),
                  3);
    }
    for (int i = 0; i < kModules; ++i) {
        EXPECT_EQ(m_modules[i]->Configuration().Ssid, "Unit-ZW-" + std::to_string(100 + i));
        EXPECT_EQ(m_modules[i]->Requests().size(), 3u);
    }

    const std::vector<TModuleOutcome> loaded =
        LoadModules(modules, CommandLineWork(false, true, false));
    for (size_t i = 0; i < loaded.size(); ++i) {
        ASSERT_TRUE(loaded[i].Configuration);
        EXPECT_EQ(loaded[i].Configuration->Ssid, "Unit-" + devices[i].SerialNumber);
    }
}

TEST_F(CliParallelTest, OneRunWritesThemAllAndReportsEachInOrder) {
    m_modules[3]->SetBehaviour({.Faults = {.Silent = true}});
    m_modules[7]->SetBehaviour({.ReplyDelay = 2ms, .Faults = {.Ack = 0x02}});
    const TRun run = Run({"set", "all", "--ssid", "Fleet"});
    EXPECT_EQ(run.Code, TExitCode::ModuleFailed);
    std::string expected;
    for (int i = 0; i < kModules; ++i) {
        if (i == 3 || i == 7)
            continue;
        expected += "module " + std::to_string(i) + " (serial ZW-" + std::to_string(100 + i) +
                    ", virtual/hidraw" + std::to_string(i) + "): saved and verified\n";
    }
    EXPECT_EQ(run.Out, expected);
    EXPECT_NE(
        run.Err.find("module 3 (serial ZW-103, virtual/hidraw3): Loading configuration failed!"),
        std::string::npos);
    EXPECT_NE(
        run.Err.find("module 7 (serial ZW-107, virtual/hidraw7): Loading configuration failed!"),
        std::string::npos);
}

}  // namespace
