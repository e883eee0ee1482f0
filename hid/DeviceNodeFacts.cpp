/*
 * Gives an empty ID and unknown lengths for any path.
 */
#include "hid/DeviceNodeFacts.h"

std::string DeviceInstanceId(const char*) {
    return {};
}

TReportLengths DeviceReportLengths(const char*) {
    return kUnknownReportLengths;
}
