#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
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
