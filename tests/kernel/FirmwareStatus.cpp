/*
 * Turns the text files in the firmware's state folder into counters and configurations that tests
 * can compare. Both readers split the text at white space and pass each hex image to one helper,
 * so a bad image raises the same exception from either.
 */
#include "tests/kernel/FirmwareStatus.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/kernel/FirmwareState.h"
#include "text/Conversions.h"

namespace {

constexpr char kNoHexSeparator[] = "";

TZorvanWifiConfiguration DecodedImage(const std::string& hex) {
    std::string bytes;
    TZorvanWifiConfiguration configuration;
    // Decoding runs only if the hex text converts; failure of either step throws.
    if (!HexToBytes(hex, bytes, kNoHexSeparator) || !DecodeConfiguration(bytes, configuration))
        throw std::runtime_error("the firmware's state holds no configuration image");
    return configuration;
}

}  // namespace

TFirmwareStatus ReadFirmwareStatus(const std::filesystem::path& stateDir) {
    std::ifstream file(stateDir / kFirmwareStatusFile);
    TFirmwareStatus status;
    std::string name;
    std::string image;
    // Entries are matched by name, so their order is free, and a counter that is absent stays 0.
    while (file >> name) {
        if (name == kStatusAccepted)
            file >> status.Accepted;
        else if (name == kStatusRejected)
            file >> status.Rejected;
        else if (name == kStatusAnswered)
            file >> status.Answered;
        else if (name == kStatusImage)
            file >> image;
    }
    status.Configuration = DecodedImage(image);
    return status;
}

std::vector<TZorvanWifiConfiguration> ReadStoredConfigurations(
    const std::filesystem::path& stateDir) {
    std::ifstream file(stateDir / kFirmwareStoredFile);
    std::vector<TZorvanWifiConfiguration> stored;
    // A file that does not exist ends the loop at once and gives an empty list.
    for (std::string image; file >> image;)
        stored.push_back(DecodedImage(image));
    return stored;
}
