/*
 * Checks the rule that lets a collection of reports stop early: once the bytes so far count as
 * settled, searching them must give the same answer as searching everything that arrives. A table
 * covers chosen arrivals with the expected state after each report, and a random test covers many
 * more. Both compare complete outcomes, including a raised error, through the same helper.
 * Stopping too early is the failure they look for; the table also pins down where stopping is due.
 */
#include "device/FrameSettlement.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "device/Frame.h"
#include "tests/support/FindFrameReference.h"
#include "tests/support/HexBytes.h"

namespace {

// The length counts what follows it: 8 here for address, tag, code, three data bytes, checksum and
// end byte. The checksum is the inverted low byte of the sum before it: the bytes up to 63 add up
// to 2BA, and BA inverted is 45.
constexpr char kReplyAbc[] = "2A 61 00 08 31 00 D0 61 62 63 45 0D";  // Code D0, Data "abc"
constexpr char kReplyEmpty[] = "2A 61 00 05 31 00 00 3E 0D";         // Code 0, no data
constexpr char kCodeless[] = "2A 61 00 04 31 00 3F 0D";              // valid, no code byte

// The frames are compared only when both searches found one; otherwise it is enough that both
// found nothing and raised alike.
bool SameOutcome(const TOutcome& a, const TOutcome& b) {
    const auto fields = [](const TVelkorFormat97& f) {
        return std::tie(f.Length, f.Address, f.Tag, f.Code, f.Data, f.Checksum);
    };
    return a.found == b.found && a.raised == b.raised &&
           (!a.found || fields(a.frame) == fields(b.frame));
}

// Every prefix the collection can stand at, report by report: where it is
// settled, the search there must answer what it answers on everything.
void ExpectSettledPrefixesAgree(const std::vector<std::string>& reports) {
    std::string all;
    for (const std::string& report : reports)
        all += report;
    // The answer on the complete bytes is the reference for each settled prefix.
    const TOutcome full = Search(FindFrame, all);
    std::string prefix;
    for (const std::string& report : reports) {
        prefix += report;
        if (IsFrameSearchSettled(prefix)) {
            EXPECT_TRUE(SameOutcome(Search(FindFrame, prefix), full)) << prefix.size();
        }
    }
}

std::string LoadReply() {
    // 76 data bytes make a frame of 85, more than the 63 that one report carries.
    return BuildFrame(0x31, 0x00, 0x00, std::string(76, 'c'));
}

// A reply frame whose data is another whole valid frame.
std::string FrameHolding(const std::string& inner) {
    return BuildFrame(0x31, 0x00, 0x00, inner);
}

TEST(FrameSettlementTest, SettlesOnlyWhenNoEarlierCandidateCanStillBecomeValid) {
    const std::string holder = FrameHolding(HexBytes(kReplyAbc));
    std::string damagedHolder = holder;
    // The last byte but one is the checksum, so the frame keeps its length and its end byte but is
    // no longer valid.
    damagedHolder[damagedHolder.size() - 2] ^= 0x01;
    std::string damagedReply = LoadReply();
    damagedReply[damagedReply.size() - 2] ^= 0x01;
    struct TRow {
        const char* name;
        std::vector<std::string> reports;  // in arrival order
        std::vector<bool> settledAfter;    // after each report
        std::string found;                 // what the full collection gives; empty: none
    };
    // The 21-byte holder lacks its last two bytes in the first report, though the inner frame is
    // already complete and valid. It is not settled, since the outer frame starts earlier and
    // would win if it turned out valid; if damaged, the inner one is the answer. In the "noise
    // only" row, 2A 61 00 0D declares 13 more bytes and one has arrived, so that start stays open.
    const std::vector<TRow> rows = {
        {"reply in one report", {LoadReply()}, {true}, LoadReply()},
        {"reply over two reports",
         {LoadReply().substr(0, 63), LoadReply().substr(63)},
         {false, true},
         LoadReply()},
        {"noise then reply",
         {HexBytes("00 11 2A"), HexBytes(kReplyEmpty)},
         {false, true},
         HexBytes(kReplyEmpty)},
        // The reply's own start is read as that "*a"'s length: 0x2A61 bytes.
        {"'*a' in the noise right before the reply",
         {HexBytes("00 2A 61"), HexBytes(kReplyEmpty)},
         {false, false},
         HexBytes(kReplyEmpty)},
        {"long frame holding a short one, completed valid",
         {holder.substr(0, holder.size() - 2), holder.substr(holder.size() - 2)},
         {false, true},
         holder},
        {"long frame holding a short one, completed damaged",
         {damagedHolder.substr(0, damagedHolder.size() - 2),
          damagedHolder.substr(damagedHolder.size() - 2)},
         {false, true},
         HexBytes(kReplyAbc)},
        {"damaged frame complete ahead of a reply",
         {damagedReply + HexBytes(kReplyEmpty)},
         {true},
         HexBytes(kReplyEmpty)},
        {"start declaring a size too short to be valid",
         {HexBytes("2A 61 00 02") + HexBytes(kReplyEmpty)},
         {true},
         HexBytes(kReplyEmpty)},
        {"start with Length FFFF ahead of a reply",
         {HexBytes("2A 61 FF FF") + HexBytes(kReplyEmpty)},
         {false},
         HexBytes(kReplyEmpty)},
        {"reply then an unfinished start behind it",
         {HexBytes(kReplyEmpty) + HexBytes("2A 61 00 40 31")},
         {true},
         HexBytes(kReplyEmpty)},
        {"noise only", {HexBytes("00 01 2A 61 00"), HexBytes("0D 0D")}, {false, false}, ""},
        {"nothing", {""}, {false}, ""},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::string prefix;
        for (size_t i = 0; i < row.reports.size(); ++i) {
            prefix += row.reports[i];
            EXPECT_EQ(IsFrameSearchSettled(prefix), row.settledAfter[i]) << "after report " << i;
        }
        const TOutcome full = Search(FindFrame, prefix);
        EXPECT_EQ(full.found, !row.found.empty());
        if (full.found) {
            // Rebuilding the frame from its fields checks address, tag, code and data against the
            // raw bytes in one comparison.
            EXPECT_EQ(
                BuildFrame(full.frame.Address, full.frame.Tag, full.frame.Code, full.frame.Data),
                row.found);
        }
        ExpectSettledPrefixesAgree(row.reports);
    }
}

TEST(FrameSettlementTest, CodelessFrameSettlesAsThePacketErrorTheFullWaitRaises) {
    // The first frame has a correct checksum but no code byte, so the search raises. The good
    // reply behind it must not change that, which is why the first report already settles the
    // matter.
    const std::vector<std::string> reports = {HexBytes(kCodeless), HexBytes(kReplyEmpty)};
    EXPECT_TRUE(IsFrameSearchSettled(reports[0]));
    EXPECT_TRUE(Search(FindFrame, reports[0] + reports[1]).raised.has_value());
    ExpectSettledPrefixesAgree(reports);
}

// Pieces a collection is made of: replies, frames holding frames, damaged
// frames, starts that never finish, noise with and without "*a".
std::string RandomPiece(std::mt19937& random) {
    // Kinds 6 and 7 both fall to the default case, so plain noise comes up twice as often as any
    // other piece.
    std::uniform_int_distribution<int> kind(0, 7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> size(0, 12);
    std::string data;
    for (int i = size(random); i > 0; --i)
        data += static_cast<char>(byte(random));
    switch (kind(random)) {
        case 0:
            return BuildFrame(0x31, 0x00, static_cast<uint8_t>(byte(random)), data);
        case 1:
            return FrameHolding(BuildFrame(0x31, 0x00, 0x00, data));
        case 2: {
            std::string damaged = BuildFrame(0x31, 0x00, 0x00, data);
            // Flips a bit in either the end byte or the checksum, so both ways of being invalid
            // occur.
            damaged[damaged.size() - 1 - static_cast<size_t>(byte(random) % 2)] ^= 0x01;
            return damaged;
        }
        case 3:
            // The high length byte is 0 or 1, so declared lengths run from 0 to 511. Some are too
            // short to be valid, others reach beyond what arrives.
            return HexBytes("2A 61") + static_cast<char>(byte(random) % 2) +
                   static_cast<char>(byte(random));
        case 4:
            return "*a" + data;
        case 5:
            return HexBytes(kCodeless);
        default:
            return data;
    }
}

TEST(FrameSettlementTest, EarlyAnswerIsTheFullWaitsAnswerForRandomArrivals) {
    // The fixed seed makes a failing round come up again on the next run with the same library.
    std::mt19937 random(20240611);
    int settledEarly = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string all;
        for (int pieces = std::uniform_int_distribution<int>(1, 5)(random); pieces > 0; --pieces)
            all += RandomPiece(random);
        // Cut into reports at random places, as a module's replies split.
        std::vector<std::string> reports;
        // A piece can be empty, so there may be no reports at all, and the round then checks
        // nothing. The last cut may reach past the end, where substr shortens it.
        for (size_t pos = 0; pos < all.size();) {
            const size_t take = std::uniform_int_distribution<size_t>(1, 63)(random);
            reports.push_back(all.substr(pos, take));
            pos += take;
        }
        std::string prefix;
        const TOutcome full = Search(FindFrame, all);
        for (size_t i = 0; i < reports.size(); ++i) {
            prefix += reports[i];
            if (!IsFrameSearchSettled(prefix))
                continue;
            // Settling on the last report saves no waiting, so it is checked but not counted as
            // early.
            if (i + 1 < reports.size())
                ++settledEarly;
            ASSERT_TRUE(SameOutcome(Search(FindFrame, prefix), full)) << "round " << round;
            // Stops at the first settled prefix, as a collection would.
            break;
        }
    }
    // The generator does reach the early answers it is meant to check.
    EXPECT_GT(settledEarly, 1000);
}

}  // namespace
