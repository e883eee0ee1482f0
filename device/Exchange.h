#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "device/Configuration.h"

class THidDevice;
class TExchangeObserver;

// The request/reply exchange with a module over its device link, and the two
// operations built on it. This is the one place that knows the operation
// codes, the request address and the reply wait.

constexpr uint8_t kRequestAddress = 0x31;
constexpr uint8_t kRequestTag = 0x00;
constexpr uint8_t kLoadCode = 0xD1;  // read the configuration; no request data
constexpr uint8_t kSaveCode = 0xD0;  // write the configuration; data is the write image
constexpr uint8_t kAccepted = 0x00;  // acknowledgement that means success
// The only pacing: a module that needs longer to queue its whole reply fails
// the exchange.
constexpr int kReplyWaitMs = 200;
// The input reports the program asks the driver to queue per handle: all the
// fixed wait can ever collect, since nothing reads the queue during the wait.
constexpr size_t kReplyQueueReports = 128;

// How the command line runs an exchange. The window uses the plain forms
// below, with the fixed wait.
struct TExchangeOptions {
    // The reply wait, and with FinishEarly the deadline.
    int WaitMs = kReplyWaitMs;
    // Take the reply as soon as it is certain to be the frame the full wait
    // would take (IsFrameSearchSettled), reading the queue while waiting;
    // also end at once when nothing more could change the outcome (a report
    // the collection stops at, or a full queue's worth of reports).
    bool FinishEarly = false;
    // Told about the reports and the outcome of each exchange; nullptr: none.
    TExchangeObserver* Observer = nullptr;
};

// Discards all input already queued, sends one request frame, blocks the
// calling thread for waitMs milliseconds (none when 0 or less) and takes the
// first valid frame among the input queued by then as the reply: true with
// reply = its data and ack = its code. False, with reply empty and ack
// untouched, for a null device, when the request did not go out whole (no
// wait then), or when no valid frame arrived in time. The
// reply's address and tag are not compared with the request's. A valid
// 8-byte frame raises FindFrame's Exception, which is not caught here.
bool Transact(THidDevice* device, uint8_t address, uint8_t tag, uint8_t code,
              const std::string& data, std::string& reply, uint8_t& ack, int waitMs = kReplyWaitMs);

// True when the module sent its configuration, which then fills
// configuration. On false its two strings are empty and its other fields as
// the caller left them. waitMs as for Transact.
bool LoadConfiguration(THidDevice* device, TZorvanWifiConfiguration& configuration,
                       int waitMs = kReplyWaitMs);

// True only when the module acknowledged the write image with kAccepted and no
// reply data. waitMs as for Transact.
bool SaveConfiguration(THidDevice* device, const TZorvanWifiConfiguration& configuration,
                       int waitMs = kReplyWaitMs);

// The same three operations run as options says. With FinishEarly off and no
// observer they do what the plain forms do; with an observer the link's
// report observer is taken for the exchange and given back as none.
bool Transact(THidDevice* device, uint8_t address, uint8_t tag, uint8_t code,
              const std::string& data, std::string& reply, uint8_t& ack,
              const TExchangeOptions& options);
bool LoadConfiguration(THidDevice* device, TZorvanWifiConfiguration& configuration,
                       const TExchangeOptions& options);
bool SaveConfiguration(THidDevice* device, const TZorvanWifiConfiguration& configuration,
                       const TExchangeOptions& options);
