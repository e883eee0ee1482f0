#pragma once

#include <string>

#include "cli/TextEncoding.h"
#include "text/Exception.h"

// What the tool's exit status says.
enum class TExitCode : int {
    Success = 0,
    ModuleFailed = 1,      // no answer, refused, or a field differs after saving
    Usage = 2,             // bad command line or input; nothing was sent
    NoModule = 3,          // no module matches a DEVICE argument
    PermissionDenied = 4,  // a device node could not be opened for lack of rights
    OutputFailed = 5,      // the results could not be written
    // Every module not done was busy: another program kept it for the whole
    // wait, and nothing was sent to it. Trying again later is safe.
    ModuleBusy = 6,
    // provision ended (Ctrl-C) before --count modules were done.
    Stopped = 7,
};

// The worse of two outcomes of a run, for a status that sums up several:
// Success < ModuleBusy < Stopped < ModuleFailed < PermissionDenied, and a
// failure of the whole run above them all.
TExitCode Worse(TExitCode a, TExitCode b);

// The longest message a failure carries: whatever input it names, a message
// stays a line to read.
constexpr size_t kMaxMessageBytes = 1000;

// A failure that ends the whole run before any module is written; what() is
// the message for standard error, cut to kMaxMessageBytes.
class ECliError : public Exception {
public:
    ECliError(TExitCode code, const std::string& message)
        : Exception(Shortened(message, kMaxMessageBytes)), m_code(code) {}
    TExitCode Code() const { return m_code; }

private:
    TExitCode m_code;
};
