// Every call takes the wide name: the ANSI code page cannot hold most names.
#include "os/FileReplace.h"

#include <windows.h>

#include <string>

#include "text/Unicode.h"

namespace {

constexpr wchar_t kTemporaryPrefix[] = L"zw";
constexpr UINT kUniqueName = 0;
constexpr DWORD kDefaultLanguage = 0;

// Windows' error numbers, with the system's text in the user's language as
// UTF-8 (the C runtime's strerror knows only its own numbers).
class TWindowsErrorCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }

    std::string message(int error) const override {
        wchar_t* text = nullptr;
        const DWORD length =
            FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, static_cast<DWORD>(error), kDefaultLanguage,
                           reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (length == 0)
            return "error " + std::to_string(error);
        std::wstring message(text, length);
        LocalFree(text);
        // The system ends its messages with a line break.
        while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r'))
            message.pop_back();
        return WideToUtf8(message);
    }
};

std::error_code LastError() {
    static const TWindowsErrorCategory category;
    return {static_cast<int>(GetLastError()), category};
}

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

// Writes content and flushes it to the disk; false on any failure, with the
// first failure's error as the last error.
bool WriteThrough(const std::wstring& path, std::string_view content) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    while (ok && !content.empty()) {
        DWORD written = 0;
        ok = WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written,
                       nullptr) != 0;
        content.remove_prefix(written);
    }
    ok = ok && FlushFileBuffers(file) != 0;
    const DWORD error = GetLastError();
    const bool closed = CloseHandle(file) != 0;
    if (!ok)
        SetLastError(error);
    return closed && ok;
}

}  // namespace

std::error_code ReplaceFileWhole(const std::filesystem::path& path, std::string_view content,
                                 bool& replaced) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(L".");
    replaced = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    // Created empty, under a name no other file in the folder has.
    wchar_t name[MAX_PATH];
    if (GetTempFileNameW(folder.c_str(), kTemporaryPrefix, kUniqueName, name) == 0)
        return LastError();
    TTemporaryFile temporary(name);
    if (!WriteThrough(temporary.Path(), content))
        return LastError();
    if (!MoveFileExW(temporary.Path().c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LastError();
    temporary.Keep();
    return {};
}

bool MayFollowLink(const std::filesystem::path&, std::error_code& error) {
    error.clear();
    return true;
}
