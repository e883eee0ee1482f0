#include "ZorvanApplication.h"
#include "hid/HidDeviceControllerFactory.h"
#include "ufMain.h"

int main(int argc, char** argv) {
    QCommandLineParser parser;
    if (const std::optional<int> status = TZorvanApplication::ReadCommandLine(argc, argv, parser))
        return *status;
    TZorvanApplication application(argc, argv);
    TfrmMain frmMain(CreateHidDeviceController());
    frmMain.show();
    return application.exec();
}
