#pragma once

#include <string>

// Shared by the targets that read the tool's input files.

// Ends the run as a finding when property does not hold.
inline void Require(bool property) {
    if (!property)
        __builtin_trap();
}

// No control character that would act on the terminal.
inline bool TerminalSafe(const std::string& message) {
    for (const char c : message)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}
