#pragma once

#include <string>

// The file a write landed in.
struct TFileWritten {
    std::string Path;       // UTF-8; the path given when it names no symbolic link
    bool Replaced = false;  // a file was there before
};

// Writes content to the file path (UTF-8) names: through its symbolic links,
// each followed only where the system would follow it for this process
// (MayFollowLink), so the file a link names is written and the link stays.
// The content goes to a temporary file in the same folder that is synced and
// then renamed over the file, so a crash or a full disk leaves either the old
// file or the whole new one, never half of it. Throws ECliError with
// TExitCode::OutputFailed, naming path and the reason, when it fails; nothing
// is written then, and the temporary file is removed.
TFileWritten ReplaceFile(const std::string& path, const std::string& content);
