#include "hid/DeviceAccess.h"

// Without udev each system hands out device nodes its own way.
std::string DeviceAccessHint() {
    return "give your user read and write access to the module's device node, and plug the "
           "module in again";
}
