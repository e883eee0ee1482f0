#pragma once

#include <functional>
#include <streambuf>
#include <string>
#include <string_view>

// An output stream buffer that takes the tool's UTF-8 text and hands it on
// as wide text (UTF-16 where wchar_t is 16 bits), whole characters only, for
// a sink that speaks UTF-16: a Windows console, through WriteConsoleW. It
// holds nothing back but a character cut off between two writes, so text
// shows in the order the program wrote it, as on a line-buffered terminal.
// Bytes that are not UTF-8 reach the sink as U+FFFD.
class TWideTextBuf : public std::streambuf {
public:
    // Writes all of text; false when it could not.
    using TSink = std::function<bool(std::wstring_view text)>;

    explicit TWideTextBuf(TSink sink);
    // Hands on a character still cut off, as U+FFFD.
    ~TWideTextBuf() override;

    TWideTextBuf(const TWideTextBuf&) = delete;
    TWideTextBuf& operator=(const TWideTextBuf&) = delete;

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    // Hands on the whole characters held (everything when all); false when
    // the sink failed.
    bool Pass(bool all);

    TSink m_sink;
    std::string m_held;
};
