#include "cli/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/CliError.h"
#include "cli/TextEncoding.h"

namespace {

constexpr mode_t kFileMode = 0666;

// Removes the temporary file unless it was renamed into place.
class TTemporaryFile {
public:
    explicit TTemporaryFile(std::string pattern) : m_path(std::move(pattern)) {
        m_fd = mkstemp(m_path.data());
    }
    ~TTemporaryFile() {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_kept)
            unlink(m_path.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }
    void Keep() { m_kept = true; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_kept = false;
};

bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t written = write(fd, content.data() + done, content.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

void ReplaceFile(const std::string& path, const std::string& content, bool& replaced) {
    const auto fail = [&path](const std::string& reason) {
        throw ECliError(TExitCode::OutputFailed,
                        "cannot write " + EscapePath(path) + ": " + reason);
    };
    const std::filesystem::path target(path);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    struct stat existing {};
    replaced = stat(path.c_str(), &existing) == 0;
    if (replaced && !S_ISREG(existing.st_mode))
        fail("not a regular file");
    // Built with append: g++ 12 at -O3 reports a false -Wrestrict for "." + string.
    std::string hiddenName(1, '.');
    hiddenName += target.filename().string();
    hiddenName += ".XXXXXX";
    TTemporaryFile temporary((folder / hiddenName).string());
    if (!temporary.IsOpen())
        fail(std::strerror(errno));
    // mkstemp makes the file private; give it what a plain create would.
    const mode_t umaskValue = umask(0);
    umask(umaskValue);
    const mode_t mode = replaced ? existing.st_mode & 07777 : kFileMode & ~umaskValue;
    if (fchmod(temporary.Fd(), mode) != 0 || !WriteAll(temporary.Fd(), content) ||
        fsync(temporary.Fd()) != 0 || !temporary.Close())
        fail(std::strerror(errno));
    if (rename(temporary.Path().c_str(), path.c_str()) != 0)
        fail(std::strerror(errno));
    temporary.Keep();
}
