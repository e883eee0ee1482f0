#include "cli/PassphraseInput.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "cli/CliError.h"
#include "cli/ConfigurationFile.h"
#include "cli/TextEncoding.h"

namespace {

enum class TLineRead { Line, NoLine, TooLong };

// Reads up to the first "\n" without ever holding more than the limit.
TLineRead ReadFirstLine(std::istream& in, std::string& line) {
    line.clear();
    bool any = false;
    for (char c = 0; in.get(c);) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() == kMaxPassphraseLineBytes)
            return TLineRead::TooLong;
        line.push_back(c);
    }
    if (!any || in.bad())
        return TLineRead::NoLine;
    SkipByteOrderMark(line);
    // A file saved on Windows and edited again may end its line in several.
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    return TLineRead::Line;
}

// source names where the line comes from ("/tmp/p", "standard input"); where
// says where a missing one was looked for ("in /tmp/p", "on standard input").
std::string TakeLine(std::istream& in, const std::string& source, const std::string& where) {
    std::string line;
    switch (ReadFirstLine(in, line)) {
        case TLineRead::Line:
            if (const std::string problem = Utf8Problem(line); !problem.empty())
                throw ECliError(TExitCode::Usage, "the pass phrase in " + source + ": " + problem);
            return line;
        case TLineRead::TooLong:
            throw ECliError(TExitCode::Usage, "the first line of " + source + " is longer than " +
                                                  std::to_string(kMaxPassphraseLineBytes) +
                                                  " bytes: not a pass phrase");
        case TLineRead::NoLine:
            break;
    }
    throw ECliError(TExitCode::Usage, "no pass phrase " + where);
}

// What a path names that no line can be read from, for a message; null for a
// file, a pipe or a terminal (a pass phrase may come from another program or
// /dev/stdin), and for a path that does not exist (opening it says so).
const char* NotAFile(const std::filesystem::path& path) {
    std::error_code error;
    switch (std::filesystem::status(path, error).type()) {
        case std::filesystem::file_type::directory:
            return "a directory";
        case std::filesystem::file_type::block:
            return "a block device";
        case std::filesystem::file_type::socket:
            return "a socket";
        default:
            break;
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> ReadPassphrase(const TCliCommand& command, std::istream& in,
                                          const TSecretPrompt& prompt) {
    if (command.PasswordFile) {
        const std::string name = EscapePath(*command.PasswordFile);
        if (const char* kind = NotAFile(PathFromUtf8(*command.PasswordFile)))
            throw ECliError(TExitCode::Usage, name + " is " + kind + ", not a pass-phrase file");
        std::ifstream file(PathFromUtf8(*command.PasswordFile), std::ios::binary);
        if (!file)
            throw ECliError(TExitCode::Usage, "cannot read " + name + ": " + std::strerror(errno));
        try {
            return TakeLine(file, name, "in " + name);
        } catch (const std::ios_base::failure&) {
            throw ECliError(TExitCode::Usage, "cannot read " + name);
        }
    }
    if (!command.PasswordStdin)
        return std::nullopt;
    if (prompt) {
        std::string line;
        std::string repeated;
        if (!prompt("Pass phrase: ", line) || !prompt("Repeat pass phrase: ", repeated))
            throw ECliError(TExitCode::Usage, "no pass phrase typed");
        if (line != repeated)
            throw ECliError(TExitCode::Usage, "the two pass phrases typed differ");
        if (const std::string problem = Utf8Problem(line); !problem.empty())
            throw ECliError(TExitCode::Usage, "the pass phrase typed: " + problem);
        return line;
    }
    return TakeLine(in, "standard input", "on standard input");
}
