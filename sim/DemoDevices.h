#pragma once

#include <memory>

#include "sim/VirtualForeignDevice.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualModule.h"

// The demo's device set, shared by the window demo and `zorvan-wifi
// --virtual`: two answering modules with different settings, one module that
// never answers, and two devices of other makers.
struct TDemoDevices {
    // Serial ZW-000101, the default settings.
    std::shared_ptr<TVirtualModule> LabModule;
    // Serial ZW-000102, open network, no pass phrase.
    std::shared_ptr<TVirtualModule> WorkshopModule;
    // Serial ZW-000103, never answers.
    std::shared_ptr<TVirtualModule> SilentModule;
    std::shared_ptr<TVirtualForeignDevice> Keyboard;
    std::shared_ptr<TVirtualForeignDevice> Mouse;
};

// Plugs the demo devices into bus in this order: keyboard, lab module,
// workshop module, mouse, silent module (so the modules are not the first
// devices, as on a real machine). The bus keeps them plugged in; the result
// lets the caller reach them.
TDemoDevices PlugDemoDevices(TVirtualHidBus& bus);
