// Replacing a file whole on Windows; OutputFile.cpp is the POSIX form. Every
// call takes the wide name: the ANSI code page cannot hold most names.
#include "cli/OutputFile.h"

#include <windows.h>
// windows.h names its own ReplaceFile call so; ours is the one declared above.
#undef ReplaceFile

#include <filesystem>
#include <string>
#include <system_error>

#include "cli/CliError.h"
#include "cli/TextEncoding.h"

namespace {

constexpr wchar_t kTemporaryPrefix[] = L"zw";
constexpr UINT kUniqueName = 0;
constexpr DWORD kDefaultLanguage = 0;

// Removes the temporary file unless it was moved into place.
class TTemporaryFile {
public:
    explicit TTemporaryFile(std::wstring path) : m_path(std::move(path)) {}
    ~TTemporaryFile() {
        if (!m_kept)
            DeleteFileW(m_path.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    const std::wstring& Path() const { return m_path; }
    void Keep() { m_kept = true; }

private:
    std::wstring m_path;
    bool m_kept = false;
};

// The system's text for the last error, in the user's language, as UTF-8.
std::string LastErrorText() {
    const DWORD error = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, kDefaultLanguage, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0)
        return "error " + std::to_string(error);
    std::wstring message(text, length);
    LocalFree(text);
    // The system ends its messages with a line break.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
        message.pop_back();
    return WideToUtf8(message);
}

// Writes content and flushes it to the disk; false on any failure.
bool WriteThrough(const std::wstring& path, const std::string& content) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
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
                        "cannot write " + EscapePath(path) + ": " + reason);
    };
    const std::filesystem::path target = PathFromUtf8(path);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(L".");
    std::error_code error;
    const std::filesystem::file_status existing = std::filesystem::status(target, error);
    replaced = std::filesystem::exists(existing);
    if (replaced && !std::filesystem::is_regular_file(existing))
        fail("not a regular file");
    // Created empty, under a name no other file in the folder has.
    wchar_t name[MAX_PATH];
    if (GetTempFileNameW(folder.c_str(), kTemporaryPrefix, kUniqueName, name) == 0)
        fail(LastErrorText());
    TTemporaryFile temporary(name);
    if (!WriteThrough(temporary.Path(), content))
        fail(LastErrorText());
    if (!MoveFileExW(temporary.Path().c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail(LastErrorText());
    temporary.Keep();
}
