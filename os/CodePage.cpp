/*
 * Looks up a code page by number, single-byte before double-byte, and picks the system locale's.
 */
#include "os/CodePage.h"

#include "os/SystemCodePage.h"

const TCodePage* FindCodePage(unsigned number) {
    if (const TCodePage* page = SingleByteCodePage(number))
        return page;
    return SystemDoubleByteCodePage(number);
}

TCodePageChoice SystemCodePage() {
    const TSystemLocale locale = SystemLocale();
    if (const TCodePage* page = FindCodePage(locale.CodePage))
        return {page, locale.Reason};
    // Keeps CodePage non-null: a locale with 932 and no converter gets the Western European page
    // and a reason naming 932.
    return {SingleByteCodePage(kWesternEuropeanCodePage), locale.Reason + ", whose code page " +
                                                              std::to_string(locale.CodePage) +
                                                              " this system cannot convert"};
}
