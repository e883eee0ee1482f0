#pragma once

#include <array>
#include <cstdint>
#include <string>

// Text shaping and the typed forms of addresses. Every text is a byte string:
// one character is one byte, and every width, length and position counts bytes.
// The functions keep no state, never throw for bad input and may be called from
// any thread; each reports failure through its result.

// IPv4 address or net mask, leftmost number of the dotted form first.
using TIpOctets = std::array<uint8_t, 4>;
// Hardware address in text order.
using TMacOctets = std::array<uint8_t, 6>;

// Right-aligns text in a field of width characters: shorter text gets fill
// characters in front; longer text keeps its last width characters when cut is
// set. A width of 0 or less gives the empty text with cut, else text unchanged.
std::string PadLeft(const std::string& text, char fill, int32_t width, bool cut);

// Left-aligns text in a field of width characters: shorter text gets fill
// characters behind; longer text keeps its first width characters when cut is
// set. A width of 0 or less gives the empty text with cut, else text unchanged.
std::string PadRight(const std::string& text, char fill, int32_t width, bool cut);

// Splits text at the first occurrence of separator; the separator goes to
// neither part. When it is not found (an empty separator never is), left is
// the whole text and right is empty. Returns false only for an empty text,
// with both parts empty. left and right may be the caller's text variable
// itself: the split works on the value text had at the call.
bool SplitAt(std::string text, std::string& left, std::string& right, const std::string& separator);

// Decodes digit pairs (either case), each pair but the last followed by
// exactly separator; with an empty separator the pairs are adjacent. An empty
// text decodes to no bytes. Returns false on a length that cannot hold whole
// pairs and separators, a non-digit or a wrong separator; bytes is then not
// meaningful.
bool HexToBytes(const std::string& text, std::string& bytes, const std::string& separator);

// Reads text as a signed 32-bit integer: leading spaces (not tabs), at most
// one sign, then either decimal digits or one of the prefixes "$", "x", "X",
// "0x", "0X" and at most eight significant hex digits taken as a two's-
// complement bit pattern ("$FFFFFFFF" is -1). Nothing may follow the digits.
// "-" negates in 32-bit two's complement. On false value is not written.
bool StrToInt32(const std::string& text, int32_t& value);

// As StrToInt32, then the number must lie in 0..255. On false value is not
// written.
bool StrToByte(const std::string& text, uint8_t& value);

// Reads four dot-separated StrToByte numbers. On false all four octets are 0.
bool TextToIp(TIpOctets& octets, const std::string& text);

// Dotted decimal without leading zeros, e.g. "192.168.1.10".
std::string IpToText(const TIpOctets& octets);

// Decodes text with HexToBytes under separator; only exactly six bytes are
// accepted. On false the octets are left as they were.
bool TextToMac(TMacOctets& octets, const std::string& text, const std::string& separator);

// Two upper-case hex digits per octet joined by separator, e.g.
// "00-1A-2B-3C-4D-5E".
std::string MacToText(const TMacOctets& octets, const std::string& separator);

// The separator of the MAC text form the program shows and reads.
inline constexpr char kMacSeparator[] = "-";
