#pragma once

#include <filesystem>

#include "device/Configuration.h"

// What gadget_firmware reports in its status file (FirmwareState.h).
struct TFirmwareStatus {
    unsigned Accepted = 0;
    unsigned Rejected = 0;
    unsigned Answered = 0;
    TZorvanWifiConfiguration Configuration;
};

// Reads the status file in the firmware's state folder. Throws
// std::runtime_error when it holds no configuration image.
TFirmwareStatus ReadFirmwareStatus(const std::filesystem::path& stateDir);
