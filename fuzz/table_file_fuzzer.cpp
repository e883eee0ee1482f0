// Feeds arbitrary bytes to provision's table: the per-line JSON reader, the
// rows' checks and their messages. Nothing but the tool's own usage error may
// escape, every row read names a serial and a setting, and every message
// names its line without a control character for the terminal. Then the same
// bytes around a planted pass phrase go to `provision --table - --json`:
// nothing it prints may show the pass phrase.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/CliError.h"
#include "cli/ConfigurationFile.h"
#include "cli/SettingsChange.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/PassphraseOracle.h"
#include "fuzz/PlantedPassphrase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& [serial, row] : SettingsTableFromJsonLines(text)) {
            Require(!serial.empty() && row.Line >= 1);
            Require(HasAnyField(row.Settings));
        }
    } catch (const ECliError& refused) {
        const std::string message = refused.what();
        Require(refused.Code() == TExitCode::Usage);
        Require(message.rfind("table", 0) == 0);
        Require(TerminalSafe(message) && message.size() <= kMaxMessageBytes);
    }
    const std::vector<std::string> args = {"provision", "--table", "-", "--count", "1", "--json"};
    RequireNoPassphrase(RunUpToTheDevices(args, PlantedDocument(data, size, kMarker)),
                        RunUpToTheDevices(args, PlantedDocument(data, size, kOtherMarker)));
    return 0;
}
