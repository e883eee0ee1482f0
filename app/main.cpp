/*
 * Runs the main window until its event loop ends, unless the command line alone settles the exit
 * status.
 */
#include <cstdio>

#include "ZorvanApplication.h"
#include "hid/HidDeviceControllerFactory.h"
#include "os/CoreDumps.h"
#include "ufMain.h"

int main(int argc, char** argv) {
    // Pass phrases are in memory from the first load on.
    if (!DisableCoreDumps())
        std::fputs("zorvan-wifi-configurator: core dumps could not be turned off\n", stderr);
    QCommandLineParser parser;
    // Tests for presence, not value: status 0, as after --help, also ends the program here.
    if (const std::optional<int> status = TZorvanApplication::ReadCommandLine(argc, argv, parser))
        return *status;
    TZorvanApplication application(argc, argv);
    // Declared after application, so its widgets are destroyed while that still exists.
    TfrmMain frmMain(CreateHidDeviceController());
    frmMain.show();
    return application.exec();
}
