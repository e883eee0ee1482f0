// The configurator over virtual devices: two modules with different settings,
// one that never answers, a keyboard and a mouse, for trying the window on a
// machine without a module.
//
//   zorvan-wifi-demo [--extra-modules N] [--quit-when-shown]

#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>

#include "ZorvanApplication.h"
#include "os/CoreDumps.h"
#include "sim/DemoDevices.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualHidDeviceController.h"
#include "sim/VirtualModule.h"
#include "ufMain.h"

namespace {

constexpr int kFirstExtraSerial = 200;

void PlugExtraModules(TVirtualHidBus& bus, int count) {
    for (int i = 0; i < count; ++i) {
        bus.Plug(
            std::make_shared<TVirtualModule>(L"ZW-000" + std::to_wstring(kFirstExtraSerial + i)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // What is typed into the demo may be a real pass phrase.
    if (!DisableCoreDumps())
        std::fputs("zorvan-wifi-demo: core dumps could not be turned off\n", stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Zorvan WiFi Configurator over virtual devices."));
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
    if (const std::optional<int> status = TZorvanApplication::ReadCommandLine(argc, argv, parser))
        return *status;
    bool countOk = false;
    const int extraCount = parser.value(extraModules).toInt(&countOk);
    if (!countOk || extraCount < 0) {
        std::fprintf(stderr, "--extra-modules needs a count of 0 or more\n");
        return 2;
    }
    TZorvanApplication application(argc, argv);

    TVirtualHidBus& bus = TVirtualHidBus::Instance();
    PlugDemoDevices(bus);
    PlugExtraModules(bus, extraCount);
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
