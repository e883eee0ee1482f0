#include "tests/kernel/FirmwareStatus.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/kernel/FirmwareState.h"
#include "text/Conversions.h"

namespace {

constexpr char kNoHexSeparator[] = "";

}  // namespace

TFirmwareStatus ReadFirmwareStatus(const std::filesystem::path& stateDir) {
    std::ifstream file(stateDir / kFirmwareStatusFile);
    TFirmwareStatus status;
    std::string name;
    std::string image;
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
    std::string bytes;
    if (!HexToBytes(image, bytes, kNoHexSeparator) ||
        !DecodeConfiguration(bytes, status.Configuration))
        throw std::runtime_error("the firmware's status file holds no configuration image");
    return status;
}
