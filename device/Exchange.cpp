#include "device/Exchange.h"

#include <chrono>
#include <thread>
#include <utility>

#include "device/Frame.h"
#include "hid/uHidDevice.h"

bool Transact(THidDevice* device, uint8_t address, uint8_t tag, uint8_t code,
              const std::string& data, std::string& reply, uint8_t& ack, int waitMs) {
    reply.clear();
    if (device == nullptr)
        return false;
    // Late replies to earlier requests and unsolicited input must never be
    // taken for this request's reply, also when a report the drain would stop
    // at stands ahead of them.
    device->DiscardAvailable();
    // A request that did not go out has no reply; whatever arrives is an
    // earlier request's.
    if (!device->WriteData(BuildFrame(address, tag, code, data)))
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    TVelkorFormat97 frame;
    if (!FindFrame(device->ReadAvailable(), frame))
        return false;
    reply = std::move(frame.Data);
    ack = frame.Code;
    return true;
}

bool LoadConfiguration(THidDevice* device, TZorvanWifiConfiguration& configuration, int waitMs) {
    InitializeConfiguration(configuration);
    if (device == nullptr)
        return false;
    std::string reply;
    uint8_t ack = 0;
    if (!Transact(device, kRequestAddress, kRequestTag, kLoadCode, std::string(), reply, ack,
                  waitMs) ||
        ack != kAccepted)
        return false;
    return DecodeConfiguration(reply, configuration);
}

bool SaveConfiguration(THidDevice* device, const TZorvanWifiConfiguration& configuration,
                       int waitMs) {
    const std::string image = EncodeConfiguration(configuration);
    if (device == nullptr)
        return false;
    std::string reply;
    uint8_t ack = 0;
    return Transact(device, kRequestAddress, kRequestTag, kSaveCode, image, reply, ack, waitMs) &&
           ack == kAccepted && reply.empty();
}
