/*
 * Runs a program to its end with its standard streams redirected to files, and returns its exit
 * code. RunChildProcess opens the files as inheritable handles, joins the quoted UTF-16 words into
 * one command line, starts the process and waits without a time limit. If a file cannot be opened,
 * the process not created or its end not awaited, the result is -1. TWinHandle closes the handles
 * on early returns too.
 */
#include "tests/support/ChildProcess.h"

#include <windows.h>

#include <utility>

namespace {

constexpr int kNotRun = -1;

class TWinHandle {
public:
    explicit TWinHandle(HANDLE handle) : m_handle(handle) {}
    ~TWinHandle() {
        if (m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr)
            CloseHandle(m_handle);
    }
    TWinHandle(const TWinHandle&) = delete;
    TWinHandle& operator=(const TWinHandle&) = delete;

    HANDLE Get() const { return m_handle; }
    // Both values mean "no handle": CreateFileW fails with INVALID_HANDLE_VALUE, other Win32 calls
    // with null.
    explicit operator bool() const {
        return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr;
    }

private:
    HANDLE m_handle;
};

TWinHandle OpenInherited(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    // TRUE makes the handle inheritable; the child receives it only because CreateProcessW is also
    // told to inherit handles.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return TWinHandle(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// UTF-8 as UTF-16, so a program started here gets its arguments as a user's
// shell hands them over, whatever the ANSI code page.
std::wstring Wide(const std::string& utf8) {
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    // The length is passed explicitly, so units counts no terminating NUL. Empty text gives 0
    // units and an empty result.
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    return wide;
}

// One argument as the C runtime's command-line parser takes it apart again:
// quoted, with backslashes doubled only where they stand before a quote.
std::wstring Quoted(const std::wstring& word) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // For a\"b one backslash is pending at the quote, so 3 are written: two stand for the
        // backslash, one escapes the quote. In a\b the single backslash stays single.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

}  // namespace

int RunChildProcess(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& in, const std::filesystem::path& out,
                    const std::filesystem::path& err) {
    const TWinHandle input = OpenInherited(in, GENERIC_READ, OPEN_EXISTING);
    const TWinHandle output = OpenInherited(out, GENERIC_WRITE, CREATE_ALWAYS);
    const TWinHandle errors = OpenInherited(err, GENERIC_WRITE, CREATE_ALWAYS);
    if (!input || !output || !errors)
        return kNotRun;
    std::wstring commandLine = Quoted(Wide(program));
    for (const std::string& arg : args)
        commandLine += L" " + Quoted(Wide(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.Get();
    startup.hStdOutput = output.Get();
    startup.hStdError = errors.Get();
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it needs this modifiable buffer.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return kNotRun;
    const TWinHandle child(process.hProcess);
    const TWinHandle thread(process.hThread);
    DWORD code = 0;
    if (WaitForSingleObject(child.Get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(child.Get(), &code))
        return kNotRun;
    return static_cast<int>(code);
}
