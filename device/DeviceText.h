#pragma once

#include <cstdint>
#include <string>

// Texts both front ends show for a module, kept in one place so the window
// and the command line say the same thing.

constexpr char kLoadFailedMessage[] = "Loading configuration failed!";
constexpr char kSaveFailedMessage[] = "Saving configuration failed!";
constexpr char kSavedMessage[] = "Configuration was saved successfully.";
constexpr char kNoDeviceMessage[] = "No device found!";

// Vendor and product ID as the device list shows them: "1234/00AB".
std::string VidPidText(uint16_t vendorID, uint16_t productID);
