// Feeds arbitrary bytes to the import file's path: byte-order mark, the
// strict JSON reader, the export shape, the per-serial table and the
// settings check. Nothing but the tool's own usage error may escape (any
// other exception ends the run as a crash), a document that reads must read
// back the same after writing, and no message may carry a control character
// to the terminal. Then the same bytes around a planted pass phrase go to
// `import --input - --json`: nothing it prints may show the pass phrase.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/CliError.h"
#include "cli/ConfigurationFile.h"
#include "cli/JsonDocument.h"
#include "cli/SettingsChange.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/PassphraseOracle.h"
#include "fuzz/PlantedPassphrase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    SkipByteOrderMark(text);
    TJson document;
    std::string error;
    if (ParseJson(text, document, error)) {
        TJson again;
        Require(ParseJson(FormatJson(document), again, error));
        Require(again == document);
        try {
            ValidateSettings(SettingsFromJson(document),
                             *SingleByteCodePage(kWesternEuropeanCodePage));
        } catch (const ECliError& refused) {
            Require(refused.Code() == TExitCode::Usage);
            Require(TerminalSafe(refused.what()));
        }
    } else {
        Require(!error.empty() && TerminalSafe(error));
    }
    try {
        for (const auto& [serial, row] : SettingsTableFromJsonLines(text)) {
            Require(!serial.empty());
            ValidateSettings(row.Settings, *SingleByteCodePage(kWesternEuropeanCodePage));
        }
    } catch (const ECliError& refused) {
        Require(refused.Code() == TExitCode::Usage);
        Require(TerminalSafe(refused.what()));
    }
    const std::vector<std::string> args = {"import", "1", "--input", "-", "--json"};
    RequireNoPassphrase(RunUpToTheDevices(args, PlantedDocument(data, size, kMarker)),
                        RunUpToTheDevices(args, PlantedDocument(data, size, kOtherMarker)));
    return 0;
}
