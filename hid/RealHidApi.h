#pragma once

#include "hid/HidApi.h"

// The HID table filled with the real hidapi (hidraw backend). Lives as long as
// the program.
const THidApi& RealHidApi();
