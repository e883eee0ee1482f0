#pragma once

#include <string>

#include "text/CodePage.h"

// What each system's own folder gives os/CodePage.cpp.

// The code page the system's locale names, and what named it.
struct TSystemLocale {
    unsigned CodePage = kWesternEuropeanCodePage;
    std::string Reason;
};
TSystemLocale SystemLocale();

// A double-byte code page the system converts (Windows' own conversion, or
// iconv), kept for the program's lifetime; nullptr when it does not.
const TCodePage* SystemDoubleByteCodePage(unsigned number);
