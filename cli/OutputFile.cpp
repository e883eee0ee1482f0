#include "cli/OutputFile.h"

#include <filesystem>
#include <system_error>

#include "cli/CliError.h"
#include "cli/TextEncoding.h"
#include "os/FileReplace.h"

void ReplaceFile(const std::string& path, const std::string& content, bool& replaced) {
    const auto fail = [&path](const std::string& reason) {
        throw ECliError(TExitCode::OutputFailed,
                        "cannot write " + EscapePath(path) + ": " + reason);
    };
    const std::filesystem::path target = PathFromUtf8(path);
    std::error_code error;
    const std::filesystem::file_status existing = std::filesystem::status(target, error);
    if (std::filesystem::exists(existing) && !std::filesystem::is_regular_file(existing))
        fail("not a regular file");
    error = ReplaceFileWhole(target, content, replaced);
    if (error)
        fail(error.message());
}
