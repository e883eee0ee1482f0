#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The check that no output carries a pass phrase. A target plants kMarker as
// the pass phrase, runs, then plants kOtherMarker in its place and runs
// again, everything else equal. A run of kMarkerRun bytes of kMarker that
// shows more often after the first run than after the second came from the
// pass phrase; one in both came from the input around it (a member name the
// fuzzer spelt so), which messages may quote. A run counts as text and as the
// hex pairs a trace shows ("5A 71 37 4B").

// Letters and digits only, the same kinds at the same places, so both take
// the same way through every check; no run of kMarkerRun bytes in common.
constexpr std::string_view kMarker = "Zq7Kx9Wm3Vb8Ty2Hn5Rj";
constexpr std::string_view kOtherMarker = "Pd4Lc6Gs1Fw0Ne3Ua7Yk";
constexpr size_t kMarkerRun = 4;

inline std::string HexPairs(std::string_view bytes) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        if (!hex.empty())
            hex += ' ';
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return hex;
}

inline size_t Occurrences(std::string_view text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Stops the fuzzer when withMarker (the output of the run with kMarker) shows
// a run of kMarker that withOtherMarker does not.
inline void RequireNoPassphrase(std::string_view withMarker, std::string_view withOtherMarker) {
    for (size_t start = 0; start + kMarkerRun <= kMarker.size(); ++start) {
        const std::string_view run = kMarker.substr(start, kMarkerRun);
        const std::string hex = HexPairs(run);
        if (Occurrences(withMarker, run) > Occurrences(withOtherMarker, run) ||
            Occurrences(withMarker, hex) > Occurrences(withOtherMarker, hex))
            __builtin_trap();
    }
}
