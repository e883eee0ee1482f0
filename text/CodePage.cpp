/*
 * Translates between the bytes of a Windows code page and UTF-8, and picks a code page for a
 * locale name. TCodePage runs the string conversions, while CharacterOf and AppendCharacter,
 * supplied by the derived class, handle one character at a time. The single-byte pages are built
 * once from static tables and handed out as pointers. Text that has no bytes in a page is reported
 * to the caller instead of being replaced.
 */
#include "text/CodePage.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <iterator>

#include "text/SingleByteTables.h"
#include "text/Unicode.h"

namespace {

constexpr uint32_t kLastAscii = 0x7F;
constexpr uint32_t kLastLatin1 = 0xFF;
constexpr uint8_t kFirstUpperByte = 0x80;
constexpr uint32_t kReplacementCharacter = 0xFFFD;
// ToUtf8 tries this many bytes at most for one character, which leaves room for double-byte pages.
constexpr size_t kLongestCharacter = 2;

class TSingleByteCodePage final : public TCodePage {
public:
    explicit TSingleByteCodePage(const TSingleByteTable& table)
        : TCodePage(table.Number, true), m_upperHalf(table.UpperHalf) {}

    std::optional<uint32_t> CharacterOf(std::string_view bytes) const override {
        if (bytes.size() != 1)
            return std::nullopt;
        const auto byte = static_cast<uint8_t>(bytes.front());
        // Without an upper table each byte is its own code point, as in Latin-1.
        if (byte < kFirstUpperByte || m_upperHalf == nullptr)
            return byte;
        return (*m_upperHalf)[byte - kFirstUpperByte];
    }

    bool AppendCharacter(uint32_t codePoint, std::string& out) const override {
        if (codePoint <= kLastAscii || (m_upperHalf == nullptr && codePoint <= kLastLatin1)) {
            out.push_back(static_cast<char>(codePoint));
            return true;
        }
        if (m_upperHalf == nullptr)
            return false;
        const auto found = std::find(m_upperHalf->begin(), m_upperHalf->end(), codePoint);
        if (found == m_upperHalf->end())
            return false;
        // The index in the upper half gives the byte: in 1250, U+010D stands at index 0x68, and
        // 0x80 + 0x68 is 0xE8.
        out.push_back(static_cast<char>(kFirstUpperByte + (found - m_upperHalf->begin())));
        return true;
    }

private:
    // Not owned, so the table must outlive the page. Null means that bytes 0x80 to 0xFF are their
    // own code points.
    const TUpperHalf* m_upperHalf;
};

// A deque, since a code page is neither copied nor moved.
const std::deque<TSingleByteCodePage>& SingleByteCodePages() {
    // Built on first use and not changed afterwards, so the pointers SingleByteCodePage returns
    // stay valid until the program ends.
    static const std::deque<TSingleByteCodePage> pages = [] {
        std::deque<TSingleByteCodePage> all;
        for (const TSingleByteTable& table : kSingleByteTables)
            all.emplace_back(table);
        return all;
    }();
    return pages;
}

struct TCodePageName {
    unsigned Number;
    std::string_view Name;
};
// This order is also the order of KnownCodePages. A page may be named here without having a
// single-byte table.
constexpr TCodePageName kCodePageNames[] = {
    {874, "Thai"},
    {1250, "Central European"},
    {1251, "Cyrillic"},
    {1252, "Western European"},
    {1253, "Greek"},
    {1254, "Turkish"},
    {1255, "Hebrew"},
    {1256, "Arabic"},
    {1257, "Baltic"},
    {1258, "Vietnamese"},
    {28591, "Latin-1"},
    {932, "Japanese"},
    {936, "Simplified Chinese"},
    {949, "Korean"},
    {950, "Traditional Chinese"},
};

// The languages (ISO 639 codes, as POSIX locales name them) whose Windows
// ANSI code page is not 1252.
struct TLanguageCodePage {
    std::string_view Language;
    unsigned CodePage;
};
constexpr TLanguageCodePage kLanguageCodePages[] = {
    {"cs", 1250}, {"sk", 1250}, {"pl", 1250},  {"hu", 1250}, {"sl", 1250}, {"hr", 1250},
    {"ro", 1250}, {"sq", 1250}, {"bs", 1250},  {"tk", 1250}, {"ru", 1251}, {"uk", 1251},
    {"be", 1251}, {"bg", 1251}, {"mk", 1251},  {"sr", 1251}, {"kk", 1251}, {"ky", 1251},
    {"tt", 1251}, {"mn", 1251}, {"ba", 1251},  {"tg", 1251}, {"el", 1253}, {"tr", 1254},
    {"az", 1254}, {"uz", 1254}, {"he", 1255},  {"iw", 1255}, {"ar", 1256}, {"fa", 1256},
    {"ur", 1256}, {"ug", 1256}, {"ckb", 1256}, {"lt", 1257}, {"lv", 1257}, {"et", 1257},
    {"vi", 1258}, {"th", 874},  {"ja", 932},   {"ko", 949},
};

// Languages written in two scripts, whose locale's modifier picks the other.
struct TScriptChoice {
    std::string_view Language;
    std::string_view Modifier;
    unsigned CodePage;
};
// Searched before kLanguageCodePages, which would otherwise answer for the language alone: "sr"
// gives 1251, but with "latin" 1250.
constexpr TScriptChoice kScriptChoices[] = {
    {"sr", "latin", 1250},
    {"bs", "cyrillic", 1251},
    {"az", "cyrillic", 1251},
    {"uz", "cyrillic", 1251},
};

// Chinese: traditional characters where the territory writes them.
constexpr std::string_view kTraditionalChineseTerritories[] = {"TW", "HK", "MO"};
constexpr unsigned kSimplifiedChineseCodePage = 936;
constexpr unsigned kTraditionalChineseCodePage = 950;

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    // tolower is undefined for negative values other than EOF, so the characters go in as unsigned
    // char.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

}  // namespace

std::string TCodePage::Title() const {
    const std::string_view name = CodePageName(m_number);
    return "code page " + std::to_string(m_number) +
           (name.empty() ? std::string() : " (" + std::string(name) + ")");
}

std::string TCodePage::ToUtf8(std::string_view bytes) const {
    std::string utf8;
    utf8.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        // Lengths are tried from the shortest up, and the first one that survives the round trip
        // wins.
        size_t length = 1;
        std::optional<uint32_t> character;
        // A character counts only if it comes back as the same bytes, so
        // nothing shown can be saved as other bytes than the module holds.
        for (; length <= kLongestCharacter && pos + length <= bytes.size(); ++length) {
            character = CharacterOf(bytes.substr(pos, length));
            std::string back;
            if (character && AppendCharacter(*character, back) && back == bytes.substr(pos, length))
                break;
            // A character that failed the round trip must not be left over when the loop ends.
            character.reset();
        }
        // With no match a single byte becomes U+FFFD and the next byte gets its own try, so pos
        // moves on in every round.
        if (!character)
            length = 1;
        AppendUtf8(utf8, character.value_or(kReplacementCharacter));
        pos += length;
    }
    return utf8;
}

// bytes is cleared first, so utf8 must not be a view into it, and after a failure it holds only
// what could be converted. Malformed UTF-8 ends the conversion at once. why is added to but never
// cleared here, so each call needs a fresh one.
bool TCodePage::FromUtf8(std::string_view utf8, std::string& bytes, TUnstorableText* why) const {
    bytes.clear();
    bool storable = true;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        uint32_t codePoint = 0;
        if (!NextCodePoint(utf8, pos, codePoint)) {
            if (why != nullptr)
                why->NotUtf8At = start;
            return false;
        }
        if (AppendCharacter(codePoint, bytes))
            continue;
        storable = false;
        // Without why the first such character settles the result; with it the loop goes on to
        // list the others.
        if (why == nullptr)
            return false;
        // NextCodePoint has moved pos past the character, so start to pos covers exactly its
        // bytes.
        const std::string character(utf8.substr(start, pos - start));
        if (std::find(why->Characters.begin(), why->Characters.end(), character) ==
            why->Characters.end())
            why->Characters.push_back(character);
    }
    return storable;
}

const TCodePage* SingleByteCodePage(unsigned number) {
    for (const TSingleByteCodePage& page : SingleByteCodePages())
        if (page.Number() == number)
            return &page;
    return nullptr;
}

std::string_view CodePageName(unsigned number) {
    for (const TCodePageName& entry : kCodePageNames)
        if (entry.Number == number)
            return entry.Name;
    return {};
}

std::vector<unsigned> KnownCodePages() {
    std::vector<unsigned> numbers;
    for (const TCodePageName& entry : kCodePageNames)
        numbers.push_back(entry.Number);
    return numbers;
}

unsigned CodePageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const size_t at = locale.find('@');
    // The check for npos matters: npos + 1 wraps to 0, and the whole locale would be taken for its
    // modifier.
    const std::string modifier =
        at == std::string_view::npos ? std::string() : Lowered(locale.substr(at + 1));
    const std::string_view name = locale.substr(0, at);
    const size_t languageEnd = name.find_first_of("_.");
    const std::string language = Lowered(name.substr(0, languageEnd));
    std::string_view territory;
    // In "zh_TW.UTF-8" the language ends at 2 and the dot is at 5, so 5 - 2 - 1 = 2 characters are
    // taken, "TW". Without a dot the length comes out huge, and substr limits it to the end of the
    // name.
    if (languageEnd != std::string_view::npos && name[languageEnd] == '_')
        territory = name.substr(languageEnd + 1, name.find('.', languageEnd) - languageEnd - 1);

    if (language == "zh") {
        const bool traditional = std::find(std::begin(kTraditionalChineseTerritories),
                                           std::end(kTraditionalChineseTerritories),
                                           territory) != std::end(kTraditionalChineseTerritories);
        return traditional ? kTraditionalChineseCodePage : kSimplifiedChineseCodePage;
    }
    for (const TScriptChoice& choice : kScriptChoices)
        if (choice.Language == language && choice.Modifier == modifier)
            return choice.CodePage;
    for (const TLanguageCodePage& entry : kLanguageCodePages)
        if (entry.Language == language)
            return entry.CodePage;
    // Languages not listed end up here, as do "C", "POSIX" and an empty locale.
    return kWesternEuropeanCodePage;
}
