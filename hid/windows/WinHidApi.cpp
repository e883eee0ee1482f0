// The HID backend on Windows, written on the HID class driver's own calls
// (SetupAPI for enumeration, hid.dll for attributes, strings, capabilities and
// the input queue, file I/O for reports): the one file that talks to them. It
// fills the same table as the hidapi adapter does elsewhere.
#include "hid/RealHidApi.h"

#include <windows.h>

// These build on windows.h; hidsdi.h brings hidpi.h. mingw-w64's hid headers
// declare C functions without saying so.
#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
}

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "text/Unicode.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = -1;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;
// No access asked: attributes, strings and capabilities only, which Windows
// grants also for devices the system holds exclusively (keyboards, mice).
constexpr DWORD kQueryOnly = 0;
// A USB string descriptor holds at most 126 UTF-16 units; hid.dll refuses
// buffers above 4093 bytes.
constexpr size_t kMaxStringUnits = 127;
// A module takes an output report within milliseconds; one that stops taking
// them must fail the write, not hang the run.
constexpr DWORD kWriteDeadlineMs = 1000;
// When the device last arrived, a FILETIME (devpkey.h's
// DEVPKEY_Device_LastArrivalDate): new at every plug, kept while plugged in.
constexpr DEVPROPKEY kLastArrivalDate{
    {0x83da6326, 0x97a6, 0x4088, {0x94, 0x53, 0xa1, 0x92, 0x3f, 0x57, 0x3b, 0x29}}, 102};

// Owns a kernel handle; CreateFile's INVALID_HANDLE_VALUE and CreateEvent's
// nullptr both read as none. Move-only.
class TWinHandle {
public:
    TWinHandle() = default;
    explicit TWinHandle(HANDLE handle)
        : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~TWinHandle() {
        if (m_handle != nullptr)
            CloseHandle(m_handle);
    }
    TWinHandle(const TWinHandle&) = delete;
    TWinHandle& operator=(const TWinHandle&) = delete;
    TWinHandle(TWinHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    TWinHandle& operator=(TWinHandle&& other) noexcept {
        std::swap(m_handle, other.m_handle);
        return *this;
    }

    HANDLE Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HANDLE m_handle = nullptr;
};

struct TDeviceInfoSetDeleter {
    void operator()(void* set) const { SetupDiDestroyDeviceInfoList(set); }
};
// The device list SetupDiGetClassDevs hands out.
using TDeviceInfoSet = std::unique_ptr<void, TDeviceInfoSetDeleter>;

struct TPreparsedDataDeleter {
    void operator()(PHIDP_PREPARSED_DATA data) const { HidD_FreePreparsedData(data); }
};
using TPreparsedData = std::unique_ptr<_HIDP_PREPARSED_DATA, TPreparsedDataDeleter>;

TWinHandle OpenDevice(const char* path, DWORD access, DWORD flags) {
    return TWinHandle(CreateFileW(Utf8ToWide(path).c_str(), access, kShareAll, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
}

// Whether any report of the device carries a report ID: Windows gives the ID
// of each report in its button and value capabilities, 0 where reports are
// not numbered.
bool NumbersReports(PHIDP_PREPARSED_DATA data, const HIDP_CAPS& caps) {
    struct TKind {
        HIDP_REPORT_TYPE Type;
        USHORT Buttons;
        USHORT Values;
    };
    const TKind kinds[] = {
        {HidP_Input, caps.NumberInputButtonCaps, caps.NumberInputValueCaps},
        {HidP_Output, caps.NumberOutputButtonCaps, caps.NumberOutputValueCaps},
        {HidP_Feature, caps.NumberFeatureButtonCaps, caps.NumberFeatureValueCaps},
    };
    for (const TKind& kind : kinds) {
        std::vector<HIDP_BUTTON_CAPS> buttons(kind.Buttons);
        USHORT count = kind.Buttons;
        if (count > 0 &&
            HidP_GetButtonCaps(kind.Type, buttons.data(), &count, data) == HIDP_STATUS_SUCCESS &&
            std::any_of(buttons.begin(), buttons.begin() + count,
                        [](const HIDP_BUTTON_CAPS& cap) { return cap.ReportID != 0; }))
            return true;
        std::vector<HIDP_VALUE_CAPS> values(kind.Values);
        count = kind.Values;
        if (count > 0 &&
            HidP_GetValueCaps(kind.Type, values.data(), &count, data) == HIDP_STATUS_SUCCESS &&
            std::any_of(values.begin(), values.begin() + count,
                        [](const HIDP_VALUE_CAPS& cap) { return cap.ReportID != 0; }))
            return true;
    }
    return false;
}

TReportLengths LengthsOf(HANDLE device) {
    PHIDP_PREPARSED_DATA raw = nullptr;
    if (!HidD_GetPreparsedData(device, &raw))
        return kUnknownReportLengths;
    const TPreparsedData data(raw);
    HIDP_CAPS caps{};
    if (HidP_GetCaps(data.get(), &caps) != HIDP_STATUS_SUCCESS)
        return kUnknownReportLengths;
    return {caps.InputReportByteLength, caps.OutputReportByteLength,
            NumbersReports(data.get(), caps)};
}

// The device's last arrival in 100 ns units, or empty where Windows does not
// keep it (before Windows 8, and wine).
std::string ArrivalOf(HDEVINFO set, SP_DEVINFO_DATA& device) {
    DEVPROPTYPE type = 0;
    FILETIME arrival{};
    if (!SetupDiGetDevicePropertyW(set, &device, &kLastArrivalDate, &type,
                                   reinterpret_cast<BYTE*>(&arrival), sizeof(arrival), nullptr,
                                   0) ||
        type != DEVPROP_TYPE_FILETIME)
        return {};
    return std::to_string(static_cast<uint64_t>(arrival.dwHighDateTime) << 32 |
                          arrival.dwLowDateTime);
}

// The interface path of one enumerated HID interface, and its device; empty
// when Windows cannot say.
std::string InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& hidInterface,
                          SP_DEVINFO_DATA& device) {
    DWORD required = 0;
    SetupDiGetDeviceInterfaceDetailW(set, &hidInterface, nullptr, 0, &required, nullptr);
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
        return {};
    // DWORDs, for the alignment the detail structure needs.
    std::vector<DWORD> storage(required / sizeof(DWORD) + 1);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    device.cbSize = sizeof(device);
    if (!SetupDiGetDeviceInterfaceDetailW(set, &hidInterface, detail, required, nullptr, &device))
        return {};
    // Paths are UTF-8 in the table, UTF-16 in the system's wide calls.
    return WideToUtf8(detail->DevicePath);
}

std::vector<THidDeviceInfo> Enumerate() {
    GUID hidClass{};
    HidD_GetHidGuid(&hidClass);
    const HDEVINFO raw =
        SetupDiGetClassDevsW(&hidClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (raw == INVALID_HANDLE_VALUE)
        return {};
    const TDeviceInfoSet set(raw);
    std::vector<THidDeviceInfo> devices;
    SP_DEVICE_INTERFACE_DATA hidInterface{};
    hidInterface.cbSize = sizeof(hidInterface);
    for (DWORD index = 0;
         SetupDiEnumDeviceInterfaces(raw, nullptr, &hidClass, index, &hidInterface); ++index) {
        SP_DEVINFO_DATA device{};
        const std::string path = InterfacePath(raw, hidInterface, device);
        if (path.empty())
            continue;
        // A device that left since the list was made cannot be opened: not listed.
        const TWinHandle query = OpenDevice(path.c_str(), kQueryOnly, 0);
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof(attributes);
        if (!query || !HidD_GetAttributes(query.Get(), &attributes))
            continue;
        // The strings are asked of the device itself, also by a user it refuses.
        devices.push_back(
            {path, attributes.VendorID, attributes.ProductID, ArrivalOf(raw, device), {}, {}});
    }
    return devices;
}

}  // namespace

// One open device. Writes and strings go through Device, reads through Reader,
// each handle as the HID class driver expects it; the driver queues input
// reports for Reader from the moment it is opened.
struct hid_device_ {
    // Overlapped, opened for writing; query-only where the system or another
    // program holds the device, so its strings can still be read.
    TWinHandle Device;
    // Signalled when Device's write completes.
    TWinHandle WriteDone;
    // Overlapped, opened for reading; none where the system holds the device.
    TWinHandle Reader;
    // Signalled when Reader's read completes.
    TWinHandle ReadDone;
    TReportLengths Lengths;
};

namespace {

hid_device* OpenPath(const char* path) {
    auto device = std::make_unique<hid_device>();
    device->Device = OpenDevice(path, GENERIC_WRITE, FILE_FLAG_OVERLAPPED);
    if (!device->Device)
        device->Device = OpenDevice(path, kQueryOnly, FILE_FLAG_OVERLAPPED);
    if (!device->Device)
        return nullptr;
    device->WriteDone = TWinHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!device->WriteDone)
        return nullptr;
    device->Reader = OpenDevice(path, GENERIC_READ, FILE_FLAG_OVERLAPPED);
    if (device->Reader) {
        device->ReadDone = TWinHandle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!device->ReadDone)
            return nullptr;
    }
    device->Lengths = LengthsOf(device->Device.Get());
    return device.release();
}

void Close(hid_device* device) {
    delete device;
}

int SetNumInputBuffers(hid_device* device, int count) {
    if (!device->Reader || count < 0)
        return kFailure;
    return HidD_SetNumInputBuffers(device->Reader.Get(), static_cast<ULONG>(count)) ? kSuccess
                                                                                    : kFailure;
}

// Sends one output report, waiting for it at most kWriteDeadlineMs: a write
// still pending then is cancelled and fails.
int Write(hid_device* device, const unsigned char* data, size_t length) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = device->WriteDone.Get();
    if (!WriteFile(device->Device.Get(), data, static_cast<DWORD>(length), nullptr, &overlapped) &&
        GetLastError() != ERROR_IO_PENDING)
        return kFailure;
    DWORD written = 0;
    if (WaitForSingleObject(overlapped.hEvent, kWriteDeadlineMs) != WAIT_OBJECT_0) {
        CancelIo(device->Device.Get());
        // The driver may read data and write overlapped until the cancel has
        // taken effect. A write that completed in the meantime went out.
        if (!GetOverlappedResult(device->Device.Get(), &overlapped, &written, TRUE))
            return kFailure;
        return static_cast<int>(written);
    }
    if (!GetOverlappedResult(device->Device.Get(), &overlapped, &written, FALSE))
        return kFailure;
    return static_cast<int>(written);
}

// Takes one queued report, never waiting for one to arrive, whatever
// milliseconds says: starts an overlapped read, asks for its result without
// waiting, and cancels it when it is still pending.
int ReadTimeout(hid_device* device, unsigned char* data, size_t length, int) {
    if (!device->Reader || device->Lengths.InputReportByteLength == 0)
        return kFailure;
    // Windows always delivers the report-ID byte, and a whole report.
    std::vector<unsigned char> report(device->Lengths.InputReportByteLength);
    OVERLAPPED overlapped{};
    overlapped.hEvent = device->ReadDone.Get();
    if (!ReadFile(device->Reader.Get(), report.data(), static_cast<DWORD>(report.size()), nullptr,
                  &overlapped) &&
        GetLastError() != ERROR_IO_PENDING)
        return kFailure;
    DWORD read = 0;
    if (!GetOverlappedResult(device->Reader.Get(), &overlapped, &read, FALSE)) {
        if (GetLastError() != ERROR_IO_INCOMPLETE)
            return kFailure;
        CancelIo(device->Reader.Get());
        // The driver may write to report and overlapped until the cancel has
        // taken effect. A report that arrived in the meantime completes the
        // read instead, and is taken rather than lost.
        if (!GetOverlappedResult(device->Reader.Get(), &overlapped, &read, TRUE))
            return GetLastError() == ERROR_OPERATION_ABORTED ? 0 : kFailure;
    }
    const size_t skip = device->Lengths.UsesReportIds ? 0 : 1;
    if (read <= skip)
        return 0;
    const size_t count = std::min<size_t>(read - skip, length);
    std::copy_n(report.begin() + static_cast<std::ptrdiff_t>(skip), count, data);
    return static_cast<int>(count);
}

using TStringCall = BOOLEAN(NTAPI*)(HANDLE, PVOID, ULONG);

int GetString(TStringCall call, hid_device* device, wchar_t* string, size_t maxlen) {
    const size_t units = std::min(maxlen, kMaxStringUnits);
    if (units == 0 ||
        !call(device->Device.Get(), string, static_cast<ULONG>(units * sizeof(wchar_t))))
        return kFailure;
    // A string that fills the buffer comes without its terminator.
    string[units - 1] = L'\0';
    return kSuccess;
}

int GetManufacturerString(hid_device* device, wchar_t* string, size_t maxlen) {
    return GetString(HidD_GetManufacturerString, device, string, maxlen);
}

int GetProductString(hid_device* device, wchar_t* string, size_t maxlen) {
    return GetString(HidD_GetProductString, device, string, maxlen);
}

int GetSerialNumberString(hid_device* device, wchar_t* string, size_t maxlen) {
    return GetString(HidD_GetSerialNumberString, device, string, maxlen);
}

TReportLengths GetReportLengths(const char* path) {
    const TWinHandle query = OpenDevice(path, kQueryOnly, 0);
    return query ? LengthsOf(query.Get()) : kUnknownReportLengths;
}

}  // namespace

const THidApi& RealHidApi() {
    static const THidApi api{
        .Enumerate = Enumerate,
        .OpenPath = OpenPath,
        .Close = Close,
        .SetNumInputBuffers = SetNumInputBuffers,
        .Write = Write,
        .ReadTimeout = ReadTimeout,
        .GetManufacturerString = GetManufacturerString,
        .GetProductString = GetProductString,
        .GetSerialNumberString = GetSerialNumberString,
        .GetReportLengths = GetReportLengths,
        .LockPath = LockSystemDevice,
    };
    return api;
}
