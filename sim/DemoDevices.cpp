#include "sim/DemoDevices.h"

namespace {

TZorvanWifiConfiguration WorkshopConfiguration() {
    TZorvanWifiConfiguration configuration;
    configuration.Ssid = "Workshop-2G";
    configuration.Security = 0;
    configuration.Dhcp = false;
    configuration.Ip = {10, 0, 0, 20};
    configuration.Mask = {255, 0, 0, 0};
    configuration.Mac = {0x02, 0x48, 0x4D, 0x00, 0x00, 0x02};
    return configuration;
}

TZorvanWifiConfiguration SilentConfiguration() {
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
    TVirtualModuleBehaviour silent;
    silent.Silent = true;
    devices.SilentModule->SetBehaviour(silent);

    bus.Plug(devices.Keyboard);
    bus.Plug(devices.LabModule);
    bus.Plug(devices.WorkshopModule);
    bus.Plug(devices.Mouse);
    bus.Plug(devices.SilentModule);
    return devices;
}
