/*
 * Writes the tool's messages, traces and results, and finds out whether standard output took them.
 * Both checks go through one flush, since buffered text may fail only when it is pushed out.
 */
#include "cli/CliOutput.h"

#include <cerrno>
#include <cstring>

#include "cli/CliError.h"
#include "cli/DeviceSelection.h"

namespace {

constexpr const char* kProgramName = "zorvan-wifi";

// Flushes out; the message for what was lost, if anything was.
std::optional<std::string> FlushFailure(std::ostream& out) {
    // Cleared first, so that a stale error from an earlier call is not given as the reason.
    errno = 0;
    out.flush();
    if (out)
        return std::nullopt;
    const int error = errno;
    return std::string("cannot write the results to standard output") +
           (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
}

}  // namespace

void ReportMessage(std::ostream& err, const std::string& message) {
    err << MessageLine(message) << '\n';
}

std::string MessageLine(const std::string& message) {
    return std::string(kProgramName) + ": " + message;
}

void WriteTrace(std::ostream& err, const TModuleOutcome& outcome) {
    for (const std::string& line : outcome.Trace)
        err << ModuleLabel(*outcome.Device) << ": " << line << '\n';
}

void CheckOutput(std::ostream& out) {
    if (const std::optional<std::string> failure = FlushFailure(out))
        throw ECliError(TExitCode::OutputFailed, *failure);
}

std::optional<std::string> WriteResults(std::ostream& out, const std::string& results,
                                        std::ostream& err, const std::string& fallback) {
    // A stream that failed earlier is not written to, but FlushFailure still sees its state and
    // the fallback goes out.
    if (out)
        out << results;
    const std::optional<std::string> failure = FlushFailure(out);
    if (failure)
        err << fallback << std::flush;
    return failure;
}
