#pragma once

#include <array>
#include <cstdint>

// What each byte 0x80..0xFF of a single-byte Windows code page stands for,
// as Windows' own conversion (MultiByteToWideChar) has it: an undefined byte
// of 0x80..0x9F stands for the C1 control of the same number, one above
// those for a character of the private use area, so that every byte
// converts and comes back. Bytes below 0x80 are ASCII in all of them.
using TUpperHalf = std::array<uint16_t, 128>;

struct TSingleByteTable {
    unsigned Number;
    const TUpperHalf* UpperHalf;  // nullptr: Latin-1, each byte the character of its number
};

extern const TSingleByteTable kSingleByteTables[11];
