#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hid/JvHidDevice.h"
#include "hid/JvHidDeviceController.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualHidDeviceController.h"

// A clean virtual bus and a controller over it, counting device changes.
class TVirtualBusFixture : public ::testing::Test {
protected:
    TVirtualBusFixture() : m_bus(TVirtualHidBus::Instance()) {
        m_bus.Reset();
        m_controller = CreateVirtualHidDeviceController();
        m_controller->OnDeviceChange = [this] { ++m_changes; };
    }
    ~TVirtualBusFixture() override {
        m_controller.reset();
        m_bus.Reset();
    }

    // Runs one device change and tells whether it raised OnDeviceChange.
    bool DeviceChangeRaised() {
        const int before = m_changes;
        m_controller->DeviceChange();
        return m_changes != before;
    }

    // The paths OnEnumerate sees, in order, with the index it is given.
    std::vector<std::pair<int, std::string>> Enumerated() {
        std::vector<std::pair<int, std::string>> seen;
        m_controller->OnEnumerate = [&seen](TJvHidDevice& device, int index) {
            seen.emplace_back(index, device.DevicePath());
            return true;
        };
        m_controller->Enumerate();
        return seen;
    }

    // Checks out the plugged-in device at path and opens it, as the window does.
    TJvHidDevice* CheckOut(const std::string& path) {
        TJvHidDevice* found = nullptr;
        m_controller->OnEnumerate = [this, &path, &found](TJvHidDevice& device, int index) {
            if (device.DevicePath() != path)
                return true;
            EXPECT_TRUE(device.SetNumInputBuffers(kInputBuffers));
            EXPECT_TRUE(device.SetNumOverlappedBuffers(kInputBuffers));
            EXPECT_TRUE(m_controller->CheckOutByIndex(found, index));
            return false;
        };
        m_controller->Enumerate();
        return found;
    }

    static constexpr int kInputBuffers = 128;

    TVirtualHidBus& m_bus;
    std::unique_ptr<TJvHidDeviceController> m_controller;
    int m_changes = 0;
};
