#pragma once

#include <string>

#include "hid/ReportDescriptor.h"

// What the system tells of a HID device beyond hidapi, for the hidapi
// backend: Linux's sysfs (linux/DeviceNodeFacts.cpp), or nothing more
// (DeviceNodeFacts.cpp) where hidapi 0.13 is all there is.

// The system's name for the device at path, new each time the device is
// added, so a device that returns at a reused path gets another; empty when
// the system cannot tell.
std::string DeviceInstanceId(const char* path);

// The lengths the device's report descriptor gives, or kUnknownReportLengths.
TReportLengths DeviceReportLengths(const char* path);
