/*
 * Builds five devices, two of them modules with settings of their own, and plugs them into the
 * given bus; the returned struct shares ownership of them with the bus.
 */
#include "sim/DemoDevices.h"

namespace {

TZorvanWifiConfiguration WorkshopConfiguration() {
    return {.Ssid = "Workshop-2G",
            .Password = "",
            .Security = 0,
            .Dhcp = false,
            .Ip = {10, 0, 0, 20},
            .Mask = {255, 0, 0, 0},
            .Mac = {0x02, 0x48, 0x4D, 0x00, 0x00, 0x02}};
}

TZorvanWifiConfiguration SilentConfiguration() {
    // Starts from the default settings and replaces only the MAC.
    TZorvanWifiConfiguration configuration = TVirtualModule::DefaultConfiguration();
    configuration.Mac = {0x02, 0x48, 0x4D, 0x00, 0x00, 0x03};
    return configuration;
}

}  // namespace

TDemoDevices PlugDemoDevices(TVirtualHidBus& bus) {
    TDemoDevices devices;
    devices.Keyboard = MakeVirtualKeyboard();
    devices.LabModule = std::make_shared<TVirtualModule>(L"ZW-000101");
    devices.WorkshopModule =
        std::make_shared<TVirtualModule>(L"ZW-000102", WorkshopConfiguration());
    devices.Mouse = MakeVirtualMouse();
    devices.SilentModule = std::make_shared<TVirtualModule>(L"ZW-000103", SilentConfiguration());
    // The behaviour is set before the module is plugged in, so nobody can open it on the bus while
    // it still answers.
    TVirtualModuleBehaviour silent;
    silent.Faults.Silent = true;
    devices.SilentModule->SetBehaviour(silent);

    bus.Plug(devices.Keyboard);
    bus.Plug(devices.LabModule);
    bus.Plug(devices.WorkshopModule);
    bus.Plug(devices.Mouse);
    bus.Plug(devices.SilentModule);
    return devices;
}
