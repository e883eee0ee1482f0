#pragma once

#include <string>

#include "cli/JsonValue.h"
#include "cli/SettingsChange.h"

// The settings an import file gives: a JSON object in the shape export writes
// (ConfigurationJson). "ssid", "password", "ip" and "mask" are strings;
// "security" a code or an item text; "dhcp" true or false. "passwordSet",
// "securityName" and "mac" are what export writes for information and are
// passed over; a member of any other name is an error, so a misspelt one
// cannot be dropped unnoticed. Throws ECliError with TExitCode::Usage.
TSettingsText SettingsFromJson(const TJsonValue& document);

// The whole content of the file at path. Throws ECliError with
// TExitCode::Usage, naming path and the system's reason, when it cannot be read.
std::string ReadWholeFile(const std::string& path);
