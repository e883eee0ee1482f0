#pragma once

// The files in gadget_firmware's state folder, through which the kernel tests
// read its counters and steer it.
//
// status, replaced whole after every report the firmware reads:
//   accepted <wire reports taken>
//   rejected <wire reports refused: not 64 bytes, or a count above 63>
//   answered <replies sent>
//   image <the 76-byte read image it holds, in hex>
// log, one line appended per event, the wire's own time line:
//   <microseconds since the Unix epoch> <what happened>
//   where what happened is "received <bytes> bytes, count <n>", "rejected
//   <bytes> bytes", "answering <load|save|code XX>", "sent reply report <k>
//   of <n>", "reply dropped: <reason>" or "silent" / "unplugging". Payload
//   bytes are never logged.
// stored, one line appended per save the firmware stored, before it replies:
//   <the 76-byte read image it then holds, in hex>
//   so a test can check a program's claim of a save against what the module
//   really stored, however programs took turns.
// mode, read at every complete request: answer (also when the file is
// missing), silent (no reply), or unplug (the gadget leaves the bus instead
// of replying).

inline constexpr char kFirmwareStatusFile[] = "status";
inline constexpr char kFirmwareModeFile[] = "mode";
inline constexpr char kFirmwareLogFile[] = "log";
inline constexpr char kFirmwareStoredFile[] = "stored";

inline constexpr char kStatusAccepted[] = "accepted";
inline constexpr char kStatusRejected[] = "rejected";
inline constexpr char kStatusAnswered[] = "answered";
inline constexpr char kStatusImage[] = "image";

inline constexpr char kModeAnswer[] = "answer";
inline constexpr char kModeSilent[] = "silent";
inline constexpr char kModeUnplug[] = "unplug";
