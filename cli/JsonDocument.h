#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The tool's JSON documents. Objects keep their members in the order they
// were added or read, so output has a fixed member order.
using TJson = nlohmann::ordered_json;

constexpr int kMaxJsonDepth = 64;
// Objects keep their order in a plain list, so finding a member costs its
// position: far more members than any document of ours has are refused
// before that adds up.
constexpr size_t kMaxJsonMembers = 1000;

// value as indented JSON text (two spaces), ending in a line break. Text that
// is not UTF-8 is written with U+FFFD in place of the bad bytes.
std::string FormatJson(const TJson& value);

// value on one line, ending in a line break: one record of a JSON-lines stream.
std::string FormatJsonLine(const TJson& value);

// Reads one JSON document (RFC 8259) strictly: UTF-8 with no NUL byte,
// nothing but white space after it, no object naming a member twice or
// holding more than kMaxJsonMembers, nesting at most kMaxJsonDepth deep.
// False, with value untouched and error saying what is wrong and where (line
// and column), otherwise. error never quotes the text: what is wrong may sit
// inside a pass phrase.
bool ParseJson(std::string_view text, TJson& value, std::string& error);
