#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliError.h"
#include "cli/CliRunner.h"
#include "os/WakeUp.h"
#include "sim/DemoDevices.h"
#include "sim/VirtualBusWatcher.h"
#include "sim/VirtualHidBus.h"
#include "tests/support/ExitCodePrint.h"
#include "tests/support/ScratchFolder.h"

// Runs the tool in-process over a clean virtual bus, through a THidApi table
// the test may change, and keeps a scratch folder for files.
class TCliRunFixture : public ::testing::Test {
protected:
    struct TRun {
        TExitCode Code;
        std::string Out;
        std::string Err;
    };

    TCliRunFixture() : m_bus(TVirtualHidBus::Instance()), m_api(TVirtualHidBus::Api()) {
        m_bus.Reset();
        m_folder = MakeScratchFolder("zorvan-cli-");
    }
    ~TCliRunFixture() override {
        m_bus.Reset();
        std::filesystem::remove_all(m_folder);
    }

    TRun Run(const std::vector<std::string>& args, const std::string& input = "",
             const TSecretPrompt& prompt = {}) {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        const TCliEnvironment environment{
            in,
            m_out != nullptr ? *m_out : out,
            err,
            [this](bool) {
                ++m_backendsOpened;
                // A watcher, as a real run has one, so a waiting run wakes on
                // the bus's plug notices instead of polling.
                return TDeviceBackend{
                    std::make_unique<TJvHidDeviceController>(m_api, TVirtualBusWatcher::Create()),
                    m_probeAccess};
            },
            prompt,
            [this] { ++m_secretsProtected; },
            [this] { return m_stop ? m_stop->Waitable() : kNoWaitable; },
            m_onWaiting,
            m_progress};
        const auto code = static_cast<TExitCode>(RunCli(args, environment));
        return {code, out.str(), err.str()};
    }

    std::string WriteFile(const std::string& name, const std::string& content) {
        const std::string path = (m_folder / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::string ReadFile(const std::string& name) {
        std::ifstream file(m_folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    TVirtualHidBus& m_bus;
    THidApi m_api;
    TAccessProbe m_probeAccess = [](const std::string&) { return TDeviceAccess::OpenFailed; };
    int m_backendsOpened = 0;
    int m_secretsProtected = 0;
    // Where results go instead of the run's own buffer, when set.
    std::ostream* m_out = nullptr;
    // Raised to stop a provisioning run; none by default.
    std::unique_ptr<TWakeUp> m_stop;
    std::function<void()> m_onWaiting;
    // Told which modules are being written, when set.
    TRunProgress* m_progress = nullptr;
    std::filesystem::path m_folder;
};
