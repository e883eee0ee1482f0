/*
 * Starts a program with its three standard streams tied to files, waits for it and returns its
 * exit code. The files are opened as inheritable handles, the arguments are quoted into one
 * command line, and wrappers close each handle on every way out.
 */
#include "tests/support/ChildProcess.h"

#include <windows.h>

#include <utility>

namespace {

constexpr int kNotRun = -1;

// Owns one handle. CreateFileW reports failure as INVALID_HANDLE_VALUE while other calls use null,
// so both count as empty. Copying is deleted because two owners would close the same handle twice.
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
    explicit operator bool() const {
        return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr;
    }

private:
    HANDLE m_handle;
};

TWinHandle OpenInherited(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return TWinHandle(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// One argument as the C runtime's command-line parser takes it apart again:
// quoted, with backslashes doubled only where they stand before a quote.
std::string Quoted(const std::string& word) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, each backslash is doubled and one more escapes the quote: a\"b becomes
        // a\\\"b. Before other characters they stay single.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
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
    std::string commandLine = Quoted(program);
    for (const std::string& arg : args)
        commandLine += " " + Quoted(arg);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    // The three handles count only with this flag, and the child gets them only because
    // CreateProcessA is told to inherit handles.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.Get();
    startup.hStdOutput = output.Get();
    startup.hStdError = errors.Get();
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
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
