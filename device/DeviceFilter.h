#pragma once

#include <string>

// Which HID devices the device list shows: the maker's Wi-Fi modules. Each
// test looks at the device string as single-byte text (Latin-1; characters
// beyond it count as '?') with the ASCII letters a..z upper-cased and nothing
// else changed.

// The manufacturer string contains "HELMARK".
bool PassesVendorTest(const std::wstring& vendorName);

// The product string contains both "ZORVAN" and "WIFI".
bool PassesProductTest(const std::wstring& productName);

class TJvHidDevice;

// Whether what is known of the device's strings leaves room for a module:
// each as read from the device or, where that failed, as the system lists
// it. A string known neither way says nothing.
bool CouldBeModule(TJvHidDevice& device);
