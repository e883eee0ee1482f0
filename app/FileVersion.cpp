/*
 * Turns a packed version into text and supplies the program's own, built from the ZORVAN_VERSION
 * macros when ZORVAN_VERSION_MAJOR is defined.
 */
#include "FileVersion.h"

namespace {

constexpr int kHalfBits = 16;
constexpr std::uint32_t kHalfMask = 0xFFFFu;

std::uint32_t HighHalf(std::uint32_t word) {
    return word >> kHalfBits;
}

std::uint32_t LowHalf(std::uint32_t word) {
    return word & kHalfMask;
}

}  // namespace

std::string FormatFileVersion(const TFileVersion& version) {
    return std::to_string(HighHalf(version.VersionMS)) + '.' +
           std::to_string(LowHalf(version.VersionMS)) + '.' +
           std::to_string(HighHalf(version.VersionLS)) + '.' +
           std::to_string(LowHalf(version.VersionLS));
}

#ifdef ZORVAN_VERSION_MAJOR

namespace {

constexpr std::uint32_t kMajor = ZORVAN_VERSION_MAJOR;
constexpr std::uint32_t kMinor = ZORVAN_VERSION_MINOR;
constexpr std::uint32_t kPatch = ZORVAN_VERSION_PATCH;
constexpr std::uint32_t kTweak = ZORVAN_VERSION_TWEAK;
// Without this check a minor of 65536 would set the lowest bit of the major's half, and a major
// that large would lose its upper bits in the shift.
static_assert(kMajor <= kHalfMask && kMinor <= kHalfMask && kPatch <= kHalfMask &&
                  kTweak <= kHalfMask,
              "each part of the program's version must fit in 16 bits");

}  // namespace

std::optional<TFileVersion> ProgramFileVersion() {
    return TFileVersion{(kMajor << kHalfBits) | kMinor, (kPatch << kHalfBits) | kTweak};
}

#else

std::optional<TFileVersion> ProgramFileVersion() {
    return std::nullopt;
}

#endif
