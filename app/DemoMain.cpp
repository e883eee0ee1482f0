// The configurator over virtual devices: two modules with different settings,
// one that never answers, a keyboard and a mouse, for trying the window on a
// machine without a module.
//
//   zorvan-wifi-demo [--extra-modules N] [--quit-when-shown]

#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>

#include "ZorvanApplication.h"
#include "sim/VirtualForeignDevice.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualHidDeviceController.h"
#include "sim/VirtualModule.h"
#include "ufMain.h"

namespace {

constexpr uint8_t kWpa2Aes = 5;
constexpr uint8_t kWepShared = 2;
constexpr int kFirstExtraSerial = 100;

TZorvanWifiConfiguration OfficeModule() {
    TZorvanWifiConfiguration configuration;
    configuration.Ssid = "HELMARK-Office";
    configuration.Password = "correct horse battery";
    configuration.Security = kWpa2Aes;
    configuration.Dhcp = true;
    configuration.Ip = {192, 168, 1, 37};
    configuration.Mask = {255, 255, 255, 0};
    configuration.Mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x01};
    return configuration;
}

TZorvanWifiConfiguration WorkshopModule() {
    TZorvanWifiConfiguration configuration;
    configuration.Ssid = "Workshop";
    configuration.Password = "tiger-lily-42";
    configuration.Security = kWepShared;
    configuration.Dhcp = false;
    configuration.Ip = {10, 0, 0, 20};
    configuration.Mask = {255, 0, 0, 0};
    configuration.Mac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x02};
    return configuration;
}

void PlugDemoDevices(int extraModules) {
    TVirtualHidBus& bus = TVirtualHidBus::Instance();
    bus.Plug(std::make_shared<TVirtualModule>(L"ZW-000001", OfficeModule()));
    bus.Plug(std::make_shared<TVirtualModule>(L"ZW-000002", WorkshopModule()));
    auto silent = std::make_shared<TVirtualModule>(L"ZW-000003");
    TVirtualModuleBehaviour behaviour;
    behaviour.Silent = true;
    silent->SetBehaviour(behaviour);
    bus.Plug(silent);
    bus.Plug(MakeVirtualKeyboard());
    bus.Plug(MakeVirtualMouse());
    for (int i = 0; i < extraModules; ++i) {
        const std::wstring serial = L"ZW-" + std::to_wstring(kFirstExtraSerial + i);
        bus.Plug(std::make_shared<TVirtualModule>(serial));
    }
}

}  // namespace

int main(int argc, char** argv) {
    TZorvanApplication application(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Zorvan WiFi Configurator over virtual devices."));
    parser.addHelpOption();
    const QCommandLineOption extraModules(
        QStringLiteral("extra-modules"),
        QStringLiteral("Plug in <count> more modules with the default settings."),
        QStringLiteral("count"), QStringLiteral("0"));
    const QCommandLineOption quitWhenShown(
        QStringLiteral("quit-when-shown"),
        QStringLiteral("Quit as soon as the window has been painted with its device list (for "
                       "timing the start)."));
    parser.addOption(extraModules);
    parser.addOption(quitWhenShown);
    parser.process(application);
    bool countOk = false;
    const int extraCount = parser.value(extraModules).toInt(&countOk);
    if (!countOk || extraCount < 0) {
        std::fprintf(stderr, "--extra-modules needs a count of 0 or more\n");
        return 2;
    }

    PlugDemoDevices(extraCount);
    TfrmMain frmMain(CreateVirtualHidDeviceController());
    frmMain.show();
    if (parser.isSet(quitWhenShown)) {
        // Queued behind the window's first device change, so the list is filled.
        QTimer::singleShot(0, &frmMain, [&frmMain] {
            frmMain.repaint();
            QCoreApplication::quit();
        });
    }
    return application.exec();
}
