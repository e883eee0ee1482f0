#include "cli/OutputFile.h"

#include <filesystem>
#include <system_error>

#include "cli/CliError.h"
#include "cli/TextEncoding.h"
#include "os/FileReplace.h"
#include "text/Unicode.h"

namespace {

// The most symbolic links followed from one name, as the system itself allows.
constexpr int kMaxLinks = 40;

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw ECliError(TExitCode::OutputFailed, "cannot write " + EscapePath(path) + ": " + reason);
}

// Where writing to path lands: through every symbolic link the name the last
// one gives, which may not exist yet. Replacing the link instead would leave
// the file it names, which the user meant, unchanged.
std::filesystem::path ThroughLinks(const std::string& path) {
    std::filesystem::path name = PathFromUtf8(path);
    for (int links = 0;; ++links) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(name, error)))
            return name;
        if (links == kMaxLinks)
            Fail(path, "too many symbolic links");
        if (!MayFollowLink(name, error)) {
            if (error)
                Fail(path, error.message());
            Fail(path, "the symbolic link " + EscapePath(Utf8FromPath(name)) +
                           " belongs to another user in a folder every user may write, "
                           "and is not followed");
        }
        const std::filesystem::path next = std::filesystem::read_symlink(name, error);
        if (error)
            Fail(path, error.message());
        name = next.is_absolute() ? next : name.parent_path() / next;
    }
}

}  // namespace

TFileWritten ReplaceFile(const std::string& path, const std::string& content) {
    const std::filesystem::path target = ThroughLinks(path);
    TFileWritten written{target == PathFromUtf8(path) ? path : Utf8FromPath(target)};
    std::error_code error;
    const std::filesystem::file_status existing = std::filesystem::status(target, error);
    if (std::filesystem::exists(existing) && !std::filesystem::is_regular_file(existing))
        Fail(written.Path, "not a regular file");
    error = ReplaceFileWhole(target, content, written.Replaced);
    if (error)
        Fail(written.Path, error.message());
    return written;
}
