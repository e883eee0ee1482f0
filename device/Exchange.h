#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "device/Configuration.h"

class THidDevice;
class THidDeviceLock;
class TExchangeObserver;

// The request/reply exchange with a module over its device link, and the two
// operations built on it. This is the one place that knows the operation
// codes, the request address and the reply wait.

constexpr uint8_t kRequestAddress = 0x31;
constexpr uint8_t kRequestTag = 0x00;
constexpr uint8_t kLoadCode = 0xD1;  // read the configuration; no request data
constexpr uint8_t kSaveCode = 0xD0;  // write the configuration; data is the write image
constexpr uint8_t kAccepted = 0x00;  // acknowledgement that means success
// The deadline: a module that needs longer to queue its whole reply fails the
// exchange.
constexpr int kReplyWaitMs = 200;
// How long an exchange waits for another program to finish with the module
// (the device lock, TJvHidDevice::Lock): a few exchanges, so that a load and a
// save verified by loading back can end and the waiter still gets its turn.
constexpr int kLockWaitMs = 1000;
// The input reports the program asks the driver to queue per handle: all the
// full wait can ever collect, since nothing reads the queue during it.
constexpr size_t kReplyQueueReports = 128;

// The module's lock held across several exchanges (a load, the save built on
// it and the load back), so that no other program's save lands between them
// and is written over with what this one loaded. The first exchange run in
// the turn takes the lock as it would take its own, waiting and failing as
// busy alike; the later ones run in it. Released when the turn goes, or at
// End. One turn serves one module, on the thread that took it.
class TModuleTurn {
public:
    TModuleTurn();
    ~TModuleTurn();
    TModuleTurn(const TModuleTurn&) = delete;
    TModuleTurn& operator=(const TModuleTurn&) = delete;

    // Lets other programs have the module, as before the first exchange.
    void End();

    // The lock, when taken; for the exchange engine.
    std::unique_ptr<THidDeviceLock>& Lock() { return m_lock; }

private:
    std::unique_ptr<THidDeviceLock> m_lock;
};

// How an exchange runs. The defaults are what the window and the command line
// use.
struct TExchangeOptions {
    // The reply wait, counted from just before the request goes out.
    int WaitMs = kReplyWaitMs;
    // Take the reply as soon as it is certain to be the frame the full wait
    // would take (IsFrameSearchSettled), reading the queue while waiting;
    // also end at once when nothing more could change the outcome (a report
    // the collection stops at, or a full queue's worth of reports). Off: sit
    // out the whole wait and read the queue once, the reference the early
    // answer is checked against.
    bool FinishEarly = true;
    // The longest wait for the module's lock before the request; a module
    // another program kept that long fails the exchange as busy, with nothing
    // sent.
    int LockWaitMs = kLockWaitMs;
    // The turn the exchange belongs to; nullptr: it takes the lock for
    // itself and lets go when its reply is in.
    TModuleTurn* Turn = nullptr;
    // Told about the reports and the outcome of each exchange; nullptr: none.
    TExchangeObserver* Observer = nullptr;
};

// Discards all input already queued, sends one request frame and takes the
// first valid frame among the input queued within waitMs milliseconds (none
// when 0 or less) as the reply, returning as soon as no later input could
// change which frame that is: true with reply = its data and ack = its code.
// False, with reply empty and ack untouched, for a null device, when the
// request did not go out whole (no wait then), or when no valid frame arrived
// in time. The reply's address and tag are not compared with the request's. A
// valid 8-byte frame raises FindFrame's Exception, which is not caught here.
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

// The same three operations run as options says; the forms above are these
// with the default options. With an observer the link's report observer is
// taken for the exchange and given back as none.
bool Transact(THidDevice* device, uint8_t address, uint8_t tag, uint8_t code,
              const std::string& data, std::string& reply, uint8_t& ack,
              const TExchangeOptions& options);
bool LoadConfiguration(THidDevice* device, TZorvanWifiConfiguration& configuration,
                       const TExchangeOptions& options);
bool SaveConfiguration(THidDevice* device, const TZorvanWifiConfiguration& configuration,
                       const TExchangeOptions& options);
