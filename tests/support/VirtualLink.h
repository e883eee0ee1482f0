#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "hid/JvHidDevice.h"
#include "hid/uHidDevice.h"
#include "sim/VirtualHidBus.h"

// A virtual device alone on a fresh virtual bus, opened through the platform
// layer as the main window opens a module, with a device link attached to it.
// Tests that use it run one at a time: the bus is the process's.
class TVirtualLink {
public:
    static constexpr int kInputBuffers = 128;

    explicit TVirtualLink(std::shared_ptr<TVirtualHidDevice> device,
                          const THidApi& api = TVirtualHidBus::Api())
        : m_device(std::move(device)) {
        TVirtualHidBus::Instance().Reset();
        m_path = TVirtualHidBus::Instance().Plug(m_device);
        const TVirtualHidIdentity& identity = m_device->Identity();
        m_hidDevice = std::make_unique<TJvHidDevice>(
            api, THidDeviceInfo{m_path, identity.VendorID, identity.ProductID, {}, {}, {}});
        if (!m_hidDevice->SetNumInputBuffers(kInputBuffers))
            throw std::runtime_error("the virtual device cannot be opened");
        m_link.SetDevice(m_hidDevice.get());
    }

    THidDevice& Link() { return m_link; }
    TJvHidDevice& HidDevice() { return *m_hidDevice; }
    const std::string& Path() const { return m_path; }

private:
    std::shared_ptr<TVirtualHidDevice> m_device;
    std::string m_path;
    std::unique_ptr<TJvHidDevice> m_hidDevice;
    THidDevice m_link;  // detaches before the platform device goes
};
