#pragma once

#include <string_view>

// Whether a reply can be taken before the reply wait is over.
//
// The fixed wait takes the first valid frame, by starting offset, among all
// the bytes collected by its end. Bytes collected so far are a prefix of
// those, so a valid frame found now is the one the full wait finds unless
// bytes still to come complete a candidate that starts before it: a long
// frame whose declared span holds the short valid one, say. True when
// received holds a valid frame and every "*a" before it is either complete
// (and so invalid for good) or declares a size ValidateFrame can never
// accept; then FindFrame answers the same for received and for received
// followed by any bytes, the packet error of an 8-byte frame included.
// Linear in the size of received.
bool IsFrameSearchSettled(std::string_view received);
