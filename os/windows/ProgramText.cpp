#include "os/ProgramText.h"

#include <windows.h>
// Builds on windows.h.
#include <shellapi.h>

#include <iostream>
#include <memory>
#include <string_view>

#include "os/WideTextBuf.h"
#include "os/windows/ConsoleWrite.h"
#include "text/Unicode.h"

namespace {

struct TLocalFreeDeleter {
    void operator()(wchar_t** words) const { LocalFree(words); }
};

// Points one standard stream at its console through a TWideTextBuf while it
// lives, and gives the stream its own buffer back when destroyed.
class TConsoleStream {
public:
    TConsoleStream(std::ostream& stream, HANDLE console)
        : m_stream(stream),
          m_buffer([console](std::wstring_view text) { return WriteToConsole(console, text); }),
          m_saved(stream.rdbuf(&m_buffer)) {}
    ~TConsoleStream() {
        m_stream.flush();
        m_stream.rdbuf(m_saved);
    }
    TConsoleStream(const TConsoleStream&) = delete;
    TConsoleStream& operator=(const TConsoleStream&) = delete;

private:
    std::ostream& m_stream;
    TWideTextBuf m_buffer;
    std::streambuf* m_saved;
};

}  // namespace

std::optional<std::vector<std::string>> ProgramArguments(int, char**) {
    int count = 0;
    const std::unique_ptr<wchar_t*, TLocalFreeDeleter> words(
        CommandLineToArgvW(GetCommandLineW(), &count));
    if (!words)
        return std::nullopt;
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(WideToUtf8(words.get()[i]));
    return args;
}

void ShowStandardStreamsAsText() {
    // Made on the first call, so destroyed at exit before the C++ runtime's
    // last flush of the streams, which by then have their own buffers back.
    static std::optional<TConsoleStream> output;
    static std::optional<TConsoleStream> errors;
    const HANDLE outputHandle = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE errorHandle = GetStdHandle(STD_ERROR_HANDLE);
    if (!output && IsConsole(outputHandle))
        output.emplace(std::cout, outputHandle);
    if (!errors && IsConsole(errorHandle))
        errors.emplace(std::cerr, errorHandle);
}
