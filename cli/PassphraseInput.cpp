#include "cli/PassphraseInput.h"

#include <cerrno>
#include <cstring>
#include <fstream>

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
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return TLineRead::Line;
}

// source names where the line comes from ("/tmp/p", "standard input"); where
// says where a missing one was looked for ("in /tmp/p", "on standard input").
std::string TakeLine(std::istream& in, const std::string& source, const std::string& where) {
    std::string line;
    switch (ReadFirstLine(in, line)) {
        case TLineRead::Line:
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

}  // namespace

std::optional<std::string> ReadPassphrase(const TCliCommand& command, std::istream& in,
                                          const TSecretPrompt& prompt) {
    if (command.PasswordFile) {
        const std::string name = EscapePath(*command.PasswordFile);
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
        return line;
    }
    return TakeLine(in, "standard input", "on standard input");
}
