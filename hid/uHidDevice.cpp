/*
 * Moves byte strings over a HID device by cutting them into fixed-size reports and joining the
 * payloads of queued ones. WriteData feeds SendReport one chunk at a time, while ReadAvailable and
 * TakeReport share ReadReport, so both judge a report alike. The device and observer pointers are
 * guarded by one lock, held for the whole of each operation through the two guard classes. The
 * observer is therefore called with the lock held: calling WriteData or SetDevice from
 * ReportReceived is refused with an exception.
 */
#include "hid/uHidDevice.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "hid/HidReportObserver.h"
#include "hid/JvHidDevice.h"

namespace {

// Appears in the text of the exceptions the lock raises.
constexpr const char* kLockName = "THidDevice";

constexpr size_t kReportLengthOffset = 0;  // output: R - 1
constexpr size_t kReportCountOffset = 1;   // both directions: payload bytes
constexpr size_t kReportHeaderSize = 2;
// Room for at least one payload byte, and R - 1 still fits the length byte.
constexpr size_t kMinOutputReportLength = kReportHeaderSize + 1;
constexpr size_t kMaxOutputReportLength = 256;

// Shared access for a scope, given back on every return path.
class TReadGuard {
public:
    explicit TReadGuard(TMultiReadExclusiveWriteSynchronizerExtended& lock) : m_lock(lock) {
        m_lock.BeginRead();
    }
    ~TReadGuard() { m_lock.EndRead(); }
    TReadGuard(const TReadGuard&) = delete;
    TReadGuard& operator=(const TReadGuard&) = delete;

private:
    TMultiReadExclusiveWriteSynchronizerExtended& m_lock;
};

// Exclusive access that refuses a thread holding the lock shared.
class TWriteGuard {
public:
    explicit TWriteGuard(TMultiReadExclusiveWriteSynchronizerExtended& lock) : m_lock(lock) {
        // When this throws, BeginWrite has already given the access back and the destructor does
        // not run, so no EndWrite is left over or missing.
        m_lock.BeginWrite(true);
    }
    ~TWriteGuard() { m_lock.EndWrite(); }
    TWriteGuard(const TWriteGuard&) = delete;
    TWriteGuard& operator=(const TWriteGuard&) = delete;

private:
    TMultiReadExclusiveWriteSynchronizerExtended& m_lock;
};

// One output report of length bytes around chunk (at most length - 2 bytes).
bool SendReport(TJvHidDevice& device, std::string_view chunk, size_t length,
                THidReportObserver* observer) {
    std::string report(length, '\0');
    // For a 65-byte report this is 64; at the limit of 256 it is 255, the most one byte holds.
    report[kReportLengthOffset] = static_cast<char>(length - 1);
    report[kReportCountOffset] = static_cast<char>(chunk.size());
    report.replace(kReportHeaderSize, chunk.size(), chunk);
    const bool sent = device.WriteReport(report);
    // Told of failed reports too, with the outcome in sent.
    if (observer != nullptr)
        observer->ReportSent(report, sent);
    return sent;
}

// Takes the next queued input report and appends its payload when accepted.
THidDevice::TReportTaken ReadReport(TJvHidDevice& device, size_t length, std::string& payload,
                                    THidReportObserver* observer) {
    const std::string delivered = device.ReadReportNow(length);
    if (delivered.empty())
        return THidDevice::TReportTaken::None;
    if (observer != nullptr)
        observer->ReportReceived(delivered);
    // A delivery shorter than the report reads as zeros past its end.
    std::string buffer(length, '\0');
    const size_t n = std::min(delivered.size(), length);
    buffer.replace(0, n, delivered, 0, n);
    if (n < kReportHeaderSize)
        return THidDevice::TReportTaken::Rejected;
    // Through uint8_t, since a plain char may be signed and a count of 128 or more would turn into
    // a huge size_t.
    const size_t k = static_cast<uint8_t>(buffer[kReportCountOffset]);
    // The bound is the bytes delivered, not the payload room. With n = 10 a k of 9 passes although
    // only 8 payload bytes came: the ninth is read from the zero padding. A k of 10 is rejected.
    if (k == 0 || k >= n)
        return THidDevice::TReportTaken::Rejected;
    // With a 65-byte report k = 64 passes the check above but is cut to the 63 bytes behind the
    // header.
    const size_t taken = std::min(k, length - kReportHeaderSize);
    // Reached with a report length of 2, which has no room for payload.
    if (taken == 0)
        return THidDevice::TReportTaken::Rejected;
    payload.append(buffer, kReportHeaderSize, taken);
    return THidDevice::TReportTaken::Accepted;
}

}  // namespace

THidDevice::THidDevice() : m_lock(kLockName) {}

THidDevice::~THidDevice() {
    // The device outlives the link, so its handlers must not stay set once the link is gone.
    SetDevice(nullptr);
}

void THidDevice::SetDevice(TJvHidDevice* device) {
    TWriteGuard guard(m_lock);
    // Attaching the same device again clears its handlers as well, so they have to be set after
    // this call.
    if (m_device != nullptr) {
        m_device->OnData = nullptr;
        m_device->OnDataError = nullptr;
        m_device->OnUnplug = nullptr;
    }
    m_device = device;
}

TJvHidDevice* THidDevice::GetDevice() {
    TReadGuard guard(m_lock);
    // The lock covers reading the pointer, not the caller's later use of it.
    return m_device;
}

bool THidDevice::WriteData(const std::string& data) {
    TWriteGuard guard(m_lock);
    if (m_device == nullptr)
        return false;
    // Checked before anything is sent; it also keeps the subtraction for room from wrapping below
    // zero.
    const size_t length = m_device->OutputReportByteLength();
    if (length < kMinOutputReportLength || length > kMaxOutputReportLength)
        return false;
    const size_t room = length - kReportHeaderSize;
    std::string_view rest = data;
    // Strictly greater, so the last chunk, full or not, goes to the send after the loop. With room
    // 63, 130 bytes go out as 63, 63 and 4, and 126 as 63 and 63 with no empty report behind them.
    while (rest.size() > room) {
        if (!SendReport(*m_device, rest.substr(0, room), length, m_observer))
            return false;
        rest.remove_prefix(room);
    }
    return SendReport(*m_device, rest, length, m_observer);
}

std::string THidDevice::ReadAvailable() {
    std::string result;
    TReadGuard guard(m_lock);
    if (m_device == nullptr)
        return result;
    const size_t length = m_device->InputReportByteLength();
    // The work is done in the condition: payloads gather in result until the queue is empty or a
    // report is rejected.
    while (ReadReport(*m_device, length, result, m_observer) == TReportTaken::Accepted) {
    }
    return result;
}

void THidDevice::DiscardAvailable() {
    TReadGuard guard(m_lock);
    if (m_device == nullptr)
        return;
    const size_t length = m_device->InputReportByteLength();
    // Only an empty read ends the loop; the header is not examined, so a report ReadReport would
    // reject does not stop it.
    for (std::string report = m_device->ReadReportNow(length); !report.empty();
         report = m_device->ReadReportNow(length))
        if (m_observer != nullptr)
            m_observer->ReportReceived(report);
}

THidDevice::TReportTaken THidDevice::TakeReport(std::string& payload) {
    TReadGuard guard(m_lock);
    if (m_device == nullptr)
        return TReportTaken::None;
    return ReadReport(*m_device, m_device->InputReportByteLength(), payload, m_observer);
}

void THidDevice::SetReportObserver(THidReportObserver* observer) {
    // Exclusive, so the observer cannot change in the middle of another operation.
    TWriteGuard guard(m_lock);
    m_observer = observer;
}
