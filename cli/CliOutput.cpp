#include "cli/CliOutput.h"

#include <cerrno>
#include <cstring>

#include "cli/CliError.h"
#include "cli/DeviceSelection.h"

namespace {

constexpr const char* kProgramName = "zorvan-wifi";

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
    errno = 0;
    out.flush();
    if (out)
        return;
    const int error = errno;
    throw ECliError(TExitCode::OutputFailed,
                    std::string("cannot write the results to standard output") +
                        (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
}
