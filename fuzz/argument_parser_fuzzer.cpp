// Feeds arbitrary command lines (words separated by NUL bytes) to the
// argument parser. Only its usage error may escape, with a message safe for a
// terminal; a command it accepts is one the rest of the tool can take: help
// text for the verb asked, --json read the same way the error path reads it,
// a count in range, and no option value that is an option name unless given
// with "=".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliError.h"

namespace {

void Require(bool property) {
    if (!property)
        __builtin_trap();
}

bool TerminalSafe(const std::string& message) {
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (!word.empty() || size == 0)
        args.push_back(word);
    try {
        const TCliCommand command = ParseCommandLine(args);
        if (command.Verb == TVerb::Help) {
            Require(!UsageText({SingleByteCodePage(kWesternEuropeanCodePage), "a fuzz run"},
                               command.HelpVerb)
                         .empty());
            return 0;
        }
        if (command.Verb == TVerb::Version)
            return 0;
        Require(AsksForJson(args) == command.Json);
        Require(!command.Count || *command.Count >= 1);
        Require(!(command.PasswordStdin && command.PasswordFile));
        for (const auto* value :
             {&command.Settings[TConfigurationField::Ssid],
              &command.Settings[TConfigurationField::Ip],
              &command.Settings[TConfigurationField::Mask], &command.InputFile}) {
            if (*value && (*value == "--virtual" || *value == "--json" || *value == "--help")) {
                bool written = false;
                for (const std::string& arg : args)
                    written = written || arg.find("=" + **value) != std::string::npos;
                Require(written);
            }
        }
    } catch (const ECliError& refused) {
        Require(refused.Code() == TExitCode::Usage);
        Require(TerminalSafe(refused.what()));
    }
    return 0;
}
