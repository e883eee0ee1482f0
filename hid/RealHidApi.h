#pragma once

#include "hid/HidApi.h"

// The HID table over the system's devices: hidapi (its hidraw backend on
// Linux, RealHidApi.cpp), or on Windows our own backend over the HID class
// driver (windows/WinHidApi.cpp); the build picks one. Lives as long as the program.
const THidApi& RealHidApi();
