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

// Whether writing through the symbolic link at link reaches what it names for
// this process, by the rule Linux keeps with fs.protected_symlinks: a link in
// a sticky folder that every user may write is followed only for its owner or
// the folder's owner, so that nobody can plant a link where another user
// (root above all) writes files. The rule holds here whatever the system's
// setting. Windows has no such folders; there every link is followed. False
// with error set when link or its folder cannot be examined.
bool MayFollowLink(const std::filesystem::path& link, std::error_code& error);
