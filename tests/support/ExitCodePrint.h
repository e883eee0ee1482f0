#pragma once

#include <ostream>

#include "cli/CliError.h"

// How GoogleTest shows the tool's exit code in a failed check: as the number
// the shell sees, instead of the bytes of an enum.
inline void PrintTo(TExitCode code, std::ostream* out) {
    *out << "exit status " << static_cast<int>(code);
}
