#include "cli/PassphraseInput.h"

#include <sstream>

#include "cli/CliError.h"
#include "cli/ConfigurationFile.h"
#include "cli/TextEncoding.h"

namespace {

bool ReadLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

}  // namespace

std::optional<std::string> ReadPassphrase(const TCliCommand& command, std::istream& in,
                                          const TSecretPrompt& prompt) {
    std::string line;
    if (command.PasswordFile) {
        std::istringstream file(ReadWholeFile(*command.PasswordFile));
        if (!ReadLine(file, line))
            throw ECliError(TExitCode::Usage,
                            "no pass phrase in " + EscapeControls(*command.PasswordFile));
        return line;
    }
    if (!command.PasswordStdin)
        return std::nullopt;
    if (prompt) {
        std::string repeated;
        if (!prompt("Pass phrase: ", line) || !prompt("Repeat pass phrase: ", repeated))
            throw ECliError(TExitCode::Usage, "no pass phrase typed");
        if (line != repeated)
            throw ECliError(TExitCode::Usage, "the two pass phrases typed differ");
        return line;
    }
    if (!ReadLine(in, line))
        throw ECliError(TExitCode::Usage, "no pass phrase on standard input");
    return line;
}
