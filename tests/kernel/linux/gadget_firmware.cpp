// The module's firmware for the kernel rig: serves a USB HID gadget's
// /dev/hidgN the way a module answers on its interrupt endpoints, so the
// program meets a real kernel between itself and something that reads the
// wire as the module does.
//
// Usage: gadget_firmware <hidg node> <state dir> <gadget UDC file>
// The state dir's files are described in FirmwareState.h; "unplug" unbinds
// the gadget by an empty line written to the UDC file.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "firmware/FirmwareFrame.h"
#include "firmware/FirmwareSettings.h"
#include "firmware/ModuleFirmware.h"
#include "tests/kernel/FirmwareState.h"

namespace {

// Wire report in both directions: count, up to 63 payload bytes, zero fill.
constexpr size_t kCountOffset = 0;
// Larger than any report, so that one read() takes exactly one wire report.
constexpr size_t kReadBufferSize = 4096;
// A host that stopped reading (it closed the node) never takes the rest of a
// reply; the firmware drops it rather than wait for the next opener.
constexpr int kReplySendTimeoutMs = 1000;
constexpr int kWaitForever = -1;

constexpr int kUsage = 2;
constexpr int kFailure = 1;

// The settings the module ships with.
TFirmwareSettings FactorySettings() {
    return {.Ssid = "KERNEL-RIG",
            .PassPhrase = "gadget-pass-1",
            .Security = 5,
            .Dhcp = false,
            .Ip = {10, 42, 0, 7},
            .Mask = {255, 255, 255, 0},
            .Mac = {0x02, 0x48, 0x4D, 0x4B, 0x00, 0x01}};
}

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    constexpr unsigned kNibbleBits = 4;
    constexpr unsigned kNibbleMask = 0x0F;
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        text += kDigits[byte >> kNibbleBits];
        text += kDigits[byte & kNibbleMask];
    }
    return text;
}

std::string OperationWord(uint8_t code) {
    if (code == TModuleFirmware::kLoadCode)
        return "load";
    if (code == TModuleFirmware::kSaveCode)
        return "save";
    return "code " + Hex(std::string(1, static_cast<char>(code)));
}

// An owned file descriptor.
class TFd {
public:
    explicit TFd(int fd = -1) : m_fd(fd) {}
    ~TFd() {
        if (m_fd >= 0)
            close(m_fd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;

    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Opens node, waiting for it to appear: the gadget's node exists only while
// the gadget is bound to its controller. Once open it stays usable across
// unbinding and binding again.
int OpenWhenPresent(const std::filesystem::path& node) {
    const TFd watch(inotify_init1(IN_CLOEXEC));
    if (watch.Get() < 0 ||
        inotify_add_watch(watch.Get(), node.parent_path().c_str(), IN_CREATE | IN_ATTRIB) < 0)
        return -1;
    for (;;) {
        const int fd = open(node.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        pollfd wait{watch.Get(), POLLIN, 0};
        if (poll(&wait, 1, kWaitForever) < 0 && errno != EINTR)
            return -1;
        std::array<char, kReadBufferSize> events{};
        if (read(watch.Get(), events.data(), events.size()) < 0 && errno != EINTR)
            return -1;
    }
}

// What the gadget's node reports while the gadget is not bound to its
// controller: the node itself disappears while unbound, but a descriptor
// opened before keeps working across unbind and rebind.
bool IsGadgetAway(int error) {
    return error == ESHUTDOWN || error == ENODEV || error == EIO;
}

class TGadgetFirmware {
public:
    TGadgetFirmware(int node, std::filesystem::path stateDir, std::filesystem::path udcFile)
        : m_node(node),
          m_stateDir(std::move(stateDir)),
          m_udcFile(std::move(udcFile)),
          m_firmware(FactorySettings()),
          m_log(m_stateDir / kFirmwareLogFile, std::ios::app) {}

    // Serves reports until the node fails for good.
    int Run() {
        WriteStatus();
        std::array<char, kReadBufferSize> buffer{};
        for (;;) {
            const ssize_t got = read(m_node.Get(), buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && IsGadgetAway(errno)) {
                // Whatever comes next arrives once the gadget is bound again.
                pollfd ready{m_node.Get(), POLLIN, 0};
                if (poll(&ready, 1, kWaitForever) >= 0 || errno == EINTR)
                    continue;
            }
            if (got < 0) {
                std::cerr << "gadget_firmware: read: " << std::strerror(errno) << "\n";
                return kFailure;
            }
            OnReport(std::string(buffer.data(), static_cast<size_t>(got)));
        }
    }

private:
    void OnReport(const std::string& report) {
        const TFirmwareReceipt receipt = m_firmware.Receive(report);
        if (!receipt.Readable) {
            ++m_rejected;
            // Only its size: any byte of a report the firmware cannot read may
            // be payload (the tail of a write the kernel split).
            const std::string what = "rejected " + std::to_string(report.size()) + " bytes";
            Log(what);
            std::cerr << "gadget_firmware: " << what << "\n";
            WriteStatus();
            return;
        }
        ++m_accepted;
        Log("received " + std::to_string(report.size()) + " bytes, count " +
            std::to_string(static_cast<uint8_t>(report[kCountOffset])));
        if (!receipt.Request) {
            WriteStatus();
            return;
        }
        Answer(*receipt.Request);
    }

    void Answer(const TFirmwareFrame& request) {
        const std::string mode = Mode();
        if (mode == kModeUnplug) {
            Log("unplugging");
            WriteStatus();
            std::ofstream(m_udcFile) << "\n";
            return;
        }
        if (mode == kModeSilent) {
            Log("silent");
            WriteStatus();
            return;
        }
        const TFirmwareAnswer answer = m_firmware.Answer(request);
        ++m_answered;
        if (request.Code == TModuleFirmware::kSaveCode &&
            answer.Ack == TModuleFirmware::kAcceptedAck)
            std::ofstream(m_stateDir / kFirmwareStoredFile, std::ios::app)
                << Hex(m_firmware.ReadImage()) << std::endl;
        Log("answering " + OperationWord(request.Code));
        // Before the reply goes out: whoever reads the reply finds it counted.
        WriteStatus();
        SendReply(answer.Reports);
    }

    void SendReply(const std::vector<std::string>& reports) {
        for (size_t i = 0; i < reports.size(); ++i) {
            pollfd ready{m_node.Get(), POLLOUT, 0};
            if (poll(&ready, 1, kReplySendTimeoutMs) <= 0 ||
                write(m_node.Get(), reports[i].data(), reports[i].size()) !=
                    static_cast<ssize_t>(reports[i].size())) {
                const std::string what = std::string("reply dropped: ") + std::strerror(errno);
                Log(what);
                std::cerr << "gadget_firmware: " << what << "\n";
                return;
            }
            Log("sent reply report " + std::to_string(i + 1) + " of " +
                std::to_string(reports.size()));
        }
    }

    // On the wall clock, which the program under test shares: a trace of its
    // exchanges can be laid beside this log.
    void Log(const std::string& what) {
        const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        m_log << now.count() << ' ' << what << std::endl;
    }

    std::string Mode() const {
        std::string mode;
        std::ifstream(m_stateDir / kFirmwareModeFile) >> mode;
        return mode;
    }

    // Replaced whole, so a reader never sees half a status.
    void WriteStatus() const {
        const std::filesystem::path status = m_stateDir / kFirmwareStatusFile;
        const std::filesystem::path partial = status.string() + ".partial";
        {
            std::ofstream file(partial, std::ios::trunc);
            file << kStatusAccepted << ' ' << m_accepted << '\n'
                 << kStatusRejected << ' ' << m_rejected << '\n'
                 << kStatusAnswered << ' ' << m_answered << '\n'
                 << kStatusImage << ' ' << Hex(m_firmware.ReadImage()) << '\n';
        }
        std::filesystem::rename(partial, status);
    }

    TFd m_node;
    std::filesystem::path m_stateDir;
    std::filesystem::path m_udcFile;
    TModuleFirmware m_firmware;
    std::ofstream m_log;
    unsigned m_accepted = 0;
    unsigned m_rejected = 0;
    unsigned m_answered = 0;
};

}  // namespace

int main(int argc, char** argv) {
    constexpr int kArguments = 4;
    if (argc != kArguments) {
        std::cerr << "usage: gadget_firmware <hidg node> <state dir> <gadget UDC file>\n";
        return kUsage;
    }
    const int node = OpenWhenPresent(argv[1]);
    if (node < 0) {
        std::cerr << "gadget_firmware: cannot open " << argv[1] << ": " << std::strerror(errno)
                  << "\n";
        return kFailure;
    }
    TGadgetFirmware firmware(node, argv[2], argv[3]);
    return firmware.Run();
}
