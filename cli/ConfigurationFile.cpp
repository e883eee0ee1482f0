/*
 * Reads settings from JSON: one object for an input file, or one object per line for a table keyed
 * by serial number. ReadTextInput fetches the text within a size limit; the caller parses a single
 * document itself and gives it to SettingsFromJson, while SettingsTableFromJsonLines parses its
 * lines and uses the same function for each row. Values come out as text, to be validated later.
 * Problems in the input end in an ECliError with the Usage code.
 */
#include "cli/ConfigurationFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

#include "cli/CliError.h"
#include "cli/CliJson.h"
#include "cli/TextEncoding.h"
#include "device/ConfigurationFields.h"
#include "os/CodePage.h"

namespace {

constexpr double kLargestByte = 255;
constexpr std::string_view kInformationOnly[] = {"passwordSet", "securityName", "mac"};
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSerialMember = "serial";
constexpr std::string_view kCodePageMember = "codePage";
constexpr size_t kReadChunk = 64 * 1024;

[[noreturn]] void Reject(const std::string& message) {
    throw ECliError(TExitCode::Usage, "input file: " + message);
}

std::string StringMember(const std::string& name, const TJson& value) {
    if (!value.is_string())
        Reject("\"" + name + "\" must be a string");
    return value.get<std::string>();
}

// Takes a mode as text, unchecked here, or as a whole number from 0 to 255 turned into digits: 3
// and 3.0 both give 3, while 3.5, -1 and 256 are refused.
std::string SecurityMember(const std::string& name, const TJson& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number()) {
        const double code = value.get<double>();
        if (std::trunc(code) == code && code >= 0 && code <= kLargestByte)
            return std::to_string(static_cast<int>(code));
    }
    Reject("\"" + name + "\" must be a code 0 to 7 or a mode name");
}

// A field's member as the settings' text: a switch's true or false as on or
// off, a security mode's code as its digits.
std::string FieldMember(const TFieldDescription& field, const TJson& value) {
    const std::string key(field.Key);
    switch (field.Kind) {
        case TFieldKind::Security:
            return SecurityMember(key, value);
        case TFieldKind::Switch:
            if (!value.is_boolean())
                Reject("\"" + key + "\" must be true or false");
            return value.get<bool>() ? kSwitchOn : kSwitchOff;
        case TFieldKind::Text:
        case TFieldKind::Address:
            break;
    }
    return StringMember(key, value);
}

const TCodePage& CodePageMember(const TJson& value) {
    const std::string name(kCodePageMember);
    if (!value.is_number_unsigned())
        Reject("\"" + name + "\" must be a code page number");
    const auto number = value.get<uint64_t>();
    // A plain cast could wrap: 4294968548 would become 1252 and pass for that page. It is looked
    // up as 0 instead, and the message still shows the number given.
    const unsigned page = number > UINT_MAX ? 0 : static_cast<unsigned>(number);
    if (const TCodePage* codePage = FindCodePage(page))
        return *codePage;
    const std::string_view known = CodePageName(page);
    Reject("\"" + name + "\": code page " + std::to_string(number) +
           (known.empty() ? std::string(" is not one the modules' text can be kept in")
                          : " (" + std::string(known) + ") cannot be converted on this system"));
}

// Reads at most maxBytes + 1 bytes, so that more than maxBytes is seen
// without reading everything an endless source offers.
std::optional<std::string> ReadBounded(std::istream& in, size_t maxBytes) {
    std::string content;
    std::string chunk(kReadChunk, '\0');
    while (content.size() <= maxBytes) {
        // With a limit of 10 the first read asks for 11 bytes; getting 11 ends the loop, and the
        // caller sees a size above the limit.
        const size_t want = std::min(chunk.size(), maxBytes + 1 - content.size());
        in.read(chunk.data(), static_cast<std::streamsize>(want));
        // The last read may be short, so only the bytes counted by gcount are kept.
        content.append(chunk.data(), static_cast<size_t>(in.gcount()));
        if (in.bad())
            return std::nullopt;
        if (in.eof())
            break;
    }
    return content;
}

}  // namespace

TSettingsText SettingsFromJson(const TJson& document) {
    if (!document.is_object())
        Reject("a JSON object is expected");
    TSettingsText text;
    // Used when the document has no codePage member.
    const TCodePage* codePage = SingleByteCodePage(kLatin1CodePage);
    for (const auto& [name, value] : document.items()) {
        if (const TFieldDescription* field = FieldWithKey(name)) {
            text[field->Field] = FieldMember(*field, value);
        } else if (name == kCodePageMember) {
            codePage = &CodePageMember(value);
        } else if (name == "formatVersion") {
            if (!value.is_number_integer() || value.get<int64_t>() != kExportFormatVersion)
                Reject("\"formatVersion\" " + std::to_string(kExportFormatVersion) +
                       " expected; the file was written by another version of the tool");
        } else if (std::find(std::begin(kInformationOnly), std::end(kInformationOnly), name) ==
                   std::end(kInformationOnly)) {
            // Members that an export writes for information only are passed over, so its file can
            // be read back; other unknown names are refused, which catches a misspelt setting.
            Reject("unknown member \"" + QuotedValue(name) + "\"");
        }
    }
    // Done after the loop because codePage may come after the names it applies to. Only text
    // fields that were given get a page.
    for (const TFieldDescription& field : kConfigurationFields)
        if (field.Kind == TFieldKind::Text && text[field.Field])
            text.CodePages[static_cast<size_t>(field.Field)] = codePage;
    return text;
}

std::string TableRowPlace(int line, const std::string& serial) {
    return "table line " + std::to_string(line) + " (serial " + QuotedValue(serial) + "): ";
}

std::map<std::string, TTableRow> SettingsTableFromJsonLines(const std::string& text) {
    // Checked whole, so a position names the table's own line.
    if (const std::string problem = Utf8Problem(text); !problem.empty())
        throw ECliError(TExitCode::Usage, "table: " + problem);
    std::map<std::string, TTableRow> table;
    std::istringstream lines(text);
    std::string line;
    // Blank lines are skipped but still counted, because the number goes up in the loop header;
    // messages thus match the line in the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = "table line " + std::to_string(number) + ": ";
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        TJson row;
        std::string error;
        if (!ParseJson(line, row, error))
            throw ECliError(TExitCode::Usage, where + error);
        // The order matters: row is asked for its member only once it is known to be an object
        // that has it.
        if (!row.is_object() || !row.contains(kSerialMember) || !row[kSerialMember].is_string() ||
            row[kSerialMember].get<std::string>().empty())
            throw ECliError(TExitCode::Usage,
                            where + "a JSON object with a \"serial\" string is expected");
        const std::string serial = row[kSerialMember].get<std::string>();
        const std::string place = TableRowPlace(number, serial);
        // Removed before the call to SettingsFromJson, which refuses names that it does not know.
        row.erase(kSerialMember);
        TSettingsText settings;
        try {
            settings = SettingsFromJson(row);
        } catch (const ECliError& error) {
            throw ECliError(TExitCode::Usage, place + error.what());
        }
        // A row of a serial alone would load the module and save it back
        // unchanged, and count that as written.
        if (!HasAnyField(settings))
            throw ECliError(TExitCode::Usage,
                            place + "the row gives no setting besides the serial");
        // emplace does not replace an entry, so a second row for a serial gives false and ends the
        // run, where assignment would let the last row win.
        if (!table.emplace(serial, TTableRow{number, std::move(settings)}).second)
            throw ECliError(TExitCode::Usage, place + "serial number given twice");
    }
    return table;
}

void SkipByteOrderMark(std::string& text) {
    if (std::string_view(text).substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.erase(0, kByteOrderMark.size());
}

// Returns the whole text without a leading byte order mark. Input of exactly maxBytes passes, the
// mark counted in; an empty one gives an empty string, not an error.
std::string ReadTextInput(const std::string& path, std::istream& in, size_t maxBytes) {
    const std::string name = path == "-" ? std::string("standard input") : EscapePath(path);
    std::optional<std::string> content;
    if (path == "-") {
        content = ReadBounded(in, maxBytes);
    } else {
        // Binary, so that line ends are not translated and the limit counts the file's own bytes.
        std::ifstream file(PathFromUtf8(path), std::ios::binary);
        if (!file)
            throw ECliError(TExitCode::Usage, "cannot read " + name + ": " + std::strerror(errno));
        try {
            // If this throws, content stays unset and the check below reports it like any other
            // read error.
            content = ReadBounded(file, maxBytes);
        } catch (const std::ios_base::failure&) {
            // libstdc++ throws here for a read error (a folder, say)
            // whatever the stream's exception mask.
        }
    }
    if (!content)
        throw ECliError(TExitCode::Usage, "cannot read " + name + ": " + std::strerror(errno));
    if (content->size() > maxBytes)
        throw ECliError(TExitCode::Usage, "cannot read " + name + ": longer than " +
                                              std::to_string(maxBytes) + " bytes");
    SkipByteOrderMark(*content);
    return *content;
}
