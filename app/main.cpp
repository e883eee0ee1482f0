#include "ZorvanApplication.h"
#include "hid/HidDeviceControllerFactory.h"
#include "ufMain.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status = TZorvanApplication::AnswerInfoOptions(argc, argv))
        return *status;
    TZorvanApplication application(argc, argv);
    TfrmMain frmMain(CreateHidDeviceController());
    frmMain.show();
    return application.exec();
}
