#include "ZorvanApplication.h"
#include "hid/HidDeviceControllerFactory.h"
#include "ufMain.h"

int main(int argc, char** argv) {
    TZorvanApplication application(argc, argv);
    TfrmMain frmMain(CreateHidDeviceController());
    frmMain.show();
    return application.exec();
}
