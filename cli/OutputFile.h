#pragma once

#include <string>

// Writes content to path through a temporary file in the same folder that is
// synced and then renamed over path, so a crash or a full disk leaves either
// the old file or the whole new one, never half of it. replaced tells whether
// a file was there before. Throws ECliError with TExitCode::OutputFailed,
// naming path and the reason, when it fails; the temporary file is removed
// then.
void ReplaceFile(const std::string& path, const std::string& content, bool& replaced);
