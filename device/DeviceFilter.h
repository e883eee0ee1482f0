#pragma once

#include <string>

#include "text/CodePage.h"

// Which HID devices the device list shows: the maker's Wi-Fi modules. Each
// test looks at the device string converted to the code page (a character
// it has no bytes for counts as '?') with the ASCII letters a..z upper-cased
// and nothing else changed.

// The manufacturer string contains "HELMARK".
bool PassesVendorTest(const std::wstring& vendorName, const TCodePage& codePage);

// The product string contains both "ZORVAN" and "WIFI".
bool PassesProductTest(const std::wstring& productName, const TCodePage& codePage);

class TJvHidDevice;

// Whether what is known of the device's strings leaves room for a module:
// each as read from the device or, where that failed, as the system lists
// it. A string known neither way says nothing.
bool CouldBeModule(TJvHidDevice& device, const TCodePage& codePage);
