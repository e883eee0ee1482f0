#pragma once

#include <string>

#include "text/CodePage.h"

// The code page this computer keeps single-byte text in, as Windows chooses
// it, and the conversions only the system offers.

// The code page of a Windows number: the single-byte ones always, the
// double-byte ones (932, 936, 949, 950) where the system converts them;
// nullptr for any other. The object lives as long as the program.
const TCodePage* FindCodePage(unsigned number);

// The system's ANSI code page and what chose it, for a person.
struct TCodePageChoice {
    const TCodePage* CodePage = nullptr;  // never nullptr
    // "the system locale cs-CZ", "LANG=cs_CZ.UTF-8", "no locale set"; with
    // a note when the locale's own code page cannot be converted here and
    // 1252 stands in for it.
    std::string Reason;
};

// On Windows the system locale's ANSI code page (asked of the locale: a
// process whose manifest makes it UTF-8 gets 65001 from GetACP). Elsewhere
// the one Windows gives the language of the first of LC_ALL, LC_CTYPE and
// LANG that is set (CodePageOfLocale), 1252 when none is.
TCodePageChoice SystemCodePage();
