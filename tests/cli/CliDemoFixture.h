#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "CliRunFixture.h"
#include "sim/DemoDevices.h"
#include "sim/VirtualModule.h"

// The tool over the demo's devices, as `--virtual` shows them to a user.
class TCliDemoFixture : public TCliRunFixture {
protected:
    TCliDemoFixture() : m_demo(PlugDemoDevices(m_bus)) {}

    std::vector<TVirtualModule*> Modules() const {
        return {m_demo.LabModule.get(), m_demo.WorkshopModule.get(), m_demo.SilentModule.get()};
    }

    // For runs refused before any device is touched.
    void ExpectNothingSent() const {
        for (const TVirtualModule* module : Modules())
            EXPECT_TRUE(module->ReceivedReports().empty());
    }

    TDemoDevices m_demo;
};
