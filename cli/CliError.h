#pragma once

#include <string>

#include "text/Exception.h"

// What the tool's exit status says, worst last among the per-module outcomes
// (Success < ModuleFailed < PermissionDenied), so the worst of several is
// their maximum.
enum class TExitCode : int {
    Success = 0,
    ModuleFailed = 1,      // no answer, refused, or a field differs after saving
    Usage = 2,             // bad command line or input; nothing was sent
    NoModule = 3,          // no module matches a DEVICE argument
    PermissionDenied = 4,  // a device node could not be opened for lack of rights
    OutputFailed = 5,      // the results could not be written
};

// A failure that ends the whole run before any module is written; what() is
// the message for standard error.
class ECliError : public Exception {
public:
    ECliError(TExitCode code, const std::string& message) : Exception(message), m_code(code) {}
    TExitCode Code() const { return m_code; }

private:
    TExitCode m_code;
};
