#include "hid/DeviceAccess.h"

// Without udev each system hands out device nodes its own way.
std::string DeviceAccessHint() {
    return "give your user read and write access to the module's device node, and plug the "
           "module in again";
}

std::string UserAccessHint() {
    return "ask your administrator to let your user read and write the module's device node, "
           "then plug the module in again";
}
