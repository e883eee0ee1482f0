/*
 * Writes wide text to a console piece by piece, and sends an error line to standard error in the
 * form its target needs, ignoring a failure there.
 */
#include "os/windows/ConsoleWrite.h"

#include <algorithm>

#include "text/Unicode.h"

namespace {

// Older consoles refuse a WriteConsoleW of more than about 64 KiB.
constexpr size_t kMaxConsoleWrite = 8192;
constexpr wchar_t kFirstHighSurrogate = 0xD800;
constexpr wchar_t kFirstLowSurrogate = 0xDC00;

}  // namespace

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

bool WriteToConsole(HANDLE console, std::wstring_view text) {
    while (!text.empty()) {
        size_t units = std::min(text.size(), kMaxConsoleWrite);
        const wchar_t last = text[units - 1];
        // A cut after a high surrogate would split its pair, so that unit waits for the next
        // piece: 8192 becomes 8191. At the very end of text it goes out as it is.
        if (units < text.size() && last >= kFirstHighSurrogate && last < kFirstLowSurrogate)
            --units;
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(units), &written, nullptr) ||
            written == 0)
            return false;
        // Moves on by what was written, not by units, as the console may take less.
        text.remove_prefix(written);
    }
    return true;
}

void WriteErrorLineNow(const std::string& utf8) {
    const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(errors)) {
        WriteToConsole(errors, Utf8ToWide(utf8 + "\n"));
        return;
    }
    const std::string line = utf8 + "\r\n";
    DWORD written = 0;
    WriteFile(errors, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
