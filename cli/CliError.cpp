/*
 * Ranks exit codes by how grave they are, not by their numbers, so two outcomes reduce to one.
 */
#include "cli/CliError.h"

namespace {

int Severity(TExitCode code) {
    switch (code) {
        case TExitCode::Success:
            return 0;
        case TExitCode::ModuleBusy:
            return 1;
        case TExitCode::Stopped:
            return 2;
        case TExitCode::ModuleFailed:
            return 3;
        case TExitCode::PermissionDenied:
            return 4;
        case TExitCode::Usage:
        case TExitCode::NoModule:
        case TExitCode::OutputFailed:
            break;
    }
    return 5;
}

}  // namespace

// A tie keeps a: Worse(Usage, NoModule) is Usage, both ranking 5.
TExitCode Worse(TExitCode a, TExitCode b) {
    return Severity(b) > Severity(a) ? b : a;
}
