#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A program file's version: four 16-bit numbers packed two to a 32-bit word.
struct TFileVersion {
    std::uint32_t VersionMS = 0;  // the first number in the high half, the second in the low
    std::uint32_t VersionLS = 0;  // the third number in the high half, the fourth in the low
};

// "a.b.c.d": the high and low halves of VersionMS, then of VersionLS, as unsigned decimals
// without leading zeros.
std::string FormatFileVersion(const TFileVersion& version);

// The version the build gave this program (a part it left out reads 0), or none when it gave none.
std::optional<TFileVersion> ProgramFileVersion();
