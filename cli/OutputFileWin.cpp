// Replacing a file whole on Windows; OutputFile.cpp is the POSIX form.
#include "cli/OutputFile.h"

#include <windows.h>
// windows.h names its own ReplaceFile call so; ours is the one declared above.
#undef ReplaceFile

#include <filesystem>
#include <system_error>

#include "cli/CliError.h"
#include "cli/TextEncoding.h"

namespace {

constexpr char kTemporaryPrefix[] = "zw";
constexpr UINT kUniqueName = 0;

// Removes the temporary file unless it was moved into place.
class TTemporaryFile {
public:
    explicit TTemporaryFile(std::string path) : m_path(std::move(path)) {}
    ~TTemporaryFile() {
        if (!m_kept)
            DeleteFileA(m_path.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    const std::string& Path() const { return m_path; }
    void Keep() { m_kept = true; }

private:
    std::string m_path;
    bool m_kept = false;
};

std::string LastErrorText() {
    return std::system_category().message(static_cast<int>(GetLastError()));
}

// Writes content and flushes it to the disk; false on any failure.
bool WriteThrough(const std::string& path, const std::string& content) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < content.size()) {
        DWORD written = 0;
        ok = WriteFile(file, content.data() + done, static_cast<DWORD>(content.size() - done),
                       &written, nullptr) != 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(file) != 0;
    return CloseHandle(file) != 0 && ok;
}

}  // namespace

void ReplaceFile(const std::string& path, const std::string& content, bool& replaced) {
    const auto fail = [&path](const std::string& reason) {
        throw ECliError(TExitCode::OutputFailed,
                        "cannot write " + EscapeControls(path) + ": " + reason);
    };
    const std::filesystem::path target(path);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code error;
    const std::filesystem::file_status existing = std::filesystem::status(target, error);
    replaced = std::filesystem::exists(existing);
    if (replaced && !std::filesystem::is_regular_file(existing))
        fail("not a regular file");
    // Created empty, under a name no other file in the folder has.
    char name[MAX_PATH];
    if (GetTempFileNameA(folder.string().c_str(), kTemporaryPrefix, kUniqueName, name) == 0)
        fail(LastErrorText());
    TTemporaryFile temporary(name);
    if (!WriteThrough(temporary.Path(), content))
        fail(LastErrorText());
    if (!MoveFileExA(temporary.Path().c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail(LastErrorText());
    temporary.Keep();
}
