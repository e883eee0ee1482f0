#include "device/Exchange.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "device/ExchangeObserver.h"
#include "device/ExchangeTrace.h"
#include "device/Frame.h"
#include "device/FrameSettlement.h"
#include "hid/JvHidDevice.h"
#include "hid/uHidDevice.h"
#include "text/Exception.h"

namespace {

// How often the queue is read while waiting for a reply: a quarter of the
// time waited so far, so a reply is taken at most a quarter later than it
// came, but never more often than every 0.25 ms, nor less than every 2 ms. A
// late reply then does not cost a core its whole wait (on a one-core machine
// the module's host side needs it too).
constexpr std::chrono::microseconds kShortestPollInterval{250};
constexpr std::chrono::microseconds kLongestPollInterval{2000};
constexpr int kPollFraction = 4;

// Keeps the trace on the link for one exchange.
class TObservedLink {
public:
    TObservedLink(THidDevice& device, TExchangeTrace* trace)
        : m_device(device), m_observed(trace != nullptr) {
        if (m_observed)
            m_device.SetReportObserver(trace);
    }
    ~TObservedLink() {
        if (m_observed)
            m_device.SetReportObserver(nullptr);
    }
    TObservedLink(const TObservedLink&) = delete;
    TObservedLink& operator=(const TObservedLink&) = delete;

private:
    THidDevice& m_device;
    bool m_observed;
};

// Takes queued reports as one ReadAvailable would; closed once a report the
// collection stops at was taken or, when counting, a queue's worth arrived.
void Collect(THidDevice& device, std::string& received, bool& closed, size_t& reports,
             bool countReports) {
    while (!closed) {
        const THidDevice::TReportTaken taken = device.TakeReport(received);
        if (taken == THidDevice::TReportTaken::None)
            return;
        if (taken == THidDevice::TReportTaken::Rejected) {
            closed = true;
            return;
        }
        if (countReports && ++reports >= kReplyQueueReports)
            closed = true;
    }
}

// A failure is the module's leaving before it is anything else: whatever
// arrived, or did not, no longer matters.
bool DeviceGone(THidDevice& device) {
    const TJvHidDevice* const attached = device.GetDevice();
    return attached == nullptr || !attached->IsPluggedIn();
}

// One exchange; fills summary's failure and time, and the frame when found.
bool RunExchange(THidDevice& device, uint8_t code, const std::string& request,
                 TVelkorFormat97& frame, const TExchangeOptions& options, TExchangeTrace* trace,
                 TExchangeSummary& summary) {
    using TClock = std::chrono::steady_clock;
    const TObservedLink observed(device, trace);
    summary.Code = code;
    // Held until the reply is in: another program's request in between would
    // have its reply land in this program's queue too. In a turn, held
    // longer.
    std::unique_ptr<THidDeviceLock> ownLock;
    std::unique_ptr<THidDeviceLock>& lock =
        options.Turn != nullptr ? options.Turn->Lock() : ownLock;
    if (TJvHidDevice* attached = device.GetDevice(); attached != nullptr && !lock) {
        switch (attached->Lock(options.LockWaitMs, lock)) {
            case TDeviceLock::TResult::Taken:
                break;
            case TDeviceLock::TResult::Busy:
                summary.Failure = TExchangeFailure::Busy;
                return false;
            case TDeviceLock::TResult::Denied:
                summary.Failure = TExchangeFailure::LockDenied;
                return false;
            case TDeviceLock::TResult::Failed:
                summary.Failure = DeviceGone(device) ? TExchangeFailure::DeviceGone
                                                     : TExchangeFailure::WriteFailed;
                return false;
        }
    }
    device.DiscardAvailable();
    if (trace != nullptr) {
        trace->BeginPhase(TExchangePhase::Request);
        trace->MarkRequestStart();
    }
    const TClock::time_point start = TClock::now();
    const auto elapsed = [start] {
        return std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - start);
    };
    if (!device.WriteData(request)) {
        summary.Failure =
            DeviceGone(device) ? TExchangeFailure::DeviceGone : TExchangeFailure::WriteFailed;
        summary.Elapsed = elapsed();
        return false;
    }
    summary.RequestSent = true;
    if (trace != nullptr)
        trace->BeginPhase(TExchangePhase::Reply);
    const TClock::time_point deadline =
        start + std::chrono::milliseconds(std::max(0, options.WaitMs));
    std::string received;
    bool closed = false;
    size_t reports = 0;
    if (options.FinishEarly) {
        for (;;) {
            // Read before collecting: the collection that follows covers
            // everything queued by the deadline, as the full wait's does.
            const bool late = TClock::now() >= deadline;
            Collect(device, received, closed, reports, true);
            if (closed || IsFrameSearchSettled(received) || late)
                break;
            const TClock::duration interval =
                std::clamp<TClock::duration>((TClock::now() - start) / kPollFraction,
                                             kShortestPollInterval, kLongestPollInterval);
            std::this_thread::sleep_for(std::min(interval, deadline - TClock::now()));
        }
        summary.FinishedEarly = TClock::now() < deadline;
    } else {
        std::this_thread::sleep_until(deadline);
        Collect(device, received, closed, reports, false);
    }
    summary.Elapsed = elapsed();
    try {
        if (FindFrame(received, frame))
            return true;
    } catch (const Exception&) {
        summary.Failure = TExchangeFailure::DamagedFrame;
        throw;
    }
    if (DeviceGone(device))
        summary.Failure = TExchangeFailure::DeviceGone;
    else if (!received.empty())
        summary.Failure = TExchangeFailure::DamagedFrame;
    else if (trace != nullptr && trace->DrainHeldFrame())
        summary.Failure = TExchangeFailure::StaleReply;
    else
        summary.Failure = TExchangeFailure::NoReply;
    return false;
}

// Runs one exchange and tells the observer how it went. judge says what a
// frame found means (TExchangeFailure::None: success). A packet error from the
// frame search is reported as a damaged frame and passed on.
template <typename TJudge>
bool ObservedExchange(THidDevice& device, uint8_t address, uint8_t tag, uint8_t code,
                      const std::string& data, const TExchangeOptions& options,
                      TVelkorFormat97& frame, TJudge judge) {
    std::optional<TExchangeTrace> trace;
    TJvHidDevice* attached = device.GetDevice();
    if (options.Observer != nullptr)
        trace.emplace(*options.Observer,
                      attached != nullptr ? attached->InputReportByteLength() : 0);
    const auto tell = [&trace, &options](const TExchangeSummary& summary) {
        if (trace) {
            trace->Flush();
            options.Observer->ExchangeEnded(summary);
        }
    };
    TExchangeSummary summary;
    bool found = false;
    try {
        found = RunExchange(device, code, BuildFrame(address, tag, code, data), frame, options,
                            trace ? &*trace : nullptr, summary);
    } catch (const Exception&) {
        tell(summary);
        throw;
    }
    if (found) {
        summary.Ack = frame.Code;
        summary.ReplyDataSize = frame.Data.size();
        summary.Failure = judge(frame);
    }
    tell(summary);
    return found && summary.Failure == TExchangeFailure::None;
}

}  // namespace

TModuleTurn::TModuleTurn() = default;
TModuleTurn::~TModuleTurn() = default;

void TModuleTurn::End() {
    m_lock.reset();
}

bool Transact(THidDevice* device, uint8_t address, uint8_t tag, uint8_t code,
              const std::string& data, std::string& reply, uint8_t& ack,
              const TExchangeOptions& options) {
    reply.clear();
    if (device == nullptr)
        return false;
    TVelkorFormat97 frame;
    if (!ObservedExchange(*device, address, tag, code, data, options, frame,
                          [](const TVelkorFormat97&) { return TExchangeFailure::None; }))
        return false;
    reply = std::move(frame.Data);
    ack = frame.Code;
    return true;
}

bool LoadConfiguration(THidDevice* device, TZorvanWifiConfiguration& configuration,
                       const TExchangeOptions& options) {
    InitializeConfiguration(configuration);
    if (device == nullptr)
        return false;
    TVelkorFormat97 frame;
    const bool answered = ObservedExchange(
        *device, kRequestAddress, kRequestTag, kLoadCode, std::string(), options, frame,
        [](const TVelkorFormat97& reply) {
            if (reply.Code != kAccepted)
                return TExchangeFailure::Refused;
            return reply.Data.size() == kReadImageSize ? TExchangeFailure::None
                                                       : TExchangeFailure::UnexpectedData;
        });
    return answered && DecodeConfiguration(frame.Data, configuration);
}

bool SaveConfiguration(THidDevice* device, const TZorvanWifiConfiguration& configuration,
                       const TExchangeOptions& options) {
    const std::string image = EncodeConfiguration(configuration);
    if (device == nullptr)
        return false;
    TVelkorFormat97 frame;
    return ObservedExchange(*device, kRequestAddress, kRequestTag, kSaveCode, image, options, frame,
                            [](const TVelkorFormat97& reply) {
                                if (reply.Code != kAccepted)
                                    return TExchangeFailure::Refused;
                                return reply.Data.empty() ? TExchangeFailure::None
                                                          : TExchangeFailure::UnexpectedData;
                            });
}

namespace {

TExchangeOptions WaitOptions(int waitMs) {
    TExchangeOptions options;
    options.WaitMs = waitMs;
    return options;
}

}  // namespace

bool Transact(THidDevice* device, uint8_t address, uint8_t tag, uint8_t code,
              const std::string& data, std::string& reply, uint8_t& ack, int waitMs) {
    return Transact(device, address, tag, code, data, reply, ack, WaitOptions(waitMs));
}

bool LoadConfiguration(THidDevice* device, TZorvanWifiConfiguration& configuration, int waitMs) {
    return LoadConfiguration(device, configuration, WaitOptions(waitMs));
}

bool SaveConfiguration(THidDevice* device, const TZorvanWifiConfiguration& configuration,
                       int waitMs) {
    return SaveConfiguration(device, configuration, WaitOptions(waitMs));
}
