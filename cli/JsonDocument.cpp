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

// The library's reason, without its tag and position (given as ours) and
// without the input it quotes after "last read", which may be a pass phrase.
std::string Reason(const std::string& what) {
    constexpr std::string_view kQuoteStart = "; last read: ";
    constexpr std::string_view kSyntaxError = "syntax error";
    std::string reason = what;
    const size_t syntax = reason.find(kSyntaxError);
    if (syntax != std::string::npos)
        reason.erase(0, syntax);
    const size_t quote = reason.find(kQuoteStart);
    if (quote != std::string::npos)
        reason.erase(quote);
    return reason;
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
                    throw EJsonRefused("member \"" + QuotedValue(parsed.get<std::string>()) +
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
    // The reader takes a NUL byte for the end of the text, and names bytes
    // that are not UTF-8 by quoting them.
    if (const std::string problem = Utf8Problem(text); !problem.empty()) {
        error = problem;
        return false;
    }
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        error = "a NUL byte at " + TextPosition(text, nul);
        return false;
    }
    try {
        TJson parsed = TJson::parse(text.begin(), text.end(), check);
        value = std::move(parsed);
        return true;
    } catch (const EJsonRefused& refused) {
        error = refused.what();
    } catch (const TJson::parse_error& failure) {
        // byte is one past the byte the reader stopped at.
        error = TextPosition(text, failure.byte == 0 ? 0 : failure.byte - 1) + ": " +
                EscapeControls(Reason(failure.what()));
    } catch (const TJson::out_of_range&) {
        // The only one the reader raises: a number beyond a double's range.
        error = "a number too large to be read";
    } catch (const TJson::exception& failure) {
        error = EscapeControls(Reason(failure.what()));
    }
    return false;
}
