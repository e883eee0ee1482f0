#pragma once

#include <ostream>
#include <string>

#include "cli/ModuleOutcome.h"

// "zorvan-wifi: message" on its own line.
void ReportMessage(std::ostream& err, const std::string& message);

// "zorvan-wifi: message", without the line end.
std::string MessageLine(const std::string& message);

// The module's --debug trace, each line under the module's label; nothing
// without one.
void WriteTrace(std::ostream& err, const TModuleOutcome& outcome);

// Flushes out and throws ECliError with TExitCode::OutputFailed when anything
// written to it so far was lost (a full disk, a closed pipe).
void CheckOutput(std::ostream& out);
