/*
 * Checks the stream buffer that turns UTF-8 bytes into wide text for a sink. Characters arrive
 * whole however the writes cut them, invalid bytes become U+FFFD, and a sink that refuses a piece
 * fails the stream.
 */
#include "os/WideTextBuf.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/Unicode.h"

namespace {

constexpr wchar_t kFirstHighSurrogate = 0xD800;
constexpr wchar_t kFirstLowSurrogate = 0xDC00;

// What a console is handed: every piece the buffer passed on.
struct TConsole {
    std::vector<std::wstring> Pieces;
    // The sink keeps a pointer to this console, so the console must outlive the buffer, which can
    // still call the sink while it is destroyed.
    TWideTextBuf::TSink Sink() {
        return [this](std::wstring_view piece) {
            Pieces.emplace_back(piece);
            return true;
        };
    }
    std::wstring Shown() const {
        std::wstring all;
        for (const std::wstring& piece : Pieces)
            all += piece;
        return all;
    }
};

TEST(WideTextBufTest, HandsOnWholeCharactersWhereverTheWritesSplitThem) {
    const std::string text = "Caf\xC3\xA9 \xCE\xA9mega \xF0\x9F\x98\x80!\n";
    const std::wstring expected = L"Caf\u00E9 \u03A9mega \U0001F600!\n";
    // Cuts fall inside each multi-byte character too: at split 4 the first write ends in \xC3, and
    // the é can only be shown once \xA9 follows.
    for (size_t split = 0; split <= text.size(); ++split) {
        SCOPED_TRACE("split at " + std::to_string(split));
        TConsole console;
        {
            TWideTextBuf buffer(console.Sink());
            std::ostream out(&buffer);
            out << text.substr(0, split) << text.substr(split);
            EXPECT_TRUE(out);
            // Nothing is held back but a character cut off.
            EXPECT_EQ(console.Shown(), expected);
        }
        for (const std::wstring& piece : console.Pieces) {
            ASSERT_FALSE(piece.empty());
            // Where wchar_t has 16 bits, U+1F600 is the pair D83D DE00, and a piece ending in D83D
            // would hand on half a character.
            EXPECT_FALSE(piece.back() >= kFirstHighSurrogate && piece.back() < kFirstLowSurrogate);
            EXPECT_EQ(WideToUtf8(piece).find("\xEF\xBF\xBD"), std::string::npos);
        }
    }
    TConsole byteByByte;
    {
        TWideTextBuf buffer(byteByByte.Sink());
        std::ostream out(&buffer);
        for (const char c : text)
            out.put(c);
    }
    EXPECT_EQ(byteByByte.Shown(), expected);
}

TEST(WideTextBufTest, WhatIsNoCharacterShowsAsReplacement) {
    TConsole console;
    {
        TWideTextBuf buffer(console.Sink());
        std::ostream out(&buffer);
        // The literal is in two parts because "\xFFb" would be read as a single hex escape. \xFF
        // is replaced at once, while \xC3 may still be completed and is held back.
        out << "a\xFF"
               "b\xC3";
        EXPECT_EQ(console.Shown(), L"a\uFFFDb");
    }
    // The character never completed is handed on when the buffer goes.
    EXPECT_EQ(console.Shown(), L"a\uFFFDb\uFFFD");
}

TEST(WideTextBufTest, AFailedWriteFailsTheStream) {
    // The sink's false has to reach the stream as badbit; failbit alone would not satisfy bad().
    TWideTextBuf buffer([](std::wstring_view) { return false; });
    std::ostream out(&buffer);
    out << "lost" << std::flush;
    EXPECT_TRUE(out.bad());
}

}  // namespace
