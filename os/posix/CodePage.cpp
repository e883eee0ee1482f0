/*
 * Finds the user's code page from the locale environment and converts single characters of
 * double-byte code pages through iconv. SystemDoubleByteCodePage builds a table of the pages iconv
 * can open on its first call and hands out pointers into it. Each page then converts between its
 * own bytes and a code point by way of four UTF-32 bytes, opening a fresh TConversion for each
 * call.
 */
#include "os/SystemCodePage.h"

#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>

namespace {

// Which locale category decides, as POSIX orders them.
constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
// Naming the byte order keeps iconv from putting a byte order mark in front, which would add four
// bytes to the output.
constexpr char kCodePoints[] = "UTF-32LE";
constexpr size_t kCodePointBytes = 4;
constexpr int kBitsPerByte = 8;
constexpr uint32_t kByteMask = 0xFF;
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

// One iconv conversion, closed when it goes.
class TConversion {
public:
    TConversion(const std::string& to, const std::string& from)
        : m_handle(iconv_open(to.c_str(), from.c_str())) {}
    ~TConversion() {
        if (m_handle != kNoConversion)
            iconv_close(m_handle);
    }
    TConversion(const TConversion&) = delete;
    TConversion& operator=(const TConversion&) = delete;

    bool Opened() const { return m_handle != kNoConversion; }

    // All of in, converted exactly; false when any of it has no exact form
    // (iconv then stops, or counts an irreversible conversion).
    bool Convert(std::string_view in, std::string& out) {
        if (!Opened())
            return false;
        // Room for two code points: bytes that decode to two give a size of 8, which CharacterOf
        // turns down, and longer output makes iconv fail with E2BIG.
        char buffer[2 * kCodePointBytes];
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(m_handle, &inPtr, &inLeft, &outPtr, &outLeft);
        if (result != 0 || inLeft != 0)
            return false;
        out.assign(buffer, static_cast<size_t>(outPtr - buffer));
        return true;
    }

private:
    iconv_t m_handle;
};

// A double-byte code page through iconv. Each call opens its own
// conversion, as an iconv handle keeps state and the tool converts on
// several threads.
class TIconvCodePage final : public TCodePage {
public:
    explicit TIconvCodePage(unsigned number)
        : TCodePage(number, false), m_name("CP" + std::to_string(number)) {}

    bool Available() const { return TConversion(kCodePoints, m_name).Opened(); }

    std::optional<uint32_t> CharacterOf(std::string_view bytes) const override {
        std::string out;
        if (!TConversion(kCodePoints, m_name).Convert(bytes, out) || out.size() != kCodePointBytes)
            return std::nullopt;
        uint32_t codePoint = 0;
        // Goes from the last byte to the first, as the lowest comes first: 42 30 00 00 gives
        // 0x3042.
        for (size_t i = kCodePointBytes; i-- > 0;)
            codePoint = (codePoint << kBitsPerByte) | static_cast<uint8_t>(out[i]);
        return codePoint;
    }

    bool AppendCharacter(uint32_t codePoint, std::string& out) const override {
        std::string in;
        for (size_t i = 0; i < kCodePointBytes; ++i)
            in.push_back(static_cast<char>((codePoint >> (kBitsPerByte * i)) & kByteMask));
        std::string bytes;
        // out is touched only after a full conversion, so a failure leaves it as it was.
        if (!TConversion(m_name, kCodePoints).Convert(in, bytes) || bytes.empty())
            return false;
        out += bytes;
        return true;
    }

private:
    std::string m_name;
};

}  // namespace

TSystemLocale SystemLocale() {
    for (const char* variable : kLocaleVariables) {
        const char* value = std::getenv(variable);
        // A variable set to an empty string counts as unset, so an empty LC_ALL falls through to
        // LC_CTYPE.
        if (value != nullptr && *value != '\0')
            return {CodePageOfLocale(value), std::string(variable) + "=" + value};
    }
    return {kWesternEuropeanCodePage, "no locale set"};
}

const TCodePage* SystemDoubleByteCodePage(unsigned number) {
    // Built once, and the language makes threads that arrive together wait for it. The map does
    // not change afterwards, so the returned pointers stay valid until the statics go at exit.
    static const std::map<unsigned, std::unique_ptr<TIconvCodePage>> pages = [] {
        std::map<unsigned, std::unique_ptr<TIconvCodePage>> available;
        for (const unsigned page : kDoubleByteCodePages) {
            auto codePage = std::make_unique<TIconvCodePage>(page);
            if (codePage->Available())
                available.emplace(page, std::move(codePage));
        }
        return available;
    }();
    const auto found = pages.find(number);
    return found == pages.end() ? nullptr : found->second.get();
}
