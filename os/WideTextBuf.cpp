/*
 * Collects written bytes in m_held and has Pass turn them into wide text for the sink after each
 * write, with the destructor sending on the rest.
 */
#include "os/WideTextBuf.h"

#include <utility>

#include "text/Unicode.h"

TWideTextBuf::TWideTextBuf(TSink sink) : m_sink(std::move(sink)) {}

TWideTextBuf::~TWideTextBuf() {
    // Nobody is left to hear of a failure.
    Pass(true);
}

int TWideTextBuf::overflow(int c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    m_held.push_back(traits_type::to_char_type(c));
    return Pass(false) ? c : traits_type::eof();
}

std::streamsize TWideTextBuf::xsputn(const char* text, std::streamsize count) {
    m_held.append(text, static_cast<size_t>(count));
    return Pass(false) ? count : 0;
}

bool TWideTextBuf::Pass(bool all) {
    const size_t whole = all ? m_held.size() : WholeUtf8Length(m_held);
    if (whole == 0)
        return true;
    const std::wstring text = Utf8ToWide(std::string_view(m_held).substr(0, whole));
    // Erased before the sink runs, so text the sink fails on is dropped and not sent again with
    // the next write.
    m_held.erase(0, whole);
    return m_sink(text);
}
