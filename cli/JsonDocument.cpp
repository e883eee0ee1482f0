#include "cli/JsonDocument.h"

#include <set>
#include <stdexcept>
#include <vector>

#include "cli/TextEncoding.h"

namespace {

constexpr int kIndent = 2;
constexpr char kIndentChar = ' ';
constexpr bool kAsciiOnly = false;

// Raised from the parser's callback, which has no other way to stop it.
class EJsonRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The part of the library's message after its "[json.exception...] " tag.
std::string PlainMessage(const std::string& what) {
    const size_t tagEnd = what.find("] ");
    return tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
}

}  // namespace

std::string FormatJson(const TJson& value) {
    return value.dump(kIndent, kIndentChar, kAsciiOnly, TJson::error_handler_t::replace) + '\n';
}

std::string FormatJsonLine(const TJson& value) {
    return value.dump(-1, kIndentChar, kAsciiOnly, TJson::error_handler_t::replace) + '\n';
}

bool ParseJson(std::string_view text, TJson& value, std::string& error) {
    // Member names seen so far in each object being read, innermost last: a
    // set per object keeps the duplicate check linear-logarithmic.
    std::vector<std::set<std::string>> names;
    const TJson::parser_callback_t check = [&names](int depth, TJson::parse_event_t event,
                                                    TJson& parsed) {
        switch (event) {
            case TJson::parse_event_t::object_start:
            case TJson::parse_event_t::array_start:
                if (depth >= kMaxJsonDepth)
                    throw EJsonRefused("nested deeper than " + std::to_string(kMaxJsonDepth) +
                                       " levels");
                if (event == TJson::parse_event_t::object_start)
                    names.emplace_back();
                break;
            case TJson::parse_event_t::key:
                if (names.back().size() == kMaxJsonMembers)
                    throw EJsonRefused("an object with more than " +
                                       std::to_string(kMaxJsonMembers) + " members");
                if (!names.back().insert(parsed.get<std::string>()).second)
                    throw EJsonRefused("member \"" + EscapeControls(parsed.get<std::string>()) +
                                       "\" given twice");
                break;
            case TJson::parse_event_t::object_end:
                names.pop_back();
                break;
            case TJson::parse_event_t::array_end:
            case TJson::parse_event_t::value:
                break;
        }
        return true;
    };
    try {
        TJson parsed = TJson::parse(text.begin(), text.end(), check);
        value = std::move(parsed);
        return true;
    } catch (const EJsonRefused& refused) {
        error = refused.what();
    } catch (const TJson::exception& failure) {
        error = EscapeControls(PlainMessage(failure.what()));
    }
    return false;
}
