#pragma once

#include <filesystem>
#include <vector>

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

// Every configuration the firmware stored since it started, oldest first.
// Throws std::runtime_error for a line that holds no configuration image.
std::vector<TZorvanWifiConfiguration> ReadStoredConfigurations(
    const std::filesystem::path& stateDir);
