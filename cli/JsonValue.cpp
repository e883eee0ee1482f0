/*
 * Writes a TJsonValue tree as indented JSON text and reads JSON text back into such a tree.
 * Writing is a recursion in AppendValue that appends to one string. Reading is done by a parser
 * that keeps a single position in the text and moves it forward as each piece is recognised; a
 * fault sets the message, and false travels up through the callers. ParseJson hands over the tree
 * only after the whole text has been accepted.
 */
#include "cli/JsonValue.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cli/TextEncoding.h"

namespace {

// Counts nested arrays and objects while reading: 64 inside one another are accepted, a 65th is
// refused. This bounds the parser's recursion and so its use of the stack.
constexpr int kMaxDepth = 64;
constexpr int kIndent = 2;
// Beyond this a double no longer holds every whole number exactly.
constexpr double kLargestExactWhole = 9007199254740992.0;
// Shared by both directions: bytes below it are written as escapes, and refused when they stand
// raw in a string being read.
constexpr unsigned char kFirstUnescaped = 0x20;

constexpr uint32_t kFirstSurrogate = 0xD800;
constexpr uint32_t kFirstLowSurrogate = 0xDC00;
constexpr uint32_t kLastSurrogate = 0xDFFF;
constexpr uint32_t kSurrogateBase = 0x10000;
constexpr int kSurrogateShift = 10;

// Bytes from 0x20 up, other than the quote and the backslash, are copied as they are, so UTF-8
// sequences pass through whole.
void AppendString(std::string& out, const std::string& text) {
    out.push_back('"');
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (static_cast<unsigned char>(c) < kFirstUnescaped) {
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

// Whole numbers in the exact range are written without fraction or exponent, so 3.0 gives "3".
// Other finite numbers get 17 significant digits, enough to read back the same double, which is
// why 0.1 comes out as 0.10000000000000001.
void AppendNumber(std::string& out, double number) {
    char text[32];
    if (std::trunc(number) == number && std::fabs(number) < kLargestExactWhole)
        std::snprintf(text, sizeof text, "%.0f", number);
    else
        std::snprintf(text, sizeof text, "%.17g", number);
    out += text;
}

// The caller has already indented the line on which the value starts, so only later lines are
// indented here. At depth 1, members get 4 spaces and the closing bracket 2.
void AppendValue(std::string& out, const TJsonValue& value, int depth) {
    const std::string inner(static_cast<size_t>((depth + 1) * kIndent), ' ');
    const std::string outer(static_cast<size_t>(depth * kIndent), ' ');
    switch (value.Kind()) {
        case TJsonValue::TKind::Null:
            out += "null";
            break;
        case TJsonValue::TKind::Bool:
            out += value.AsBool() ? "true" : "false";
            break;
        case TJsonValue::TKind::Number:
            AppendNumber(out, value.AsNumber());
            break;
        case TJsonValue::TKind::String:
            AppendString(out, value.AsString());
            break;
        case TJsonValue::TKind::Array: {
            const auto& items = value.Items();
            if (items.empty()) {
                out += "[]";
                break;
            }
            out += "[\n";
            for (size_t i = 0; i < items.size(); ++i) {
                out += inner;
                AppendValue(out, items[i], depth + 1);
                out += i + 1 < items.size() ? ",\n" : "\n";
            }
            out += outer + "]";
            break;
        }
        case TJsonValue::TKind::Object: {
            const auto& members = value.Members();
            if (members.empty()) {
                out += "{}";
                break;
            }
            out += "{\n";
            for (size_t i = 0; i < members.size(); ++i) {
                out += inner;
                AppendString(out, members[i].first);
                out += ": ";
                AppendValue(out, members[i].second, depth + 1);
                out += i + 1 < members.size() ? ",\n" : "\n";
            }
            out += outer + "}";
            break;
        }
    }
}

// Recursive descent over the text; every Parse* leaves m_pos after what it
// read and returns false with m_error set on the first fault.
class TJsonParser {
public:
    // Keeps a view, not a copy, so the text must outlive the parser. The position is never reset,
    // so one parser serves one document.
    explicit TJsonParser(std::string_view text) : m_text(text) {}

    bool ParseDocument(TJsonValue& value) {
        SkipSpace();
        if (!ParseValue(value, 0))
            return false;
        SkipSpace();
        // A word or number ends where its own characters end, so leftovers surface here: "truex"
        // reads as true and then fails at byte 5.
        if (m_pos != m_text.size())
            return Fail("unexpected text after the document");
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    // Positions are reported from 1, while m_pos counts from 0. The false it returns lets a caller
    // report and leave in one statement.
    bool Fail(const std::string& what) {
        m_error = what + " at byte " + std::to_string(m_pos + 1);
        return false;
    }

    void SkipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    // Moves only on a full match. Near the end of the text substr gives a shorter piece, which
    // compares unequal, so no length check is needed.
    bool Consume(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    bool ParseValue(TJsonValue& value, int depth) {
        if (m_pos >= m_text.size())
            return Fail("unexpected end of text");
        const char c = m_text[m_pos];
        if (c == '{' || c == '[') {
            if (depth >= kMaxDepth)
                return Fail("nesting too deep");
            return c == '{' ? ParseObject(value, depth + 1) : ParseArray(value, depth + 1);
        }
        if (c == '"') {
            std::string text;
            if (!ParseString(text))
                return false;
            value = TJsonValue(std::move(text));
            return true;
        }
        if (Consume("true")) {
            value = TJsonValue(true);
            return true;
        }
        if (Consume("false")) {
            value = TJsonValue(false);
            return true;
        }
        if (Consume("null")) {
            value = TJsonValue(nullptr);
            return true;
        }
        // Whatever matched nothing above is tried as a number, so a misplaced character, such as
        // the closing bracket in [1,], is reported as "value expected".
        return ParseNumber(value);
    }

    // Entered on the opening brace, with depth already that of the members. After a failure value
    // holds the members read so far.
    bool ParseObject(TJsonValue& value, int depth) {
        ++m_pos;
        value = TJsonValue::Object();
        SkipSpace();
        if (Consume("}"))
            return true;
        for (;;) {
            SkipSpace();
            // A comma must be followed by another name, so {"a":1,} fails here.
            if (m_pos >= m_text.size() || m_text[m_pos] != '"')
                return Fail("member name expected");
            std::string name;
            if (!ParseString(name))
                return false;
            if (value.Find(name) != nullptr)
                return Fail("member \"" + name + "\" given twice");
            SkipSpace();
            if (!Consume(":"))
                return Fail("':' expected");
            SkipSpace();
            TJsonValue member;
            if (!ParseValue(member, depth))
                return false;
            value.Add(std::move(name), std::move(member));
            SkipSpace();
            if (Consume("}"))
                return true;
            if (!Consume(","))
                return Fail("',' or '}' expected");
        }
    }

    bool ParseArray(TJsonValue& value, int depth) {
        ++m_pos;
        value = TJsonValue::Array();
        SkipSpace();
        if (Consume("]"))
            return true;
        for (;;) {
            SkipSpace();
            TJsonValue item;
            if (!ParseValue(item, depth))
                return false;
            value.Push(std::move(item));
            SkipSpace();
            if (Consume("]"))
                return true;
            if (!Consume(","))
                return Fail("',' or ']' expected");
        }
    }

    bool ParseHex4(uint32_t& unit) {
        // m_pos is at most the size, so the subtraction cannot wrap. The loop below relies on this
        // check and does not test for the end.
        if (m_text.size() - m_pos < 4)
            return Fail("four hex digits expected");
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                unit |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                unit |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return Fail("hex digit expected");
        }
        return true;
    }

    bool ParseUnicodeEscape(std::string& out) {
        uint32_t unit = 0;
        if (!ParseHex4(unit))
            return false;
        // A low half is legal only right after a high one, where the code below consumes it, so
        // one met here stands alone.
        if (unit >= kFirstLowSurrogate && unit <= kLastSurrogate)
            return Fail("low surrogate without a high one");
        if (unit >= kFirstSurrogate && unit < kFirstLowSurrogate) {
            uint32_t low = 0;
            // The low half must follow at once as an escape of its own. If ParseHex4 fails here,
            // its message is replaced by the one below.
            if (!Consume("\\u") || !ParseHex4(low) || low < kFirstLowSurrogate ||
                low > kLastSurrogate)
                return Fail("high surrogate without a low one");
            unit = kSurrogateBase + ((unit - kFirstSurrogate) << kSurrogateShift) +
                   (low - kFirstLowSurrogate);
        }
        AppendUtf8(out, unit);
        return true;
    }

    // Entered on the opening quote and left just after the closing one. Text is appended to out,
    // which callers pass in empty.
    bool ParseString(std::string& out) {
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size())
                return Fail("unterminated string");
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < kFirstUnescaped)
                return Fail("control character in a string");
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (m_pos >= m_text.size())
                return Fail("unterminated string");
            const char e = m_text[m_pos++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(e);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u':
                    if (!ParseUnicodeEscape(out))
                        return false;
                    break;
                default:
                    return Fail("unknown escape");
            }
        }
    }

    bool Digits() {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
            ++m_pos;
        return m_pos > start;
    }

    bool ParseNumber(TJsonValue& value) {
        const size_t start = m_pos;
        Consume("-");
        // JSON allows no digits after a leading zero: in [012] the number ends after the 0, and
        // ParseArray then fails with "',' or ']' expected" at byte 3.
        if (!Consume("0") && !Digits())
            return Fail("value expected");
        if (Consume(".") && !Digits())
            return Fail("digits expected after '.'");
        if (Consume("e") || Consume("E")) {
            if (!Consume("+"))
                Consume("-");
            if (!Digits())
                return Fail("digits expected in the exponent");
        }
        // strtod needs a NUL-terminated string, which a view does not promise. It also accepts
        // forms JSON lacks, such as hexadecimal, so the steps above settle the extent of the
        // number first.
        const std::string number(m_text.substr(start, m_pos - start));
        value = TJsonValue(std::strtod(number.c_str(), nullptr));
        return true;
    }

    std::string_view m_text;
    size_t m_pos = 0;
    std::string m_error;
};

}  // namespace

// Scans the members in order and gives null when none has the name. The pointer leads into this
// value, so it must not be kept once the value is changed or destroyed.
const TJsonValue* TJsonValue::Find(std::string_view name) const {
    for (const auto& member : Members())
        if (member.first == name)
            return &member.second;
    return nullptr;
}

std::string FormatJson(const TJsonValue& value) {
    std::string out;
    AppendValue(out, value, 0);
    out.push_back('\n');
    return out;
}

bool ParseJson(std::string_view text, TJsonValue& value, std::string& error) {
    TJsonParser parser(text);
    // The parser fills arrays and objects as it goes, so it works on a separate value: after a
    // failure the caller's value is as it was. error is written only on failure.
    TJsonValue parsed;
    if (!parser.ParseDocument(parsed)) {
        error = parser.Error();
        return false;
    }
    value = std::move(parsed);
    return true;
}
