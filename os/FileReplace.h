#pragma once

#include <filesystem>
#include <string_view>
#include <system_error>

// Writes content to path through a temporary file in the same folder that is
// flushed to the disk and then renamed over path, so a crash or a full disk
// leaves either the old file or the whole new one, never half of it. A file
// replaced keeps its permissions; a new one gets what a plain create gives.
// path must name a regular file or nothing. replaced tells whether a file was
// there. The system's error when it fails, the temporary file removed then;
// its message() is the system's own text, as UTF-8.
std::error_code ReplaceFileWhole(const std::filesystem::path& path, std::string_view content,
                                 bool& replaced);
