/*
 * Checks how byte frames are built, validated, split and found in a stream of received bytes. The
 * first tests use tables of hex frames with expected results, and share the constants at the top,
 * so changing one of those affects several tests. The last two instead generate random buffers and
 * require FindFrame to agree with ReferenceFindFrame on the outcome and on the frame's fields.
 * Their generators rely on BuildFrame and FrameChecksum, so look at the golden tables first when
 * both kinds fail.
 */
#include "device/Frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/FindFrameReference.h"
#include "tests/support/HexBytes.h"
#include "text/Exception.h"

namespace {

// ParseFrame and FindFrame both raise with exactly this text; the tests compare the whole of
// what() with it.
constexpr char kMessage[] = "Incorrect PACKET (Velkor format 97)!";

// Frames used across the tables.
constexpr char kLoadRequest[] = "2A 61 00 05 31 00 D1 6D 0D";
// Length counts the bytes after itself: address, tag, code, data, checksum and terminator. Here
// that is 5 + 3 = 08, and the whole frame has Length + 4 = 12 bytes.
constexpr char kReplyAbc[] = "2A 61 00 08 31 00 D0 61 62 63 45 0D";  // Code D0, Data "abc"
constexpr char kReplyEmpty[] = "2A 61 00 05 31 00 00 3E 0D";         // Code 0, no data
// Length 4 has room for address, tag, checksum and terminator only. ValidateFrame accepts this
// frame, while ParseFrame and FindFrame raise on it.
constexpr char kCodeless[] = "2A 61 00 04 31 00 3F 0D";              // valid, no code byte

// Ties references to the fields so that one == compares whole frames; the frame passed in must
// outlive the tuple.
auto Fields(const TVelkorFormat97& f) {
    return std::tie(f.Prefix, f.FormatId, f.Length, f.Address, f.Tag, f.Code, f.Data, f.Checksum,
                    f.Terminator);
}

TEST(FrameChecksumTest, ComplementsTheEightBitSum) {
    struct Row {
        const char* name;
        std::string bytes;
        uint8_t checksum;
    };
    // For abc, 61 + 62 + 63 is 126 hex; the low byte 26 complemented gives D9. The 257 ones sum to
    // 101 hex, so only 01 is complemented, to FE.
    const Row rows[] = {
        {"empty", "", 0xFF},
        {"abc", "abc", 0xD9},
        {"sum wraps past 256", std::string(257, '\x01'), 0xFE},
        {"single FF", HexBytes("FF"), 0x00},
        {"zero bytes count", HexBytes("00 00 00"), 0xFF},
        {"body of the codeless frame", HexBytes("2A 61 00 04 31 00"), 0x3F},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FrameChecksum(row.bytes), row.checksum);
    }
}

TEST(BuildFrameTest, GoldenFrames) {
    struct Row {
        const char* name;
        uint8_t address;
        uint8_t tag;
        uint8_t code;
        std::string data;
        std::string frame;
    };
    // The last row shows that data is not escaped: a 2A 61 or a 0D inside it stays as it is, and
    // only Length, 5 + 5 = 0A, tells where the frame ends.
    const Row rows[] = {
        {"load request", 0x31, 0x00, 0xD1, "", HexBytes(kLoadRequest)},
        {"save code, no data", 0x31, 0x00, 0xD0, "", HexBytes("2A 61 00 05 31 00 D0 6E 0D")},
        {"data abc", 0x31, 0x00, 0xD0, "abc", HexBytes(kReplyAbc)},
        {"data holding a frame start and terminator", 0x05, 0x7F, 0x00, HexBytes("2A 61 00 0D FF"),
         HexBytes("2A 61 00 0A 05 7F 00 2A 61 00 0D FF 4F 0D")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BuildFrame(row.address, row.tag, row.code, row.data), row.frame);
    }
}

TEST(BuildFrameTest, LengthIsBigEndianAndFramesRoundTrip) {
    const std::string data(300, '\x2A');  // Length 305 = 0x0131
    const std::string frame = BuildFrame(0x31, 0x00, 0xD0, data);
    ASSERT_EQ(frame.size(), 309u);
    EXPECT_EQ(frame.substr(0, 4), HexBytes("2A 61 01 31"));
    EXPECT_EQ(ValidateFrame(frame), kFrameValid);
    const TVelkorFormat97 parsed = ParseFrame(frame);
    EXPECT_EQ(parsed.Length, 305);
    EXPECT_EQ(parsed.Data, data);
    EXPECT_EQ(parsed.Checksum, static_cast<uint8_t>(frame[307]));
    EXPECT_EQ(parsed.Terminator, 0x0D);
}

TEST(BuildFrameTest, RefusesDataBeyondSixteenBitLength) {
    // Length is the data size plus 5, so 65530 bytes reach 65535, the most two bytes can hold, and
    // the frame is 65535 + 4 = 65539 bytes long. One more data byte would need 65536.
    EXPECT_EQ(BuildFrame(0x31, 0x00, 0xD0, std::string(65530, 'x')).size(), 65539u);
    EXPECT_THROW(BuildFrame(0x31, 0x00, 0xD0, std::string(65531, 'x')), std::length_error);
}

TEST(ValidateFrameTest, ReportsFirstFailedTest) {
    struct Row {
        const char* name;
        const char* candidate;
        int result;
    };
    // The rows with two faults fix the order of the checks: size, prefix, format id, Length,
    // checksum, terminator. The Length rows carry a checksum recomputed for the altered bytes (06
    // for 05 turns 6D into 6C), so that nothing but Length can fail in them.
    const Row rows[] = {
        {"valid request", kLoadRequest, kFrameValid},
        {"valid with data", kReplyAbc, kFrameValid},
        {"eight bytes, Length 4", kCodeless, kFrameValid},
        {"empty", "", kFrameTooShort},
        {"seven bytes", "2A 61 00 03 31 CD 0D", kFrameTooShort},
        {"short beats bad prefix", "00 00 00", kFrameTooShort},
        {"bad prefix", "2B 61 00 05 31 00 D1 6D 0D", kFrameBadPrefix},
        {"bad prefix beats bad format id", "2B 62 00 05 31 00 D1 6D 0D", kFrameBadPrefix},
        {"bad format id", "2A 62 00 05 31 00 D1 6D 0D", kFrameBadFormatId},
        {"Length one too big", "2A 61 00 06 31 00 D1 6C 0D", kFrameBadLength},
        {"Length one too small", "2A 61 00 04 31 00 D1 6E 0D", kFrameBadLength},
        {"Length high byte counts", "2A 61 01 05 31 00 D1 6C 0D", kFrameBadLength},
        {"bad checksum", "2A 61 00 05 31 00 D1 6C 0D", kFrameBadChecksum},
        {"bad checksum beats bad terminator", "2A 61 00 05 31 00 D1 6C 0A", kFrameBadChecksum},
        {"bad terminator", "2A 61 00 05 31 00 D1 6D 0A", kFrameBadTerminator},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValidateFrame(HexBytes(row.candidate)), row.result);
    }
}

TEST(ParseFrameTest, SplitsFields) {
    const TVelkorFormat97 frame = ParseFrame(HexBytes("2A 61 00 08 31 07 D0 61 62 63 45 0D"));
    EXPECT_EQ(frame.Prefix, 0x2A);
    EXPECT_EQ(frame.FormatId, 0x61);
    EXPECT_EQ(frame.Length, 8);
    EXPECT_EQ(frame.Address, 0x31);
    EXPECT_EQ(frame.Tag, 0x07);
    EXPECT_EQ(frame.Code, 0xD0);
    EXPECT_EQ(frame.Data, "abc");
    EXPECT_EQ(frame.Checksum, 0x45);
    EXPECT_EQ(frame.Terminator, 0x0D);
}

TEST(ParseFrameTest, TakesChecksumAndTerminatorAsTheyAre) {
    // These bytes call for checksum 6D and terminator 0D. ParseFrame hands over 00 and 0A without
    // judging them, so a caller who wants them checked has to use ValidateFrame.
    const TVelkorFormat97 frame = ParseFrame(HexBytes("2A 61 00 05 31 00 D1 00 0A"));
    EXPECT_EQ(frame.Checksum, 0x00);
    EXPECT_EQ(frame.Terminator, 0x0A);
    EXPECT_TRUE(frame.Data.empty());
}

TEST(ParseFrameTest, RaisesOnFramesItCannotSplit) {
    struct Row {
        const char* name;
        const char* frame;
    };
    // ParseFrame needs a Length of at least 5 and Length + 4 bytes to split. The third row has
    // nine bytes but counts only 4; the fourth counts 6 and would need ten bytes.
    const Row rows[] = {
        {"eight-byte frame with Length 4", kCodeless},
        {"empty", ""},
        {"Length below 5", "2A 61 00 04 31 00 D1 6D 0D"},
        {"Length beyond the bytes", "2A 61 00 06 31 00 D1 6D 0D"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            ParseFrame(HexBytes(row.frame));
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), kMessage);
        }
    }
}

// Raises is kept apart from NotFound because FindFrame returns false when it finds no valid frame,
// but throws when the first valid one has no code byte.
enum class TExpect { NotFound, Found, Raises };

TEST(FindFrameTest, FirstValidFrameWins) {
    struct Row {
        const char* name;
        std::string received;
        TExpect expect;
        std::string frame;  // the frame's bytes when found
    };
    const std::string abc = HexBytes(kReplyAbc);
    const std::string empty = HexBytes(kReplyEmpty);
    const std::string badChecksumAbc = HexBytes("2A 61 00 08 31 00 D0 61 62 63 46 0D");
    // A failed candidate must not make the search skip the bytes its Length covers: the damaged
    // frame with Length 0E holds a whole valid frame, which has to be found. Likewise a Length of
    // FFFF that runs past the end rules out only its own start. With a codeless frame the order
    // decides: it raises when it comes first, and does not matter after a valid frame.
    const Row rows[] = {
        {"empty input", "", TExpect::NotFound, ""},
        {"noise only", HexBytes("00 2A 62 61 2A 0D"), TExpect::NotFound, ""},
        {"two bytes of noise, then a frame", HexBytes("00 FF") + abc, TExpect::Found, abc},
        {"reply with no data", empty, TExpect::Found, empty},
        {"wrong checksum, then a frame", badChecksumAbc + empty, TExpect::Found, empty},
        {"wrong terminator, then a frame", HexBytes("2A 61 00 05 31 00 00 3E 0A") + abc,
         TExpect::Found, abc},
        {"two frames back to back", abc + empty, TExpect::Found, abc},
        {"trailing bytes ignored", empty + HexBytes("2A 61 00"), TExpect::Found, empty},
        {"last two bytes missing", abc.substr(0, abc.size() - 2), TExpect::NotFound, ""},
        {"frame start and one length byte at the end", badChecksumAbc + HexBytes("00 2A 61 00"),
         TExpect::NotFound, ""},
        {"damaged frame holding a valid frame",
         HexBytes("2A 61 00 0E 31 00 00") + empty + HexBytes("00 0D"), TExpect::Found, empty},
        {"Length FFFF near the end, then a frame", HexBytes("2A 61 FF FF 31") + empty,
         TExpect::Found, empty},
        {"frame after damaged frame with Length FFFF", HexBytes("2A 61 FF FF") + abc,
         TExpect::Found, abc},
        {"eight-byte frame", HexBytes(kCodeless), TExpect::Raises, ""},
        {"eight-byte frame, then a frame", HexBytes(kCodeless) + abc, TExpect::Raises, ""},
        {"noise, eight-byte frame", HexBytes("2A 2A") + HexBytes(kCodeless), TExpect::Raises, ""},
        {"frame before an eight-byte frame", abc + HexBytes(kCodeless), TExpect::Found, abc},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TVelkorFormat97 frame;
        // Marks that FindFrame must leave alone when it finds nothing or raises; they are checked
        // after the switch.
        frame.Code = 0x99;
        frame.Data = "untouched";
        switch (row.expect) {
            case TExpect::Found:
                ASSERT_TRUE(FindFrame(row.received, frame));
                // The rebuilt frame gets a newly computed checksum and terminator, so the received
                // ones need the two separate checks that follow.
                EXPECT_EQ(BuildFrame(frame.Address, frame.Tag, frame.Code, frame.Data), row.frame);
                EXPECT_EQ(frame.Checksum, static_cast<uint8_t>(row.frame[row.frame.size() - 2]));
                EXPECT_EQ(frame.Terminator, 0x0D);
                // Goes straight to the next row, because the marks are gone once a frame has been
                // filled in; the other cases break to reach their check.
                continue;
            case TExpect::NotFound:
                EXPECT_FALSE(FindFrame(row.received, frame));
                break;
            case TExpect::Raises:
                try {
                    FindFrame(row.received, frame);
                    ADD_FAILURE() << "no exception";
                } catch (const Exception& e) {
                    EXPECT_STREQ(e.what(), kMessage);
                }
                break;
        }
        EXPECT_EQ(frame.Code, 0x99);
        EXPECT_EQ(frame.Data, "untouched");
    }
}

// GoogleTest creates a new fixture object for each test, so each one starts with the same seed and
// with zero counts.
class FindFrameAgreementTest : public ::testing::Test {
protected:
    // Counts outcomes so a generator that never reaches one of them shows up.
    void ExpectAgreement(const std::string& received) {
        const TOutcome expected = Search(ReferenceFindFrame, received);
        const TOutcome actual = Search(FindFrame, received);
        ASSERT_EQ(actual.found, expected.found) << ::testing::PrintToString(received);
        ASSERT_EQ(actual.raised, expected.raised) << ::testing::PrintToString(received);
        // Compared for failed searches too, so both functions must also leave the frame in the
        // same state then.
        ASSERT_EQ(Fields(actual.frame), Fields(expected.frame))
            << ::testing::PrintToString(received);
        ++(expected.raised ? m_raised : expected.found ? m_found : m_notFound);
    }

    uint8_t RandomByte() { return static_cast<uint8_t>(m_random()); }
    // The bound must not be 0; results run from 0 to bound - 1.
    size_t RandomBelow(size_t bound) { return m_random() % bound; }

    std::mt19937 m_random{97};
    int m_found = 0;
    int m_notFound = 0;
    int m_raised = 0;
};

// Mixtures of noise, valid, damaged, cut and codeless frames, with frame starts
// hidden in data.
TEST_F(FindFrameAgreementTest, AgreesWithReferenceOnMixedTraffic) {
    for (int buffer = 0; buffer < 20000; ++buffer) {
        std::string received;
        const size_t pieces = 1 + RandomBelow(8);
        for (size_t piece = 0; piece < pieces; ++piece) {
            std::string data;
            for (size_t i = RandomBelow(12); i > 0; --i) {
                data +=
                    RandomBelow(4) == 0 ? "*a" : std::string(1, static_cast<char>(RandomByte()));
            }
            std::string frame = BuildFrame(RandomByte(), RandomByte(), RandomByte(), data);
            switch (RandomBelow(7)) {
                case 0:
                    received += data;
                    break;
                case 1:
                    received += frame;
                    break;
                case 2:
                    frame[RandomBelow(frame.size())] = static_cast<char>(RandomByte());
                    received += frame;
                    break;
                case 3:
                    received += frame.substr(0, RandomBelow(frame.size()));
                    break;
                case 4:
                    // About one piece in 42 (1/7 times 1/6) is codeless, since reaching such a
                    // frame ends the search and would crowd out the other outcomes.
                    if (RandomBelow(6) == 0)
                        received += HexBytes(kCodeless);
                    break;
                case 5:
                    received += "*a";
                    // A zero high byte gives a Length that may fit. Any other asks for at least
                    // 256 + 4 bytes, more than a buffer can have: 8 pieces of at most 9 + 22 bytes
                    // make 248.
                    received += static_cast<char>(RandomBelow(2) == 0 ? 0 : RandomByte());
                    received += static_cast<char>(RandomByte());
                    break;
                default:
                    received += std::string(1, static_cast<char>(RandomByte()));
                    break;
            }
        }
        // An ASSERT in ExpectAgreement returns only from that function; this wrapper ends the test
        // at the first buffer that differs.
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(received));
    }
    EXPECT_GT(m_found, 1000);
    EXPECT_GT(m_notFound, 1000);
    EXPECT_GT(m_raised, 100);
}

// Frame starts every few bytes, most with a Length that fits the buffer so the
// checksum decides; a few candidates are sealed with a correct checksum and
// terminator, which later starts may damage again.
TEST_F(FindFrameAgreementTest, AgreesWithReferenceOnDenseCandidates) {
    for (int buffer = 0; buffer < 3000; ++buffer) {
        const size_t size = 8 + RandomBelow(600);
        std::string received(size, '\0');
        for (char& byte : received)
            byte = static_cast<char>(RandomByte());
        std::vector<size_t> starts;
        // Steps of 1 to 5 bytes let a start overwrite part of the previous one's four bytes. The
        // loop condition also keeps room from wrapping below zero.
        for (size_t p = 0; p + 4 <= size; p += 1 + RandomBelow(5)) {
            const size_t room = size - p - 4;
            // room is the largest Length that still ends inside the buffer: with size 100 and p 20
            // it is 76, and 20 + 4 + 76 = 100. One time in eight any byte value is taken, which
            // may run past the end.
            const size_t length = RandomBelow(8) == 0 ? RandomByte() : room - RandomBelow(room + 1);
            received[p] = '*';
            received[p + 1] = 'a';
            received[p + 2] = static_cast<char>(length >> 8);
            received[p + 3] = static_cast<char>(length & 0xFF);
            starts.push_back(p);
        }
        for (size_t seal = RandomBelow(3); seal > 0 && !starts.empty(); --seal) {
            const size_t p = starts[RandomBelow(starts.size())];
            // Read back from the buffer because a later start may have overwritten these two
            // bytes.
            const size_t length = static_cast<uint8_t>(received[p + 2]) * 256u +
                                  static_cast<uint8_t>(received[p + 3]);
            if (length < 4 || p + length + 4 > size)
                continue;
            const size_t end = p + length + 4;
            // The checksum covers the four leading bytes and all that Length counts except the
            // last two, hence length + 2. With p 0 and Length 5 it covers bytes 0 to 6 and sits at
            // 7, with the terminator at 8.
            received[end - 2] = static_cast<char>(FrameChecksum(received.substr(p, length + 2)));
            received[end - 1] = '\x0D';
        }
        ASSERT_NO_FATAL_FAILURE(ExpectAgreement(received));
    }
    // There is no floor for m_raised: a raise needs a valid frame with a Length of exactly 4,
    // which is drawn too seldom here to count on.
    EXPECT_GT(m_found, 100);
    EXPECT_GT(m_notFound, 100);
}

}  // namespace
