#pragma once

#include <cstddef>
#include <istream>
#include <map>
#include <string>

#include "cli/JsonDocument.h"
#include "cli/SettingsChange.h"

// The most an import file or a table may hold; larger input is refused
// before it is read to the end.
constexpr size_t kMaxInputFileBytes = 4 * 1024 * 1024;

// The settings an import file gives: a JSON object in the shape export writes
// (ExportJson), each field under its Key (device/ConfigurationFields.h): names,
// the pass phrase and addresses are strings, the security mode a code or an
// item text, a switch true or false. "passwordSet", "securityName"
// and "mac" are what export writes for information and are passed over;
// "formatVersion", when present, must be the one export writes. "codePage"
// names the code page its names and pass phrase are to be stored in, so
// that they reach a module as the bytes they were exported from; a file
// without it was written as Latin-1. A member of any other name is an error,
// so a misspelt one cannot be dropped unnoticed.
// Throws ECliError with TExitCode::Usage; every name and value quoted in the
// message is escaped for a terminal.
TSettingsText SettingsFromJson(const TJson& document);

// One row of a table: the settings for one serial number and the line that
// gives them, for messages.
struct TTableRow {
    int Line = 0;
    TSettingsText Settings;
};

// Settings per serial number: one JSON object per line, each with "serial"
// (a non-empty string), the members of an import file, and at least one
// setting. Blank lines are skipped; a serial number given twice is an error.
// Throws ECliError with TExitCode::Usage naming the line and, once it is
// known, the serial number.
std::map<std::string, TTableRow> SettingsTableFromJsonLines(const std::string& text);

// "table line N (serial S): ", the start of a message about that row.
std::string TableRowPlace(int line, const std::string& serial);

// The content of the file at path, or of in for "-", without a UTF-8
// byte-order mark at its start. Throws ECliError with TExitCode::Usage,
// naming path and the reason, when it cannot be read or holds more than
// maxBytes (reading stops there).
std::string ReadTextInput(const std::string& path, std::istream& in, size_t maxBytes);

// Drops a UTF-8 byte-order mark at the start of text, as Windows editors write one.
void SkipByteOrderMark(std::string& text);
