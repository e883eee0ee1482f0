// The program against a real kernel: a USB HID gadget that looks like the
// module, on dummy_hcd, reached through hidapi, hidraw and udev as on a user's
// machine. Runs only inside the guest that run.sh boots (see guest.sh).
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliError.h"
#include "cli/JsonDocument.h"
#include "device/Configuration.h"
#include "device/Exchange.h"
#include "hid/HidDeviceControllerFactory.h"
#include "hid/JvHidDevice.h"
#include "hid/JvHidDeviceController.h"
#include "hid/uHidDevice.h"
#include "os/DeviceLock.h"
#include "tests/kernel/ExchangeDiagnosis.h"
#include "tests/kernel/linux/GadgetRig.h"
#include "tests/support/ExitCodePrint.h"
#include "text/Conversions.h"

namespace {

// What guest.sh gives the gadget.
constexpr wchar_t kManufacturer[] = L"HELMARK s.r.o.";
constexpr wchar_t kProduct[] = L"ZORVAN WiFi Module";
constexpr wchar_t kSerialWide[] = L"ZW-KERNEL-01";
constexpr char kSerial[] = "ZW-KERNEL-01";
constexpr uint16_t kVendorID = 0x1234;
constexpr uint16_t kProductID = 0x00AB;
// 64-byte reports without report IDs, plus the report-ID byte.
constexpr uint16_t kReportByteLength = 65;
constexpr char kHidrawPrefix[] = "/dev/hidraw";

// What a run that did not exit (a signal ended it) reads as: none of the tool's codes.
constexpr auto kNoExitStatus = static_cast<TExitCode>(-1);
constexpr unsigned kRootOnlyMode = 0600;
constexpr unsigned kPermissionBits = 0777;
constexpr uid_t kRoot = 0;
constexpr char kNobody[] = "65534";
constexpr char kUaccessTag[] = "uaccess";

constexpr int kLatencyRuns = 5;
// The controller's polling fallback, for comparison.
constexpr double kPollIntervalMs = 1000.0;

std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted.push_back(c);
    }
    return quoted + "'";
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct TCliRun {
    TExitCode Code = kNoExitStatus;
    std::string Out;
    // With the --debug trace of every exchange.
    std::string Err;
    std::chrono::system_clock::time_point Started;
};

// Runs the built zorvan-wifi as a process, as root or as the unprivileged
// user; a command that exchanges with modules traces them on Err.
// Runs that go at the same time each need their own files: name.
TCliRun RunCli(std::vector<std::string> args, const std::string& input = "",
               bool unprivileged = false, const std::string& name = "cli") {
    if (args.front() == "show" || args.front() == "set")
        args.push_back("--debug");
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::filesystem::path in = folder / (name + "-in");
    const std::filesystem::path out = folder / (name + "-out");
    const std::filesystem::path err = folder / (name + "-err");
    std::ofstream(in, std::ios::binary) << input;
    std::string command;
    if (unprivileged)
        command =
            std::string("setpriv --reuid=") + kNobody + " --regid=" + kNobody + " --clear-groups ";
    command += Quoted(ZORVAN_WIFI_PROGRAM);
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    command +=
        " <" + Quoted(in.string()) + " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
    TCliRun run;
    run.Started = std::chrono::system_clock::now();
    const int status = std::system(command.c_str());
    run.Code = WIFEXITED(status) ? static_cast<TExitCode>(WEXITSTATUS(status)) : kNoExitStatus;
    run.Out = ReadAll(out);
    run.Err = ReadAll(err);
    return run;
}

// A failed run's standard error, with its exchange traces, and the firmware's
// log since the run started, in milliseconds since then.
std::string Diagnose(const TCliRun& run, const std::filesystem::path& firmwareState) {
    std::string text = "standard error, with the --debug trace:\n" + run.Err +
                       "firmware log, in milliseconds since the command started:\n";
    for (const std::string& line : FirmwareLogSince(firmwareState, run.Started, run.Started))
        text += line + "\n";
    return text;
}

// The controller as the window program runs it: the real HID table and the
// udev watcher, the list filled by device changes.
class TWindowController {
public:
    TWindowController() : m_controller(CreateHidDeviceController()) {
        m_controller->OnDeviceChange = [this] { ++m_changes; };
    }

    TJvHidDeviceController& Get() { return *m_controller; }

    // Waits on the watcher's descriptor as the window's event loop does and
    // calls DeviceChange() each time it turns readable, until a change is
    // raised. False when the watcher stays quiet for kEventTimeout.
    bool WaitForDeviceChange() {
        const int before = m_changes;
        const auto deadline = std::chrono::steady_clock::now() + TGadgetRig::kEventTimeout;
        while (m_changes == before) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd wait{m_controller->ChangeWaitable(), POLLIN, 0};
            if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0)
                return false;
            m_lastNotice = std::chrono::steady_clock::now();
            m_controller->DeviceChange();
        }
        return true;
    }

    // When WaitForDeviceChange last found the watcher readable.
    std::chrono::steady_clock::time_point LastNotice() const { return m_lastNotice; }

    // The index of the plugged-in gadget the enumeration offers, -1 if none.
    int FindGadget() {
        int found = -1;
        m_controller->OnEnumerate = [&found](TJvHidDevice& device, int index) {
            if (device.VendorID() == kVendorID && device.ProductID() == kProductID) {
                found = index;
                return false;
            }
            return true;
        };
        m_controller->Enumerate();
        m_controller->OnEnumerate = nullptr;
        return found;
    }

    int Changes() const { return m_changes; }

private:
    std::unique_ptr<TJvHidDeviceController> m_controller;
    int m_changes = 0;
    std::chrono::steady_clock::time_point m_lastNotice;
};

// A device of the controller checked out and linked, as a row of the window
// holds it; its exchanges are the window's, watched for a diagnosis.
class TModuleRow {
public:
    // Checks out the device at index; Device() is nullptr when that fails.
    TModuleRow(TJvHidDeviceController& controller, int index,
               const std::filesystem::path& firmwareState)
        : m_diagnosis(firmwareState) {
        if (controller.CheckOutByIndex(m_device, index))
            m_link.SetDevice(m_device);
    }

    TJvHidDevice* Device() const { return m_device; }
    bool Load(TZorvanWifiConfiguration& configuration) {
        return m_device != nullptr &&
               LoadConfiguration(&m_link, configuration, m_diagnosis.Options());
    }
    bool Save(const TZorvanWifiConfiguration& configuration) {
        return m_device != nullptr &&
               SaveConfiguration(&m_link, configuration, m_diagnosis.Options());
    }
    // The last exchange's trace beside the firmware's log.
    std::string Diagnosis() const { return m_diagnosis.Describe(); }

private:
    TExchangeDiagnosis m_diagnosis;
    TJvHidDevice* m_device = nullptr;
    THidDevice m_link;
};

// The member called name; throws, failing the test, when there is none.
const TJson& Member(const TJson& object, const char* name) {
    const auto member = object.find(name);
    if (member == object.end())
        throw std::runtime_error(std::string("no member ") + name + " in the JSON output");
    return *member;
}

void ExpectSameSettings(const TZorvanWifiConfiguration& actual,
                        const TZorvanWifiConfiguration& expected) {
    EXPECT_EQ(actual.Ssid, expected.Ssid);
    EXPECT_EQ(actual.Password, expected.Password);
    EXPECT_EQ(actual.Security, expected.Security);
    EXPECT_EQ(actual.Dhcp, expected.Dhcp);
    EXPECT_EQ(IpToText(actual.Ip), IpToText(expected.Ip));
    EXPECT_EQ(IpToText(actual.Mask), IpToText(expected.Mask));
}

class KernelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { m_rig = std::make_unique<TGadgetRig>(); }
    static void TearDownTestSuite() { m_rig.reset(); }

    // Every test starts with the gadget plugged in, udev done with its node,
    // and a firmware that answers.
    void SetUp() override {
        m_rig->SetFirmwareMode(TFirmwareMode::Answer);
        if (!m_rig->IsBound())
            m_node = m_rig->Plug();
        else
            m_node = CurrentNode();
        ASSERT_TRUE(m_node.starts_with(kHidrawPrefix)) << "the gadget's hidraw node: " << m_node;
    }

    // The gadget's node as hidraw's sysfs class lists it: the guest has no other HID device.
    static std::string CurrentNode() {
        for (const auto& entry : std::filesystem::directory_iterator("/sys/class/hidraw"))
            return std::string("/dev/") + entry.path().filename().string();
        return {};
    }

    static std::unique_ptr<TGadgetRig> m_rig;
    std::string m_node;
};

std::unique_ptr<TGadgetRig> KernelTest::m_rig;

TEST_F(KernelTest, EnumerationShowsTheGadgetsIdentity) {
    TWindowController controller;
    ASSERT_NE(controller.Get().ChangeWaitable(), kNoWaitable) << "no udev watcher";
    controller.Get().DeviceChange();
    EXPECT_EQ(controller.Changes(), 1);
    const int index = controller.FindGadget();
    ASSERT_GE(index, 0);

    TJvHidDevice* device = nullptr;
    ASSERT_TRUE(controller.Get().CheckOutByIndex(device, index));
    EXPECT_EQ(device->DevicePath(), m_node);
    EXPECT_EQ(device->VendorName(), kManufacturer);
    EXPECT_EQ(device->ProductName(), kProduct);
    EXPECT_EQ(device->SerialNumber(), kSerialWide);
    EXPECT_EQ(device->InputReportByteLength(), kReportByteLength);
    EXPECT_EQ(device->OutputReportByteLength(), kReportByteLength);
}

TEST_F(KernelTest, LoadAndSaveThroughTheController) {
    TWindowController controller;
    controller.Get().DeviceChange();
    TModuleRow row(controller.Get(), controller.FindGadget(), m_rig->FirmwareState());
    ASSERT_NE(row.Device(), nullptr);
    const TFirmwareStatus before = m_rig->FirmwareStatus();

    TZorvanWifiConfiguration loaded;
    ASSERT_TRUE(row.Load(loaded)) << row.Diagnosis();
    ExpectSameSettings(loaded, before.Configuration);
    EXPECT_EQ(loaded.Mac, before.Configuration.Mac);

    TZorvanWifiConfiguration changed = loaded;
    changed.Ssid = "Controller-Save";
    changed.Dhcp = !loaded.Dhcp;
    EXPECT_TRUE(row.Save(changed)) << row.Diagnosis();
    const TFirmwareStatus after = m_rig->FirmwareStatus();
    ExpectSameSettings(after.Configuration, changed);
    EXPECT_EQ(after.Rejected, before.Rejected) << "the firmware refused wire reports";
    EXPECT_EQ(after.Answered, before.Answered + 2);
}

TEST_F(KernelTest, CliShowsTheFirmwaresSettings) {
    const TFirmwareStatus before = m_rig->FirmwareStatus();
    const TCliRun run = RunCli({"show", kSerial, "--json", "--show-password"});
    ASSERT_EQ(run.Code, TExitCode::Success) << Diagnose(run, m_rig->FirmwareState());

    TJson document;
    std::string error;
    ASSERT_TRUE(ParseJson(run.Out, document, error)) << error << "\n" << run.Out;
    const TJson& modules = Member(document, "modules");
    ASSERT_EQ(modules.size(), 1u) << run.Out;
    const TJson& device = Member(modules.front(), "device");
    EXPECT_EQ(Member(device, "path").get<std::string>(), m_node);
    EXPECT_EQ(Member(device, "vidPid").get<std::string>(), "1234/00AB");
    const TJson& shown = Member(modules.front(), "configuration");
    const TZorvanWifiConfiguration& held = before.Configuration;
    EXPECT_EQ(Member(shown, "ssid").get<std::string>(), held.Ssid);
    EXPECT_EQ(Member(shown, "password").get<std::string>(), held.Password);
    EXPECT_EQ(Member(shown, "security").get<int>(), held.Security);
    EXPECT_EQ(Member(shown, "dhcp").get<bool>(), held.Dhcp);
    EXPECT_EQ(Member(shown, "ip").get<std::string>(), IpToText(held.Ip));
    EXPECT_EQ(Member(shown, "mask").get<std::string>(), IpToText(held.Mask));
    EXPECT_EQ(Member(shown, "mac").get<std::string>(), MacToText(held.Mac, kMacSeparator));
    EXPECT_EQ(m_rig->FirmwareStatus().Rejected, before.Rejected)
        << "the firmware refused wire reports";
}

TEST_F(KernelTest, CliSetIsSavedAndVerified) {
    struct TRow {
        const char* Name;
        std::vector<std::string> Args;
        std::string Password;
        TZorvanWifiConfiguration Expected;
    };
    const std::vector<TRow> rows = {
        {"static address, WPA2",
         {"--ssid", "Office-5G", "--security", "wpa2aes", "--dhcp", "off", "--ip", "10.0.0.5",
          "--mask", "255.255.255.0"},
         "new secret",
         {"Office-5G", "new secret", 5, false, {10, 0, 0, 5}, {255, 255, 255, 0}, {}}},
        {"DHCP, open network, pass phrase cleared",
         {"--ssid", "Guest", "--security", "open", "--dhcp", "on", "--ip", "192.168.7.9", "--mask",
          "255.255.0.0"},
         "",
         {"Guest", "", 0, true, {192, 168, 7, 9}, {255, 255, 0, 0}, {}}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TFirmwareStatus before = m_rig->FirmwareStatus();
        std::vector<std::string> args = {"set", kSerial, "--password-stdin"};
        args.insert(args.end(), row.Args.begin(), row.Args.end());
        const TCliRun run = RunCli(args, row.Password + "\n");
        EXPECT_EQ(run.Code, TExitCode::Success) << Diagnose(run, m_rig->FirmwareState());
        EXPECT_NE(run.Out.find("saved and verified"), std::string::npos)
            << run.Out << Diagnose(run, m_rig->FirmwareState());
        const TFirmwareStatus after = m_rig->FirmwareStatus();
        ExpectSameSettings(after.Configuration, row.Expected);
        EXPECT_EQ(after.Configuration.Mac, before.Configuration.Mac);
        EXPECT_EQ(after.Rejected, before.Rejected) << "the firmware refused wire reports";
    }
}

TEST_F(KernelTest, WatcherSeesRemovalAndArrival) {
    TWindowController controller;
    controller.Get().DeviceChange();
    TModuleRow row(controller.Get(), controller.FindGadget(), m_rig->FirmwareState());
    ASSERT_NE(row.Device(), nullptr);

    m_rig->SetBound(false);
    ASSERT_TRUE(controller.WaitForDeviceChange()) << "no removal seen";
    EXPECT_FALSE(row.Device()->IsPluggedIn());
    EXPECT_EQ(controller.FindGadget(), -1);

    m_rig->SetBound(true);
    ASSERT_TRUE(controller.WaitForDeviceChange()) << "no arrival seen";
    const int index = controller.FindGadget();
    ASSERT_GE(index, 0);
    TModuleRow again(controller.Get(), index, m_rig->FirmwareState());
    TZorvanWifiConfiguration loaded;
    EXPECT_TRUE(again.Load(loaded)) << again.Diagnosis();
}

TEST_F(KernelTest, UnplugDuringAnExchangeFailsCleanly) {
    TWindowController controller;
    controller.Get().DeviceChange();
    TModuleRow row(controller.Get(), controller.FindGadget(), m_rig->FirmwareState());
    ASSERT_NE(row.Device(), nullptr);

    // The firmware unbinds the gadget as soon as the request is in, while
    // the program waits for the reply.
    m_rig->ForgetEvents();
    m_rig->SetFirmwareMode(TFirmwareMode::Unplug);
    TZorvanWifiConfiguration loaded;
    EXPECT_FALSE(row.Load(loaded)) << row.Diagnosis();
    ASSERT_TRUE(m_rig->WaitForEvent("remove")) << "the gadget did not leave";

    ASSERT_TRUE(controller.WaitForDeviceChange());
    EXPECT_FALSE(row.Device()->IsPluggedIn());
    EXPECT_FALSE(row.Load(loaded)) << "an unplugged device loads nothing";
}

// Two tools on one module at the same time, as two scripts on one bench: each
// claim checked against what the firmware stored. hidraw gives every open
// handle a copy of every reply, so without one exchange at a time a tool took
// the other's reply and called a save good that the module never stored.
TEST_F(KernelTest, TwoToolsOnOneModuleClaimOnlyWhatItStored) {
    struct TRow {
        const char* Name;
        bool Verify;
    };
    const TRow rows[] = {{"set with set", true}, {"set --no-verify with set --no-verify", false}};
    constexpr int kRounds = 6;
    constexpr int kPrograms = 2;
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const TFirmwareStatus before = m_rig->FirmwareStatus();
        for (int round = 0; round < kRounds; ++round) {
            std::array<TCliRun, kPrograms> runs;
            std::array<std::string, kPrograms> ssids;
            {
                std::vector<std::jthread> programs;
                for (int p = 0; p < kPrograms; ++p) {
                    ssids[p] = "Pair-" + std::to_string(round) + "-" + std::to_string(p);
                    std::vector<std::string> args = {"set", kSerial, "--ssid", ssids[p]};
                    if (!row.Verify)
                        args.push_back("--no-verify");
                    programs.emplace_back([&runs, p, args] {
                        runs[p] = RunCli(args, "", false, "pair-" + std::to_string(p));
                    });
                }
            }
            const std::vector<TZorvanWifiConfiguration> stored =
                ReadStoredConfigurations(m_rig->FirmwareState());
            for (int p = 0; p < kPrograms; ++p) {
                const TCliRun& run = runs[p];
                SCOPED_TRACE(ssids[p]);
                if (run.Code == TExitCode::Success) {
                    EXPECT_TRUE(std::any_of(stored.begin(), stored.end(),
                                            [&](const TZorvanWifiConfiguration& held) {
                                                return held.Ssid == ssids[p];
                                            }))
                        << "called saved, never stored\n"
                        << run.Out << Diagnose(run, m_rig->FirmwareState());
                } else {
                    // Told apart from a module fault, and never a claim of success.
                    EXPECT_TRUE(run.Code == TExitCode::ModuleBusy ||
                                run.Code == TExitCode::ModuleFailed)
                        << static_cast<int>(run.Code) << Diagnose(run, m_rig->FirmwareState());
                    EXPECT_EQ(run.Out.find("saved and verified"), std::string::npos) << run.Out;
                }
            }
        }
        EXPECT_EQ(m_rig->FirmwareStatus().Rejected, before.Rejected)
            << "the two programs' reports mixed on the wire";
    }
}

// Two tools change different fields of one module at the same moment: each
// holds the module from the load its change starts from to the load back, so
// neither writes the other's field back to what it loaded.
TEST_F(KernelTest, TwoToolsChangingDifferentFieldsKeepBoth) {
    constexpr int kRounds = 8;
    const TFirmwareStatus before = m_rig->FirmwareStatus();
    int both = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const std::string ssid = "Both-" + std::to_string(round);
        const std::string ip = "10.2." + std::to_string(round) + ".9";
        std::array<TCliRun, 2> runs;
        {
            std::jthread name([&] {
                runs[0] = RunCli({"set", kSerial, "--ssid", ssid}, "", false, "fields-0");
            });
            std::jthread address([&] {
                runs[1] = RunCli({"set", kSerial, "--ip", ip}, "", false, "fields-1");
            });
        }
        const TZorvanWifiConfiguration held = m_rig->FirmwareStatus().Configuration;
        for (const TCliRun& run : runs)
            EXPECT_TRUE(run.Code == TExitCode::Success || run.Code == TExitCode::ModuleBusy)
                << static_cast<int>(run.Code) << Diagnose(run, m_rig->FirmwareState());
        if (runs[0].Code == TExitCode::Success) {
            EXPECT_EQ(held.Ssid, ssid) << "the name's change was lost\n"
                                       << Diagnose(runs[0], m_rig->FirmwareState());
        }
        if (runs[1].Code == TExitCode::Success) {
            EXPECT_EQ(IpToText(held.Ip), ip) << "the address's change was lost\n"
                                             << Diagnose(runs[1], m_rig->FirmwareState());
        }
        both += runs[0].Code == TExitCode::Success && runs[1].Code == TExitCode::Success;
    }
    std::printf("both changes held in %d of %d rounds; the rest had one tool busy\n", both,
                kRounds);
    EXPECT_EQ(m_rig->FirmwareStatus().Rejected, before.Rejected);
}

// Another program holds the module: util-linux's flock on the node, as the
// window or another tool would mid-exchange. The tool waits its turn; a holder
// that dies lets it in, one that keeps the module leaves it busy, and a module
// unplugged while it waits is never called busy or saved.
TEST_F(KernelTest, AToolWaitingItsTurnOnTheModule) {
    enum class TEnd { HolderKilled, HolderKeeps, ModuleUnplugged };
    struct TRow {
        const char* Name;
        TEnd End;
    };
    const TRow rows[] = {{"the holder is killed", TEnd::HolderKilled},
                         {"the holder keeps it", TEnd::HolderKeeps},
                         {"the module is unplugged", TEnd::ModuleUnplugged}};
    const std::filesystem::path pidFile = std::filesystem::temp_directory_path() / "holder-pid";
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        if (!m_rig->IsBound())
            m_node = m_rig->Plug();
        const std::string command =
            "flock --no-fork " + Quoted(m_node) + " sleep 60 & echo $! >" + Quoted(pidFile);
        ASSERT_EQ(std::system(command.c_str()), 0);
        pid_t holder = 0;
        std::ifstream(pidFile) >> holder;
        ASSERT_GT(holder, 0);
        std::unique_ptr<TDeviceLock> probe;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (TDeviceLock::Take(m_node, std::chrono::milliseconds(0), probe) ==
                   TDeviceLock::TResult::Taken &&
               std::chrono::steady_clock::now() < deadline) {
            probe.reset();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(probe, nullptr) << "the holder never took the lock";

        const TFirmwareStatus before = m_rig->FirmwareStatus();
        const std::string ssid = std::string("Waited-") + std::to_string(static_cast<int>(row.End));
        TCliRun run;
        {
            std::jthread tool([&run, &ssid] { run = RunCli({"set", kSerial, "--ssid", ssid}); });
            // Within the tool's wait for the lock (a second), once it is under way.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (row.End == TEnd::HolderKilled) {
                kill(holder, SIGKILL);
            } else if (row.End == TEnd::ModuleUnplugged) {
                EXPECT_TRUE(m_rig->Unplug());
            }
        }
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        const TFirmwareStatus after = m_rig->FirmwareStatus();
        switch (row.End) {
            case TEnd::HolderKilled:
                EXPECT_EQ(run.Code, TExitCode::Success) << Diagnose(run, m_rig->FirmwareState());
                EXPECT_EQ(after.Configuration.Ssid, ssid);
                break;
            case TEnd::HolderKeeps:
                EXPECT_EQ(run.Code, TExitCode::ModuleBusy) << Diagnose(run, m_rig->FirmwareState());
                EXPECT_EQ(after.Answered, before.Answered) << "a busy module is sent nothing";
                break;
            case TEnd::ModuleUnplugged:
                EXPECT_NE(run.Code, TExitCode::Success) << run.Out;
                EXPECT_NE(run.Code, TExitCode::ModuleBusy) << Diagnose(run, m_rig->FirmwareState());
                EXPECT_EQ(after.Answered, before.Answered) << "a module that left is sent nothing";
                break;
        }
    }
}

TEST_F(KernelTest, CliReportsAModuleThatDoesNotAnswer) {
    m_rig->SetFirmwareMode(TFirmwareMode::Silent);
    const TCliRun run = RunCli({"show", kSerial});
    EXPECT_EQ(run.Code, TExitCode::ModuleFailed) << Diagnose(run, m_rig->FirmwareState());
    EXPECT_NE(run.Err.find("Loading configuration failed!"), std::string::npos) << run.Err;
}

// A module that reboots after a save leaves and comes back between two
// DeviceChange() calls. hidraw keeps a node's number while a handle to the
// old device is open, so the module comes back at the same path only when the
// program had not opened it.
TEST_F(KernelTest, ReturningModuleIsOfferedAgain) {
    struct TRow {
        const char* Name;
        bool OpenBeforeLeaving;
        bool SamePath;
    };
    const TRow rows[] = {
        {"listed, never opened", false, true},
        {"row loaded before the replug", true, false},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // With no handle open anywhere the module takes the lowest free node.
        ASSERT_TRUE(m_rig->Unplug());
        m_node = m_rig->Plug();
        TWindowController controller;
        controller.Get().DeviceChange();
        std::unique_ptr<TModuleRow> first;
        if (row.OpenBeforeLeaving) {
            first = std::make_unique<TModuleRow>(controller.Get(), controller.FindGadget(),
                                                 m_rig->FirmwareState());
            TZorvanWifiConfiguration loaded;
            ASSERT_TRUE(first->Load(loaded)) << first->Diagnosis();
        }

        ASSERT_TRUE(m_rig->Unplug());
        const std::string node = m_rig->Plug();
        ASSERT_FALSE(node.empty());
        EXPECT_EQ(node == m_node, row.SamePath) << "came back at " << node;

        controller.Get().DeviceChange();
        bool loadedAgain = false;
        std::string diagnosis;
        controller.Get().OnEnumerate = [&](TJvHidDevice& device, int index) {
            if (device.DevicePath() != node)
                return true;
            TModuleRow again(controller.Get(), index, m_rig->FirmwareState());
            TZorvanWifiConfiguration loaded;
            loadedAgain = again.Load(loaded);
            diagnosis = again.Diagnosis();
            return !loadedAgain;
        };
        controller.Get().Enumerate();
        EXPECT_TRUE(loadedAgain) << "no device at " << node << " that loads\n" << diagnosis;
    }
}

TEST_F(KernelTest, UnprivilegedUserIsToldPermissionDenied) {
    struct stat info {};
    ASSERT_EQ(stat(m_node.c_str(), &info), 0);
    ASSERT_EQ(info.st_mode & kPermissionBits, kRootOnlyMode) << "the node must be root-only here";
    ASSERT_EQ(info.st_uid, kRoot);

    const std::vector<std::vector<std::string>> commands = {
        {"show", "all"},
        {"show", kSerial},
        {"show", m_node},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.back());
        const TCliRun run = RunCli(args, "", true);
        EXPECT_EQ(run.Code, TExitCode::PermissionDenied) << run.Out << run.Err;
        EXPECT_NE(run.Err.find("permission denied opening " + m_node), std::string::npos)
            << run.Err;
    }
}

TEST_F(KernelTest, UdevRuleTagsTheNodeForTheSeat) {
    EXPECT_TRUE(m_rig->NodeHasTag(m_node, kUaccessTag));
}

double Milliseconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
}

double Median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    return figures[figures.size() / 2];
}

// min / median / max of figures, in whole milliseconds.
std::string Spread(const std::vector<double>& figures) {
    const auto [min, max] = std::minmax_element(figures.begin(), figures.end());
    std::ostringstream text;
    text << std::fixed << std::setprecision(0) << *min << " / " << Median(figures) << " / " << *max
         << " ms";
    return text.str();
}

// How soon the window learns of a plugged-in module, next to the polling
// fallback, which notices a device on average half an interval after it is
// ready. Reported, not asserted: the guest runs under emulation.
TEST_F(KernelTest, HotplugLatency) {
    TWindowController controller;
    controller.Get().DeviceChange();
    ASSERT_GE(controller.FindGadget(), 0);
    std::vector<double> toNotice;
    std::vector<double> toCallback;
    for (int run = 0; run < kLatencyRuns; ++run) {
        m_rig->SetBound(false);
        ASSERT_TRUE(controller.WaitForDeviceChange());
        const auto plugged = std::chrono::steady_clock::now();
        m_rig->SetBound(true);
        ASSERT_TRUE(controller.WaitForDeviceChange());
        const auto called = std::chrono::steady_clock::now();
        ASSERT_GE(controller.FindGadget(), 0);
        toNotice.push_back(Milliseconds(controller.LastNotice() - plugged));
        toCallback.push_back(Milliseconds(called - plugged));
    }
    // Polling finds the device at a uniformly random moment of the interval
    // after it is ready.
    const double median = Median(toCallback);
    const double pollingMean = median + kPollIntervalMs / 2;
    const double pollingWorst = median + kPollIntervalMs;
    std::cout << std::fixed << std::setprecision(0) << "ZORVAN-KERNEL-REPORT begin\n"
              << "Hotplug latency, gadget bound to its controller -> window told (" << kLatencyRuns
              << " runs, QEMU TCG, 1 vCPU):\n"
              << "| path | min / median / max |\n| --- | --- |\n"
              << "| bound -> udev watcher readable | " << Spread(toNotice) << " |\n"
              << "| bound -> OnDeviceChange (udev watcher) | " << Spread(toCallback) << " |\n"
              << "| bound -> OnDeviceChange (1 s polling, estimated) | mean " << pollingMean
              << " ms, worst " << pollingWorst << " ms |\n"
              << std::setprecision(2)
              << "Watcher / polling (median against polling's mean): " << median / pollingMean
              << "\n"
              << "ZORVAN-KERNEL-REPORT end\n"
              << std::flush;
}

}  // namespace
