#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CliRunFixture.h"
#include "cli/JsonDocument.h"
#include "sim/VirtualForeignDevice.h"
#include "sim/VirtualModule.h"
#include "tests/support/ThreadGate.h"

namespace {

using namespace std::chrono_literals;

// Only a guard against a hang when something is broken; no test waits on it.
constexpr auto kGiveUp = 60s;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class CliProvisionTest : public TCliRunFixture {
protected:
    std::shared_ptr<TVirtualModule> Module(const wchar_t* serial) {
        return std::make_shared<TVirtualModule>(serial);
    }
};

// A thread plugs devices in while provision runs: one step each time the run
// starts waiting, so every arrival comes during the run.
TEST_F(CliProvisionTest, ArrivalsDuringTheRunAreEachWrittenOnceWhilePluggedIn) {
    const auto a = Module(L"ZW-A");
    const auto b = Module(L"ZW-B");
    const auto c = Module(L"ZW-C");
    std::string pathOfA;
    const std::vector<std::function<void()>> steps = {
        [&] { pathOfA = m_bus.Plug(a); },
        [&] {
            m_bus.Plug(b);
            m_bus.Plug(c);
        },
        // Not a module: the run wakes, writes nothing and waits again.
        [&] { m_bus.Plug(MakeVirtualKeyboard()); },
        // Replugged (at another node, since the run still holds the old
        // one open, as hidraw does it): a new device, written again.
        [&] {
            m_bus.Unplug(pathOfA);
            m_bus.Plug(a);
        },
    };
    TSemaphore waiting;
    m_onWaiting = [&waiting] { waiting.Release(); };
    std::jthread plugger([&] {
        for (const auto& step : steps) {
            if (!waiting.TryAcquireFor(kGiveUp))
                return;
            step();
        }
    });

    const TRun run = Run({"provision", "--ssid", "Assembly", "--dhcp", "off", "--count", "4"});
    plugger.join();
    EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 4u) << run.Out;
    for (const std::string& line : lines)
        EXPECT_NE(line.find(": saved and verified"), std::string::npos) << line;
    // Load, save and load back, once per plug.
    EXPECT_EQ(a->Requests().size(), 6u);
    EXPECT_EQ(b->Requests().size(), 3u);
    EXPECT_EQ(c->Requests().size(), 3u);
    for (const auto& module : {a, b, c}) {
        EXPECT_EQ(module->Configuration().Ssid, "Assembly");
        EXPECT_FALSE(module->Configuration().Dhcp);
    }
    EXPECT_NE(run.Err.find("provisioned 4 module(s): 4 written, 0 failed"), std::string::npos)
        << run.Err;
}

// A module that arrives while others are being written is found once they
// are done.
std::shared_ptr<TVirtualModule> g_late;
bool g_latePlugged = false;

int PlugLateOnFirstWrite(hid_device* device, const unsigned char* data, size_t length) {
    if (!g_latePlugged) {
        g_latePlugged = true;
        TVirtualHidBus::Instance().Plug(g_late);
    }
    return TVirtualHidBus::Api().Write(device, data, length);
}

TEST_F(CliProvisionTest, AnArrivalDuringAWriteIsNotLost) {
    const auto first = Module(L"ZW-1");
    g_late = Module(L"ZW-2");
    g_latePlugged = false;
    m_bus.Plug(first);
    m_api.Write = PlugLateOnFirstWrite;
    const TRun run = Run({"provision", "--ssid", "Line", "--count", "2", "--json"});
    EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(TJson::parse(lines[0]).at("device").at("serialNumber"), "ZW-1");
    EXPECT_EQ(TJson::parse(lines[1]).at("device").at("serialNumber"), "ZW-2");
    EXPECT_EQ(g_late->Configuration().Ssid, "Line");
    g_late.reset();
}

TEST_F(CliProvisionTest, TableGivesEachSerialItsOwnSettings) {
    const auto one = Module(L"ZW-1");
    const auto two = Module(L"ZW-2");
    const auto other = Module(L"ZW-9");
    for (const auto& module : {one, two, other})
        m_bus.Plug(module);
    const std::string table = WriteFile("table.jsonl",
                                        "{\"serial\": \"ZW-1\", \"ssid\": \"Bay-1\", \"ip\": "
                                        "\"10.0.0.1\"}\n\n"
                                        "{\"serial\": \"ZW-2\", \"ssid\": \"Bay-2\"}\n");

    const TRun withBase =
        Run({"provision", "--table", table, "--dhcp", "off", "--count", "3", "--json"});
    EXPECT_EQ(withBase.Code, TExitCode::Success) << withBase.Err;
    const std::vector<std::string> lines = Lines(withBase.Out);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines)
        EXPECT_EQ(TJson::parse(line).at("result"), "verified");
    EXPECT_EQ(one->Configuration().Ssid, "Bay-1");
    EXPECT_EQ(one->Configuration().Ip, (TIpOctets{10, 0, 0, 1}));
    EXPECT_EQ(two->Configuration().Ssid, "Bay-2");
    EXPECT_EQ(other->Configuration().Ssid, "HELMARK-LAB");
    for (const auto& module : {one, two, other})
        EXPECT_FALSE(module->Configuration().Dhcp);

    const size_t before = other->Requests().size();
    const TRun tableOnly = Run({"provision", "--table", table, "--count", "3"});
    EXPECT_EQ(tableOnly.Code, TExitCode::ModuleFailed);
    EXPECT_NE(tableOnly.Out.find("serial number ZW-9 is not in the table; not written"),
              std::string::npos)
        << tableOnly.Out;
    EXPECT_EQ(other->Requests().size(), before);
}

TEST_F(CliProvisionTest, StopsWhenAskedAndSummarisesTheRun) {
    m_bus.Plug(Module(L"ZW-1"));
    const auto silent = Module(L"ZW-2");
    silent->SetBehaviour({.Faults = {.Silent = true}});
    m_bus.Plug(silent);
    m_stop = TWakeUp::Create();
    ASSERT_NE(m_stop, nullptr);
    // Ctrl-C as soon as the run first waits, after the two modules present.
    m_onWaiting = [this] { m_stop->Raise(); };
    const TRun run = Run({"provision", "--ssid", "Line"});
    EXPECT_EQ(run.Code, TExitCode::ModuleFailed);
    EXPECT_EQ(Lines(run.Out).size(), 2u);
    EXPECT_NE(
        run.Out.find("module 1 (serial ZW-2, virtual/hidraw1): Loading configuration failed!"),
        std::string::npos)
        << run.Out;
    EXPECT_NE(run.Err.find("provisioned 2 module(s): 1 written, 1 failed"), std::string::npos);
}

// How a run with --count ended is in its status and its summary: stopped
// early is no success, and a module that came with the last ones but was not
// written is named, so nobody takes it for provisioned.
TEST_F(CliProvisionTest, ARunWithACountSaysHowItEnded) {
    m_bus.Plug(Module(L"ZW-1"));
    m_bus.Plug(Module(L"ZW-2"));
    const TRun reached = Run({"provision", "--ssid", "Line", "--count", "1"});
    EXPECT_EQ(reached.Code, TExitCode::Success) << reached.Err;
    EXPECT_EQ(Lines(reached.Out).size(), 1u);
    EXPECT_NE(reached.Err.find("module 1 (serial ZW-2, virtual/hidraw1): not written: --count 1 "
                               "reached"),
              std::string::npos)
        << reached.Err;

    m_stop = TWakeUp::Create();
    ASSERT_NE(m_stop, nullptr);
    m_onWaiting = [this] { m_stop->Raise(); };
    const TRun stopped = Run({"provision", "--ssid", "Line", "--count", "3"});
    EXPECT_EQ(stopped.Code, TExitCode::Stopped) << stopped.Err;
    EXPECT_NE(stopped.Err.find("provisioned 2 module(s): 2 written, 0 failed; stopped before "
                               "--count 3"),
              std::string::npos)
        << stopped.Err;
}

// A station replugs module after module for months: what it holds stays that
// of the modules plugged in. A device that left is let go of, so its node is
// free again and the list does not grow.
TEST_F(CliProvisionTest, AStationHoldsOnlyTheModulesPluggedIn) {
    constexpr int kCycles = 20;
    std::string plugged;
    m_onWaiting = [&] {
        if (!plugged.empty())
            m_bus.Unplug(plugged);
        plugged = m_bus.Plug(Module(L"ZW-S"));
    };
    const TRun run =
        Run({"provision", "--ssid", "Station", "--count", std::to_string(kCycles), "--json"});
    EXPECT_EQ(run.Code, TExitCode::Success) << run.Err;
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kCycles));
    for (const std::string& line : lines) {
        const TJson outcome = TJson::parse(line);
        EXPECT_EQ(outcome.at("result"), "verified") << line;
        // The module before is still held when the next arrives: two at most.
        EXPECT_LE(outcome.at("device").at("index").get<int>(), 1) << line;
        EXPECT_THAT(outcome.at("device").at("path").get<std::string>(),
                    testing::AnyOf("virtual/hidraw0", "virtual/hidraw1"))
            << line;
    }
}

// Two modules with one serial number: a row giving a static address would put
// it on both. Neither gets the row, whether they arrive together or one after
// the other; without a row for it, the ordinary settings go to each.
TEST_F(CliProvisionTest, ARowIsWrittenToNoModuleWhenItsSerialIsTwicePluggedIn) {
    const auto first = Module(L"ZW-1");
    const auto twin = Module(L"ZW-1");
    const auto unique = Module(L"ZW-2");
    for (const auto& module : {first, twin, unique})
        m_bus.Plug(module);
    const std::string table =
        WriteFile("table.jsonl",
                  "{\"serial\": \"ZW-1\", \"ip\": \"10.0.0.1\", \"dhcp\": false}\n"
                  "{\"serial\": \"ZW-2\", \"ip\": \"10.0.0.2\", \"dhcp\": false}\n");
    const TRun together = Run({"provision", "--table", table, "--count", "3"});
    EXPECT_EQ(together.Code, TExitCode::ModuleFailed);
    const std::vector<std::string> lines = Lines(together.Out);
    ASSERT_EQ(lines.size(), 3u) << together.Out;
    EXPECT_NE(lines[0].find("serial number ZW-1 is also reported by module 1 (serial ZW-1, "
                            "virtual/hidraw1); its table row is written to none of them"),
              std::string::npos)
        << together.Out;
    EXPECT_NE(lines[1].find("is also reported by module 0 (serial ZW-1"), std::string::npos)
        << together.Out;
    EXPECT_NE(lines[2].find("saved and verified"), std::string::npos) << together.Out;
    EXPECT_NE(together.Err.find("provisioned 3 module(s): 1 written, 2 failed"), std::string::npos)
        << together.Err;
    for (const auto& module : {first, twin})
        EXPECT_EQ(module->Configuration().Ip, TVirtualModule::DefaultConfiguration().Ip);
    EXPECT_EQ(unique->Configuration().Ip, (TIpOctets{10, 0, 0, 2}));

    // The twin comes while the first is still plugged in, after it was written.
    m_bus.Reset();
    const auto later = Module(L"ZW-1");
    m_bus.Plug(Module(L"ZW-1"));
    m_onWaiting = [&, plugged = false]() mutable {
        if (!std::exchange(plugged, true))
            m_bus.Plug(later);
    };
    const TRun apart = Run({"provision", "--table", table, "--count", "2"});
    EXPECT_EQ(apart.Code, TExitCode::ModuleFailed);
    EXPECT_NE(apart.Out.find("is also reported by module 0 (serial ZW-1"), std::string::npos)
        << apart.Out;
    EXPECT_EQ(later->Configuration().Ip, TVirtualModule::DefaultConfiguration().Ip);

    // No row for the serial: the ordinary settings go to both, as ever.
    m_onWaiting = nullptr;
    m_bus.Reset();
    const auto a = Module(L"ZW-7");
    const auto b = Module(L"ZW-7");
    m_bus.Plug(a);
    m_bus.Plug(b);
    const TRun ordinary = Run({"provision", "--table", table, "--ssid", "Line", "--count", "2"});
    EXPECT_EQ(ordinary.Code, TExitCode::Success) << ordinary.Out;
    EXPECT_EQ(a->Configuration().Ssid, "Line");
    EXPECT_EQ(b->Configuration().Ssid, "Line");
}

TEST_F(CliProvisionTest, EveryTableErrorNamesItsLineAndSerial) {
    m_bus.Plug(Module(L"ZW-1"));
    struct TRow {
        const char* name;
        std::string table;
        const char* message;
    };
    const std::vector<TRow> rows = {
        {"serial alone", "{\"serial\": \"ZW-1\", \"ssid\": \"a\"}\n{\"serial\": \"ZW-2\"}\n",
         "table line 2 (serial ZW-2): the row gives no setting besides the serial"},
        {"bad address", "\n{\"serial\": \"ZW-3\", \"ip\": \"10.0.0\"}\n",
         "table line 2 (serial ZW-3): invalid IP address '10.0.0'"},
        {"bad member", "{\"serial\": \"ZW-4\", \"dhcp\": 1}\n",
         "table line 1 (serial ZW-4): input file: \"dhcp\" must be true or false"},
        {"pass phrase too short",
         "{\"serial\": \"ZW-5\", \"security\": 5, \"password\": \"short\"}\n",
         "table line 1 (serial ZW-5): WPA2 (AES) needs a pass phrase of 8 to 30 characters"},
        {"serial twice",
         "{\"serial\": \"ZW-6\", \"ssid\": \"a\"}\n{\"serial\": \"ZW-6\", \"ssid\": \"b\"}\n",
         "table line 2 (serial ZW-6): serial number given twice"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const TRun run =
            Run({"provision", "--table", WriteFile("table.jsonl", row.table), "--count", "1"});
        EXPECT_EQ(run.Code, TExitCode::Usage);
        EXPECT_NE(run.Err.find(row.message), std::string::npos) << run.Err;
    }
}

// A save whose acknowledgement never came may have been stored: the module
// loaded back says which, and the summary counts what the modules hold.
TEST_F(CliProvisionTest, UnacknowledgedSavesAreJudgedByWhatTheModuleHolds) {
    const auto stored = Module(L"ZW-1");
    stored->SetBehaviour({.SilentOnSave = true});
    const auto refused = Module(L"ZW-2");
    refused->SetBehaviour({.RefuseSaves = true});
    // Saved and acknowledged, then gone before the load that verifies it: one
    // load request of one report, one save request of two.
    const auto gone = Module(L"ZW-3");
    gone->SetBehaviour({.WritesBeforeFailure = 3});
    m_bus.Plug(stored);
    m_bus.Plug(refused);
    m_bus.Plug(gone);
    const TRun run = Run({"provision", "--ssid", "Line", "--count", "3", "--json"});
    EXPECT_EQ(run.Code, TExitCode::ModuleFailed);
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 3u) << run.Out;
    EXPECT_EQ(TJson::parse(lines[0]).at("result"), "unacknowledged");
    EXPECT_EQ(TJson::parse(lines[0]).at("message"), "saved, but the module did not acknowledge it");
    EXPECT_EQ(TJson::parse(lines[1]).at("result"), "failed");
    EXPECT_EQ(TJson::parse(lines[1]).at("message"),
              "not saved: no acknowledgement, and the module loaded back holds other settings");
    EXPECT_EQ(TJson::parse(lines[2]).at("result"), "unverified");
    EXPECT_EQ(TJson::parse(lines[2]).at("message"),
              "saved, but loading it back to verify failed: the request could not be sent to the "
              "module");
    EXPECT_EQ(stored->Configuration().Ssid, "Line");
    EXPECT_EQ(gone->Configuration().Ssid, "Line");
    EXPECT_NE(run.Err.find("provisioned 3 module(s): 2 written, 1 failed"), std::string::npos)
        << run.Err;
}

}  // namespace
