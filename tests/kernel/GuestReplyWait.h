#pragma once

// The reply wait of the rig's own exchanges and of the window's in the
// guest, in tests whose subject is not the program's 200 ms: the emulated
// guest runs the firmware and the host's load shares its processor, so a
// reply can take longer than a module's. Measured:
// on a busy host the firmware answered at +196 ms and sent its second report
// at +258 ms; wine's HID stack hands over a session's first reports 0.6-0.7 s
// after they were sent. The exchange still takes the reply as soon as it is
// settled, which is the reply the full wait would take.
constexpr int kGuestReplyWaitMs = 5000;
