/*
 * Checks how the POSIX locale variables choose a code page and how the choice explains itself.
 * LC_ALL comes before LC_CTYPE and LC_CTYPE before LANG, an empty value counts as unset, and 1252
 * is the answer when none is set. The fixture saves the three variables before each test and
 * restores them afterwards, so a test may overwrite them freely.
 */
#include "os/CodePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets the locale variables for the test and puts back what was there.
class SystemCodePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The value is copied because later setenv calls may invalidate what getenv returned;
            // nullopt keeps an unset variable apart from an empty one.
            m_saved.emplace_back(
                name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved)
            Set(name, value);
    }
    static void Set(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    static constexpr const char* kVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(SystemCodePageTest, TheFirstLocaleVariableSetDecides) {
    struct TRow {
        const char* name;
        std::optional<std::string> all, ctype, lang;
        unsigned codePage;
        std::string reason;
    };
    // {} unsets a variable, while "" sets it to empty. In the third row all three are set: el_GR
    // in LC_ALL gives 1253, where cs_CZ alone would give 1250.
    const TRow rows[] = {
        {"LANG alone", {}, {}, "cs_CZ.UTF-8", 1250, "LANG=cs_CZ.UTF-8"},
        {"LC_CTYPE before LANG", {}, "ru_RU.UTF-8", "cs_CZ.UTF-8", 1251, "LC_CTYPE=ru_RU.UTF-8"},
        {"LC_ALL before both", "el_GR", "ru_RU", "cs_CZ", 1253, "LC_ALL=el_GR"},
        {"an empty one is not set", "", {}, "pl_PL", 1250, "LANG=pl_PL"},
        {"none", {}, {}, {}, 1252, "no locale set"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // All three are written for each row, so nothing carries over from the row before or the
        // caller's environment.
        Set("LC_ALL", row.all);
        Set("LC_CTYPE", row.ctype);
        Set("LANG", row.lang);
        const TCodePageChoice choice = SystemCodePage();
        EXPECT_EQ(choice.CodePage->Number(), row.codePage);
        EXPECT_EQ(choice.Reason, row.reason);
    }
}

// Japanese where the system converts no code page 932: 1252 stands in, and
// the reason says why.
TEST_F(SystemCodePageTest, ALocaleWhoseCodePageCannotBeConvertedGetsTheDefault) {
    Set("LC_ALL", "ja_JP.UTF-8");
    const TCodePageChoice choice = SystemCodePage();
    if (FindCodePage(932) != nullptr) {
        EXPECT_EQ(choice.CodePage->Number(), 932u);
    } else {
        EXPECT_EQ(choice.CodePage->Number(), 1252u);
        EXPECT_EQ(choice.Reason,
                  "LC_ALL=ja_JP.UTF-8, whose code page 932 this system cannot convert");
    }
}

}  // namespace
