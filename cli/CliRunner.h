#pragma once

#include <string>
#include <vector>

#include "cli/CliEnvironment.h"

// Runs the tool on args (the words after the program name) and returns its
// exit status (TExitCode). Every input is checked before any device is
// opened; modules are handled at the same time, each failure reported and
// the rest carried on with. With --json a failure of the whole run also
// prints {"error": {...}} on Out. Anything written to Out that is lost
// (checked at the end) makes the status TExitCode::OutputFailed.
int RunCli(const std::vector<std::string>& args, const TCliEnvironment& environment);
