#pragma once

#include <optional>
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

// Writes results to out and flushes it. When out cannot take them (a full
// disk, a closed pipe; now or earlier in the run), writes fallback (the same
// outcomes as text lines) to err instead, so what happened to the modules is
// not lost, and returns the message for the failure.
std::optional<std::string> WriteResults(std::ostream& out, const std::string& results,
                                        std::ostream& err, const std::string& fallback);
