#include "hid/JvHidDevice.h"

#include <algorithm>
#include <utility>

namespace {

// A USB string descriptor holds at most 126 UTF-16 units.
constexpr size_t kMaxStringLength = 256;
// The counts HID drivers accept for their input-report queue.
constexpr int kMinInputBuffers = 2;
constexpr int kMaxInputBuffers = 512;
constexpr int kDoNotWait = 0;
constexpr int kSuccess = 0;

}  // namespace

TJvHidDevice::TJvHidDevice(const THidApi& api, THidDeviceInfo info)
    : m_api(api), m_info(std::move(info)), m_lengths(m_api.GetReportLengths(m_info.Path.c_str())) {}

TJvHidDevice::~TJvHidDevice() = default;

std::wstring TJvHidDevice::VendorName() {
    return CachedString(m_vendorName, m_api.GetManufacturerString);
}

std::wstring TJvHidDevice::ProductName() {
    return CachedString(m_productName, m_api.GetProductString);
}

std::wstring TJvHidDevice::SerialNumber() {
    return CachedString(m_serialNumber, m_api.GetSerialNumberString);
}

bool TJvHidDevice::SetNumInputBuffers(int count) {
    return count >= kMinInputBuffers && count <= kMaxInputBuffers && EnsureOpen() &&
           m_api.SetNumInputBuffers(m_handle.Get(), count) == kSuccess;
}

bool TJvHidDevice::SetNumOverlappedBuffers(int count) {
    // One handle of the table reads for the link: its queue is the one the
    // overlapped reads take from.
    return SetNumInputBuffers(count);
}

TDeviceLock::TResult TJvHidDevice::Lock(int milliseconds, std::unique_ptr<THidDeviceLock>& lock) {
    lock.reset();
    if (!m_pluggedIn)
        return TDeviceLock::TResult::Failed;
    return m_api.LockPath(m_info.Path.c_str(), milliseconds, lock);
}

bool TJvHidDevice::WriteReport(const std::string& report) {
    if (report.empty() || !EnsureOpen())
        return false;
    std::string wire = report;
    // hidraw sends byte 0 as data unless it is 0, and then a device without
    // report IDs would receive one byte too many, split over two reports
    // (seen on the kernel rig: the firmware rejected both, and 6 of 10 checks
    // failed).
    if (!m_lengths.UsesReportIds)
        wire.front() = static_cast<char>(kUnnumberedReportId);
    const int written = m_api.Write(
        m_handle.Get(), reinterpret_cast<const unsigned char*>(wire.data()), wire.size());
    return written >= 0 && static_cast<size_t>(written) == wire.size();
}

std::string TJvHidDevice::ReadReportNow(size_t length) {
    if (length == 0 || !EnsureOpen())
        return {};
    // Read the whole report even when the caller wants less of it: hidraw
    // drops whatever does not fit the buffer, and the report is gone either way.
    const size_t idOffset = m_lengths.UsesReportIds ? 0 : 1;
    std::string buffer(std::max<size_t>(length, m_lengths.InputReportByteLength) + idOffset,
                       static_cast<char>(kUnnumberedReportId));
    unsigned char* data = reinterpret_cast<unsigned char*>(buffer.data());
    const int read =
        m_api.ReadTimeout(m_handle.Get(), data + idOffset, buffer.size() - idOffset, kDoNotWait);
    if (read <= 0)
        return {};
    buffer.resize(std::min(idOffset + static_cast<size_t>(read), length));
    return buffer;
}

void TJvHidDevice::MarkUnplugged() {
    m_pluggedIn = false;
    m_handle.Reset();
    if (OnUnplug)
        OnUnplug(*this);
}

bool TJvHidDevice::EnsureOpen() {
    if (!m_pluggedIn)
        return false;
    if (!m_handle)
        m_handle = THidHandle(m_api, m_api.OpenPath(m_info.Path.c_str()));
    return static_cast<bool>(m_handle);
}

std::wstring TJvHidDevice::CachedString(std::optional<std::wstring>& copy, TStringGetter getter) {
    if (copy)
        return *copy;
    if (!EnsureOpen())
        return {};
    std::wstring buffer(kMaxStringLength, L'\0');
    if (getter(m_handle.Get(), buffer.data(), buffer.size()) != 0)
        return {};
    buffer.back() = L'\0';
    buffer.resize(buffer.find(L'\0'));
    copy = buffer;
    return *copy;
}
