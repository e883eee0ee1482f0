#include "cli/JsonValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

TEST(JsonTest, FormatsInAFixedIndentedForm) {
    TJsonValue inner = TJsonValue::Array();
    inner.Push(1);
    inner.Push(nullptr);
    TJsonValue document = TJsonValue::Object();
    document.Add("name", "a\"b\\c\n\x01"s);
    document.Add("count", 255);
    document.Add("ratio", 0.5);
    document.Add("on", true);
    document.Add("items", std::move(inner));
    document.Add("none", TJsonValue::Array());
    document.Add("empty", TJsonValue::Object());
    EXPECT_EQ(FormatJson(document),
              "{\n"
              "  \"name\": \"a\\\"b\\\\c\\u000A\\u0001\",\n"
              "  \"count\": 255,\n"
              "  \"ratio\": 0.5,\n"
              "  \"on\": true,\n"
              "  \"items\": [\n"
              "    1,\n"
              "    null\n"
              "  ],\n"
              "  \"none\": [],\n"
              "  \"empty\": {}\n"
              "}\n");
}

TEST(JsonTest, ParsesWhatItFormats) {
    TJsonValue document = TJsonValue::Object();
    document.Add("text", "Caf\xC3\xA9 \x1F \"q\""s);
    document.Add("number", -12);
    document.Add("flag", false);
    TJsonValue parsed;
    std::string error;
    ASSERT_TRUE(ParseJson(FormatJson(document), parsed, error)) << error;
    EXPECT_EQ(FormatJson(parsed), FormatJson(document));
}

TEST(JsonTest, ReadsEscapesAndNumbers) {
    TJsonValue value;
    std::string error;
    ASSERT_TRUE(ParseJson(R"(["\u00e9\u20AC\ud83d\ude00\/\b\t", -0.25e1, 0, 1E2])", value, error))
        << error;
    const auto& items = value.Items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].AsString(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80/\b\t");
    EXPECT_EQ(items[1].AsNumber(), -2.5);
    EXPECT_EQ(items[2].AsNumber(), 0);
    EXPECT_EQ(items[3].AsNumber(), 100);
}

TEST(JsonTest, RejectsMalformedDocuments) {
    const std::vector<std::string> rows = {
        "",
        "{",
        "{\"a\" 1}",
        "{\"a\": 1,}",
        "[1 2]",
        "{\"a\": 1, \"a\": 2}",
        "\"unterminated",
        "\"tab\tinside\"",
        "\"\\x41\"",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "01",
        "1.",
        "-",
        "tru",
        "{} {}",
        std::string(65, '[') + std::string(65, ']'),
    };
    for (const std::string& text : rows) {
        SCOPED_TRACE(text);
        TJsonValue value = TJsonValue("untouched");
        std::string error;
        EXPECT_FALSE(ParseJson(text, value, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(value.AsString(), "untouched");
    }
    TJsonValue deep;
    std::string error;
    EXPECT_TRUE(ParseJson(std::string(64, '[') + std::string(64, ']'), deep, error)) << error;
}

}  // namespace
