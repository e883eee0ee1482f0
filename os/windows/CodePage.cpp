/*
 * Reads the system locale's ANSI code page and converts single characters of double-byte code
 * pages through the Windows API. Both directions pass through UTF-8, so the shared Unicode helpers
 * deal with characters that take two wide units. SystemLocale falls back to the Western European
 * page when a step fails, and its reason text says which one.
 */
#include "os/SystemCodePage.h"

#include <windows.h>

#include <map>
#include <memory>

#include "text/Unicode.h"

namespace {

constexpr int kLongestCharacter = 4;

// A double-byte code page through Windows' own conversion, exact only:
// no default character, no best fit.
class TWindowsCodePage final : public TCodePage {
public:
    explicit TWindowsCodePage(unsigned number) : TCodePage(number, false) {}

    std::optional<uint32_t> CharacterOf(std::string_view bytes) const override {
        // Two units are the most one character takes; longer output does not fit, and the call
        // then returns 0.
        wchar_t wide[2];
        const int length = MultiByteToWideChar(Number(), MB_ERR_INVALID_CHARS, bytes.data(),
                                               static_cast<int>(bytes.size()), wide, 2);
        if (length <= 0)
            return std::nullopt;
        // One character, as one unit or a surrogate pair.
        const std::string utf8 = WideToUtf8(std::wstring_view(wide, static_cast<size_t>(length)));
        size_t pos = 0;
        uint32_t codePoint = 0;
        // Two units may also be two separate characters: pos then stops short of the end, and the
        // bytes are refused.
        if (!NextCodePoint(utf8, pos, codePoint) || pos != utf8.size())
            return std::nullopt;
        return codePoint;
    }

    bool AppendCharacter(uint32_t codePoint, std::string& out) const override {
        std::string utf8;
        AppendUtf8(utf8, codePoint);
        const std::wstring wide = Utf8ToWide(utf8);
        char bytes[kLongestCharacter];
        BOOL usedDefault = FALSE;
        const int length = WideCharToMultiByte(Number(), WC_NO_BEST_FIT_CHARS, wide.data(),
                                               static_cast<int>(wide.size()), bytes, sizeof bytes,
                                               nullptr, &usedDefault);
        // A character the page lacks can still give a positive length, with the default character
        // in its place; only usedDefault tells the two apart.
        if (length <= 0 || usedDefault)
            return false;
        out.append(bytes, static_cast<size_t>(length));
        return true;
    }
};

}  // namespace

TSystemLocale SystemLocale() {
    // GetLocaleInfoEx takes LOCALE_NAME_SYSTEM_DEFAULT on Windows but not
    // under wine: ask for the name first.
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    if (GetSystemDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0)
        return {kWesternEuropeanCodePage, "the system locale, which could not be read"};
    const std::string reason = "the system locale " + WideToUtf8(name);
    DWORD number = 0;
    // LOCALE_RETURN_NUMBER stores a DWORD in the text buffer, whose size is counted in wchar_t: 4
    // / 2 = 2.
    if (GetLocaleInfoEx(name, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                        reinterpret_cast<LPWSTR>(&number), sizeof number / sizeof(wchar_t)) == 0)
        return {kWesternEuropeanCodePage, reason + ", whose code page could not be read"};
    // Locales written only in Unicode have no ANSI code page.
    if (number == CP_ACP)
        return {kWesternEuropeanCodePage, reason + ", which has no ANSI code page"};
    return {static_cast<unsigned>(number), reason};
}

const TCodePage* SystemDoubleByteCodePage(unsigned number) {
    // Built on the first call from the pages this system has installed. The map does not change
    // afterwards, so the returned pointers last until the statics go at exit.
    static const std::map<unsigned, std::unique_ptr<TWindowsCodePage>> pages = [] {
        std::map<unsigned, std::unique_ptr<TWindowsCodePage>> available;
        for (const unsigned page : kDoubleByteCodePages)
            if (IsValidCodePage(page))
                available.emplace(page, std::make_unique<TWindowsCodePage>(page));
        return available;
    }();
    const auto found = pages.find(number);
    return found == pages.end() ? nullptr : found->second.get();
}
