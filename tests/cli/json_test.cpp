/*
 * Checks the JSON writer and reader on text held in memory. The writer is compared with exact
 * output, the reader through its three results: the return value, the parsed document and an error
 * text. A round trip joins the two, and the remaining tests set the bounds: malformed input,
 * nesting depth, member count and what an error message may contain.
 */
#include "cli/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

TEST(JsonTest, FormatsInAFixedIndentedFormKeepingMemberOrder) {
    TJson document = TJson::object();
    document["name"] = "a\"b\\c\n\x01"s;
    document["count"] = 255;
    document["ratio"] = 0.5;
    document["on"] = true;
    document["items"] = TJson::array({1, nullptr});
    document["none"] = TJson::array();
    document["empty"] = TJson::object();
    // A lone FF byte is not valid UTF-8. The writer must not fail on it but put U+FFFD in its
    // place, the bytes EF BF BD in the expected text.
    document["bad"] = "\xFF"s;
    EXPECT_EQ(FormatJson(document),
              "{\n"
              "  \"name\": \"a\\\"b\\\\c\\n\\u0001\",\n"
              "  \"count\": 255,\n"
              "  \"ratio\": 0.5,\n"
              "  \"on\": true,\n"
              "  \"items\": [\n"
              "    1,\n"
              "    null\n"
              "  ],\n"
              "  \"none\": [],\n"
              "  \"empty\": {},\n"
              "  \"bad\": \"\xEF\xBF\xBD\"\n"
              "}\n");
    EXPECT_EQ(FormatJsonLine(TJson::parse(R"({"b": 1, "a": [2]})")), "{\"b\":1,\"a\":[2]}\n");
}

TEST(JsonTest, ParsesWhatItFormatsAndKeepsOrder) {
    TJson document = TJson::object();
    document["zeta"] = "Caf\xC3\xA9 \x1F \"q\""s;
    document["alpha"] = -12;
    document["flag"] = false;
    TJson parsed;
    std::string error;
    ASSERT_TRUE(ParseJson(FormatJson(document), parsed, error)) << error;
    EXPECT_EQ(FormatJson(parsed), FormatJson(document));
    // Sorted by name, alpha would come first, so finding zeta here shows that insertion order
    // survives.
    EXPECT_EQ(parsed.begin().key(), "zeta");
}

TEST(JsonTest, RejectsMalformedDocumentsWithAnEscapedReason) {
    struct TRow {
        std::string text;
        const char* reasonPart;
    };
    // Names must be unique within one object: a may occur in both x and y, and it is the second x
    // that is refused. In the row after that the name decodes to a control character, which the
    // message has to show as \x1B. The last row is one level too deep; 64 levels pass below.
    const std::vector<TRow> rows = {
        {"", "unexpected end of input"},
        {"{", "unexpected end of input"},
        {"{\"a\" 1}", "syntax error"},
        {"{\"a\": 1,}", "syntax error"},
        {"[1 2]", "syntax error"},
        {"{\"a\": 1, \"a\": 2}", "member \"a\" given twice"},
        {"{\"x\": {\"a\": 1}, \"y\": {\"a\": 2}, \"x\": 3}", "member \"x\" given twice"},
        {"{\"\\u001b[2J\": 1, \"\\u001b[2J\": 2}", "member \"\\x1B[2J\" given twice"},
        {"\"unterminated", "syntax error"},
        {"\"tab\tinside\"", "syntax error"},
        {"\"\\x41\"", "syntax error"},
        {"\"\\ud800\"", "syntax error"},
        {"\"\xC3\x28\"", "not UTF-8 at line 1, column 2"},
        {"01", "syntax error"},
        {"tru", "syntax error"},
        {"{} {}", "syntax error"},
        {"[1] \x1B[31m", "line 1, column 5: syntax error"},
        {std::string(65, '[') + std::string(65, ']'), "nested deeper than 64"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.text);
        // A known starting value lets the loop check that a failed parse leaves the output
        // argument as it was.
        TJson value = "untouched";
        std::string error;
        EXPECT_FALSE(ParseJson(row.text, value, error));
        EXPECT_NE(error.find(row.reasonPart), std::string::npos) << error;
        EXPECT_EQ(error.find('\x1B'), std::string::npos);
        EXPECT_EQ(value, "untouched");
    }
    TJson deep;
    std::string error;
    EXPECT_TRUE(ParseJson(std::string(64, '[') + std::string(64, ']'), deep, error)) << error;
}

// A reader's usual message quotes the input it stopped in, which may be a
// pass phrase: the message gives the place instead.
TEST(JsonTest, ErrorsGiveThePlaceAndNeverQuoteTheText) {
    const std::string secret = "Sup3rSecret-Pass";
    struct TRow {
        std::string text;
        const char* reason;
    };
    // The columns can be counted out: in the first row 13 characters come before the pass phrase
    // and it has 16, so the backslash is at 30 and the q that cannot follow it at 31. Strings with
    // a NUL inside are built with an explicit length, as they would otherwise end at that byte.
    const std::vector<TRow> rows = {
        {"{\"password\":\"" + secret + "\\q\"}", "line 1, column 31: syntax error"},
        {"{\n  \"password\": \"" + secret + "\t\"}", "line 2, column 32: syntax error"},
        {"{\"password\":\"" + secret + "}", "line 1, column 31: syntax error"},
        {"{\"password\":\"" + secret + "\xE9\"}", "not UTF-8 at line 1, column 30"},
        {"{\"password\":\"" + secret + "\"}" + std::string("\0x", 2),
         "a NUL byte at line 1, column 32"},
        {std::string("\xFF\xFE{\0\"\0", 6), "UTF-16"},
        {std::string("{\0\"\0", 4), "UTF-16"},
        {std::string("\0{\0\"", 4), "UTF-16"},
        {"[" + std::string(100000, '9') + "]", "a number too large to be read"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.reason);
        TJson value;
        std::string error;
        EXPECT_FALSE(ParseJson(row.text, value, error));
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
        // A piece from the middle of the pass phrase is searched for, so a partial quote is caught
        // as well.
        EXPECT_EQ(error.find("Secret"), std::string::npos) << error;
        EXPECT_LT(error.size(), 200u) << error;
    }
}

// The reader this one replaced compared every member name with every other,
// and an ordered object finds members by walking its list: a few hundred
// kilobytes of members took seconds. Such a document is refused, a large
// but reasonable one read, and a duplicate at its end still found.
TEST(JsonTest, BoundsTheMembersOfAnObject) {
    // Writes m0, m1 and so on, then the last member, so the object has one member more than the
    // number passed: 2 gives m0, m1 and last. Hence the minus one in the calls that aim exactly at
    // the limit.
    const auto object = [](int members, const std::string& last) {
        std::string text = "{";
        for (int i = 0; i < members; ++i)
            text += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        return text + last + "}";
    };
    TJson value;
    std::string error;
    ASSERT_TRUE(ParseJson(object(static_cast<int>(kMaxJsonMembers) - 1, "\"end\":0"), value, error))
        << error;
    EXPECT_EQ(value.size(), kMaxJsonMembers);
    // This text has as many members as the one just accepted, so the refusal must come from the
    // repeated m7 and not from the limit.
    EXPECT_FALSE(
        ParseJson(object(static_cast<int>(kMaxJsonMembers) - 1, "\"m7\":0"), value, error));
    EXPECT_NE(error.find("member \"m7\" given twice"), std::string::npos) << error;
    EXPECT_FALSE(ParseJson(object(100000, "\"end\":0"), value, error));
    EXPECT_NE(error.find("more than 1000 members"), std::string::npos) << error;
}

}  // namespace
