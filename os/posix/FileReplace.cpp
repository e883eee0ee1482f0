/*
 * Replaces a file's content in one step, and decides whether a symbolic link may be followed.
 * ReplaceFileWhole fills a temporary file in the target's own folder, since rename cannot cross
 * file systems, and renames it over the target. A reader thus finds the old content or the new,
 * not a mix.
 */
#include "os/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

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
    // Forgets the descriptor before closing it, so the destructor does not close the same number a
    // second time. The result counts, as close can be the call that reports a failed write.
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

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::error_code LastError() {
    return {errno, std::generic_category()};
}

}  // namespace

std::error_code ReplaceFileWhole(const std::filesystem::path& path, std::string_view content,
                                 bool& replaced) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    struct stat existing {};
    replaced = stat(path.c_str(), &existing) == 0;
    // Built with append: g++ 12 at -O3 reports a false -Wrestrict for "." + string.
    std::string hiddenName(1, '.');
    hiddenName += path.filename().string();
    hiddenName += ".XXXXXX";
    TTemporaryFile temporary((folder / hiddenName).string());
    if (!temporary.IsOpen())
        return LastError();
    // mkstemp makes the file private; give it what a plain create would.
    const mode_t umaskValue = umask(0);
    umask(umaskValue);
    // A replaced file passes its permission bits on; a new one gets, with a umask of 022, 0666 &
    // ~022 = 0644.
    const mode_t mode = replaced ? existing.st_mode & 07777 : kFileMode & ~umaskValue;
    // The order matters: the content is flushed to the disk before the rename, so a crash does not
    // leave the target's name on data that was never written.
    if (fchmod(temporary.Fd(), mode) != 0 || !WriteAll(temporary.Fd(), content) ||
        fsync(temporary.Fd()) != 0 || !temporary.Close())
        return LastError();
    if (rename(temporary.Path().c_str(), path.c_str()) != 0)
        return LastError();
    temporary.Keep();
    return {};
}

bool MayFollowLink(const std::filesystem::path& link, std::error_code& error) {
    error.clear();
    struct stat linkStatus {};
    struct stat folderStatus {};
    const std::filesystem::path folder =
        link.has_parent_path() ? link.parent_path() : std::filesystem::path(".");
    if (lstat(link.c_str(), &linkStatus) != 0 || stat(folder.c_str(), &folderStatus) != 0) {
        error = LastError();
        return false;
    }
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    // The owner matters only where both bits are set, as in a folder of mode 1777: there the link
    // must belong to this user or to the folder's owner. In a folder of mode 0755 the middle test
    // already lets it pass.
    return linkStatus.st_uid == geteuid() || (folderStatus.st_mode & kShared) != kShared ||
           linkStatus.st_uid == folderStatus.st_uid;
}
