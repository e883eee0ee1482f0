#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A module keeps names and pass phrases as the bytes of a Windows code page:
// the one of the computer that wrote them. The programs speak UTF-8 inside;
// a TCodePage converts between the two. Stateless after construction, so one
// instance serves every thread.

// Files that name no code page were written as Latin-1.
constexpr unsigned kLatin1CodePage = 28591;
// Where a locale names no other.
constexpr unsigned kWesternEuropeanCodePage = 1252;
// The double-byte code pages, which only the system converts.
constexpr unsigned kDoubleByteCodePages[] = {932, 936, 949, 950};

// Why text cannot be given to a module in a code page.
struct TUnstorableText {
    // Where the first byte that is not UTF-8 stands; nothing when it is UTF-8.
    std::optional<size_t> NotUtf8At;
    // The characters (each as UTF-8) the code page has no bytes for, each
    // once, in the order they first appear.
    std::vector<std::string> Characters;
};

class TCodePage {
public:
    virtual ~TCodePage() = default;
    TCodePage(const TCodePage&) = delete;
    TCodePage& operator=(const TCodePage&) = delete;

    // Windows' number: 1250, 1252, 932, 28591...
    unsigned Number() const { return m_number; }
    // "code page 1250 (Central European)", for messages.
    std::string Title() const;
    // One byte is one character, and every byte value is one.
    bool SingleByte() const { return m_singleByte; }

    // The character bytes (one or two of them) stand for; nothing when they
    // are not exactly one character.
    virtual std::optional<uint32_t> CharacterOf(std::string_view bytes) const = 0;
    // Appends codePoint's bytes to out; false, with out unchanged, when the
    // code page has none for it.
    virtual bool AppendCharacter(uint32_t codePoint, std::string& out) const = 0;

    // The bytes as UTF-8. In a single-byte code page every byte is a
    // character, undefined ones included (as Windows maps them), so FromUtf8
    // gives back the same bytes; in a double-byte one a byte that starts no
    // character becomes U+FFFD, which no code page stores.
    std::string ToUtf8(std::string_view bytes) const;
    // utf8 as the code page's bytes. False, with bytes not meaningful and
    // why (when given) filled, when utf8 is not UTF-8 or holds a character
    // the code page has no bytes for.
    bool FromUtf8(std::string_view utf8, std::string& bytes, TUnstorableText* why = nullptr) const;

protected:
    TCodePage(unsigned number, bool singleByte) : m_number(number), m_singleByte(singleByte) {}

private:
    unsigned m_number;
    bool m_singleByte;
};

// The single-byte code pages: 874, 1250 to 1258 and 28591 (Latin-1), each
// as Windows converts it; nullptr for any other number.
const TCodePage* SingleByteCodePage(unsigned number);

// What Windows calls the script of a code page: "Central European" for
// 1250, "Japanese" for 932; empty for a number it is not known by.
std::string_view CodePageName(unsigned number);

// The code page numbers the programs know, single-byte ones first.
std::vector<unsigned> KnownCodePages();

// The ANSI code page Windows gives a locale's language. locale is a POSIX
// locale name ("cs_CZ.UTF-8", "sr_RS@latin", "zh_TW", "C"); a language that
// names none (English, the Western European ones, "C", "POSIX", "") gives
// 1252.
unsigned CodePageOfLocale(std::string_view locale);
