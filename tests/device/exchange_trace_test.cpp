/*
 * Runs configuration loads and saves against a simulated module and checks what an exchange tells
 * its observer: whether it ended early, why it failed and which bytes it shows. The fixture puts
 * one module behind a virtual link and passes its recorder to the exchange through the options;
 * the tests then read the recorded reports and summaries. Two tests leave the link out and feed
 * byte strings straight to the trace or to the masking function. The waits are part of the checks:
 * a long one would stall a test whose exchange did not stop early, a short one serves where the
 * deadline has to be reached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/Configuration.h"
#include "device/Exchange.h"
#include "device/ExchangeObserver.h"
#include "device/ExchangeTrace.h"
#include "device/Frame.h"
#include "sim/VirtualModule.h"
#include "tests/support/VirtualLink.h"
#include "text/Exception.h"

namespace {

using namespace std::chrono_literals;

// Long enough that a test finishing at all shows the reply was taken early.
constexpr int kLongWaitMs = 60000;
// For exchanges that must run into the deadline.
constexpr int kShortWaitMs = 20;
// The pass phrase the module starts with. Tests search the shown bytes for it and read it back
// after a refused save.
constexpr char kSecret[] = "Secret-Pass-123";

// Keeps copies of what it is handed, because the tests look at them after the exchange has
// returned or thrown.
class TRecorder final : public TExchangeObserver {
public:
    void ReportTraced(const TTracedReport& report) override { Reports.push_back(report); }
    void ExchangeEnded(const TExchangeSummary& summary) override { Summaries.push_back(summary); }

    // Every byte shown, masked ones left out, in order.
    std::string ShownBytes() const {
        // Bytes are joined across reports, so a pass phrase cut in two by a report boundary is
        // still found by a plain search.
        std::string bytes;
        for (const TTracedReport& report : Reports) {
            // Hex is read as two characters and a separator per byte: "2A ** 61" is looked at from
            // 0, 3 and 6 and gives the bytes 2A and 61.
            for (size_t pos = 0; pos < report.Hex.size(); pos += 3) {
                const std::string pair = report.Hex.substr(pos, 2);
                if (pair != "**")
                    bytes += static_cast<char>(std::stoul(pair, nullptr, 16));
            }
        }
        return bytes;
    }
    size_t MaskedBytes() const {
        size_t count = 0;
        for (const TTracedReport& report : Reports) {
            // The search resumes two characters behind a hit, so a masked byte counts once: "2A **
            // **" gives 2.
            for (size_t pos = report.Hex.find("**"); pos != std::string::npos;
                 pos = report.Hex.find("**", pos + 2))
                ++count;
        }
        return count;
    }

    std::vector<TTracedReport> Reports;
    std::vector<TExchangeSummary> Summaries;
};

// gtest builds a new fixture for each test, so neither the module's settings nor the recorded
// summaries carry over to the next one.
class ExchangeTraceTest : public testing::Test {
protected:
    ExchangeTraceTest() {
        TZorvanWifiConfiguration configuration = TVirtualModule::DefaultConfiguration();
        configuration.Password = kSecret;
        m_module->SetConfiguration(configuration);
    }

    // The reference the early answer is held to: the whole wait sat out.
    static TExchangeOptions FullWait(int waitMs) {
        // No observer is attached, so a reference load adds nothing to the recorder's summaries.
        TExchangeOptions options;
        options.WaitMs = waitMs;
        options.FinishEarly = false;
        return options;
    }

    TExchangeOptions Options(int waitMs) {
        TExchangeOptions options;
        options.WaitMs = waitMs;
        // Passed by address, so the recorder has to outlive the exchange; as a fixture member it
        // does.
        options.Observer = &m_recorder;
        return options;
    }

    void SetFault(const std::function<void(TVirtualModuleBehaviour&)>& fault) {
        TVirtualModuleBehaviour behaviour;
        fault(behaviour);
        m_module->SetBehaviour(behaviour);
    }

    // Has to stay declared ahead of the link, which is built from it: members are initialized in
    // order of declaration.
    std::shared_ptr<TVirtualModule> m_module = std::make_shared<TVirtualModule>();
    TVirtualLink m_virtual{m_module};
    TRecorder m_recorder;
};

// Loads from the same module twice, stopping early under the 60 s limit and then sitting out 20
// ms, and expects the same record both times.
TEST_F(ExchangeTraceTest, EarlyReplyGivesWhatTheFullWaitGives) {
    TZorvanWifiConfiguration early;
    ASSERT_TRUE(LoadConfiguration(&m_virtual.Link(), early, Options(kLongWaitMs)));
    ASSERT_EQ(m_recorder.Summaries.size(), 1u);
    EXPECT_TRUE(m_recorder.Summaries[0].FinishedEarly);
    EXPECT_EQ(m_recorder.Summaries[0].ReplyDataSize, kReadImageSize);

    TZorvanWifiConfiguration full;
    ASSERT_TRUE(LoadConfiguration(&m_virtual.Link(), full, FullWait(kShortWaitMs)));
    EXPECT_EQ(EncodeConfiguration(early), EncodeConfiguration(full));
    EXPECT_EQ(early.Mac, full.Mac);
}

TEST_F(ExchangeTraceTest, PassPhraseNeverReachesTheObserver) {
    TZorvanWifiConfiguration edited = TVirtualModule::DefaultConfiguration();
    // Differs from the phrase the fixture set, so the searches below cover both the phrase
    // replaced and the phrase written.
    edited.Password = "Other-Secret-77";
    ASSERT_TRUE(SaveConfiguration(&m_virtual.Link(), edited, Options(kLongWaitMs)));
    TZorvanWifiConfiguration loaded;
    ASSERT_TRUE(LoadConfiguration(&m_virtual.Link(), loaded, Options(kLongWaitMs)));
    // Shows that the new phrase did travel in both directions; without this, finding nothing in
    // the trace would prove little.
    ASSERT_EQ(loaded.Password, "Other-Secret-77");

    const std::string shown = m_recorder.ShownBytes();
    EXPECT_EQ(shown.find("Other-Secret"), std::string::npos);
    EXPECT_EQ(shown.find(kSecret), std::string::npos);
    // The request's 30-byte field and checksum; of the replies (the save's
    // 9-byte frame, the load's 85) every byte.
    const size_t saveReply = 9;
    // A frame without data takes 9 bytes: "*a", two for the length, then address, tag, code,
    // checksum and end byte. The load's 76 data bytes make it 85. With 31 from the save request
    // the total is 125, so the load request must add no masked byte.
    const size_t loadReply = 85;
    EXPECT_EQ(m_recorder.MaskedBytes(), kConfigurationTextSize + 1 + saveReply + loadReply);
    // The rest of the request is shown: the name is there, padded as it goes out.
    EXPECT_NE(shown.find("HELMARK-LAB"), std::string::npos);
}

// A load reply's reports in every order a queue can deliver them: late,
// twice, split at any byte, straddling two exchanges, behind noise that
// reads "*a". Not one run of 3 pass-phrase bytes may show.
TEST(ExchangeTraceOrderTest, NoOrderOfReportsShowsThePassPhrase) {
    // Thirty characters, as long as the field, so any stretch of the field that leaks can be
    // recognized.
    const std::string marker = "Zq7#Marker-Pass-Phrase-42!xyzw";
    TZorvanWifiConfiguration configuration = TVirtualModule::DefaultConfiguration();
    configuration.Password = marker;
    std::string image = EncodeConfiguration(configuration);
    // Fills the encoded settings up to the size of a load's image. They must not be longer than
    // that, or the unsigned subtraction would wrap.
    image += std::string(kReadImageSize - image.size(), '\x02');
    const std::string reply = BuildFrame(0x31, 0x00, 0x00, image);
    constexpr size_t kReportLength = 65;
    const auto report = [](const std::string& payload) {
        // Byte 1 is the payload count, the payload starts at byte 2 and the rest stays zero. That
        // leaves room for 63 bytes; a longer payload would make the string outgrow the report.
        std::string bytes(kReportLength, '\0');
        bytes[1] = static_cast<char>(payload.size());
        bytes.replace(2, payload.size(), payload);
        return bytes;
    };
    // One exchange: what its drain met, then (after the request) its reply
    // phase; and what came in while the request went out.
    struct TExchangeReports {
        std::vector<std::string> Drain;
        std::vector<std::string> Reply;
        // The default lets rows in which nothing arrives during the request give just the first
        // two lists.
        std::vector<std::string> DuringRequest = {};
    };
    struct TRow {
        std::string name;
        std::vector<TExchangeReports> exchanges;
    };
    // The bytes as reports of at most kReportLength - 2 payload bytes.
    const auto reports = [&report](const std::string& bytes) {
        // With a split at byte 10, the 75-byte tail becomes two reports of 63 and 12 bytes.
        std::vector<std::string> out;
        for (size_t pos = 0; pos < bytes.size(); pos += kReportLength - 2)
            out.push_back(report(bytes.substr(pos, kReportLength - 2)));
        return out;
    };
    // The first list is taken by value, so head and tail stay intact for the rows that use them
    // again.
    const auto join = [](std::vector<std::string> first, const std::vector<std::string>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    std::vector<TRow> rows;
    // Runs from 1 to 84 so that neither half is empty. Nine arrivals for each split make 756 rows.
    for (size_t split = 1; split < reply.size(); ++split) {
        const std::vector<std::string> head = reports(reply.substr(0, split));
        const std::vector<std::string> tail = reports(reply.substr(split));
        const std::vector<std::string> whole = join(head, tail);
        const std::string at = " at byte " + std::to_string(split);
        rows.push_back({"in time" + at, {{{}, whole}}});
        // The second exchange gets a tail without the frame start it belongs to, so masking cannot
        // depend on having seen the head in the same exchange.
        rows.push_back({"straddling into the next drain" + at, {{{}, head}, {tail, {}}}});
        rows.push_back({"straddling into the next reply" + at, {{{}, head}, {{}, tail}}});
        rows.push_back({"late, whole" + at, {{{}, {}}, {whole, {}}}});
        rows.push_back({"tail first" + at, {{{}, join(tail, head)}}});
        rows.push_back({"twice" + at, {{{}, join(whole, whole)}}});
        rows.push_back({"head lost" + at, {{{}, tail}}});
        rows.push_back({"while the request goes out" + at, {{{}, head, tail}}});
        // The noise ends in 00 51, a length of 81, which is also what the real reply declares. The
        // tail behind it can thus be taken for the content of a frame starting in the noise, with
        // the pass phrase at a shifted place. The count of 4 is needed because the literal
        // contains a zero byte.
        rows.push_back({"noise reading *a ahead of the tail" + at,
                        {{{}, head}, {{}, join({report(std::string("*a\x00\x51", 4))}, tail)}}});
    }
    const std::string request = BuildFrame(0x31, 0x00, 0xD1, "");
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Shared by the exchanges of a row, so a run pieced together from two of them is found
        // too.
        TRecorder recorder;
        for (const TExchangeReports& exchange : row.exchanges) {
            // A new trace for each exchange: what the previous one received is not handed on to
            // it.
            TExchangeTrace trace(recorder, kReportLength);
            trace.BeginPhase(TExchangePhase::Drain);
            for (const std::string& bytes : exchange.Drain)
                trace.ReportReceived(bytes);
            trace.BeginPhase(TExchangePhase::Request);
            trace.MarkRequestStart();
            trace.ReportSent(report(request), true);
            for (const std::string& bytes : exchange.DuringRequest)
                trace.ReportReceived(bytes);
            trace.BeginPhase(TExchangePhase::Reply);
            for (const std::string& bytes : exchange.Reply)
                trace.ReportReceived(bytes);
            // Comes before the trace goes out of scope and the recorder is read, so that reports
            // still held back would be counted in the check.
            trace.Flush();
        }
        const std::string shown = recorder.ShownBytes();
        // Slides over the 30 characters in 28 steps, from "Zq7" to "yzw".
        for (size_t start = 0; start + 3 <= marker.size(); ++start)
            ASSERT_EQ(shown.find(marker.substr(start, 3)), std::string::npos)
                << "shows " << marker.substr(start, 3);
    }
}

TEST(PassphrasePositionsTest, MasksTheFieldOfEveryFrameStartAsFarAsTheBytesReach) {
    const std::string request =
        BuildFrame(0x31, 0x00, 0xD0, EncodeConfiguration(TVirtualModule::DefaultConfiguration()));
    struct TRow {
        const char* name;
        std::string stream;
        size_t masked;
    };
    // In the save request the field starts at byte 37, behind 7 bytes of frame head and 30 of
    // data. Cut to 50 bytes, positions 37 to 49 are left to mask, which makes 13. A whole frame
    // adds the checksum, which is computed over the phrase as well.
    const std::vector<TRow> rows = {
        {"save request", request, kConfigurationTextSize + 1},
        {"cut inside the pass phrase", request.substr(0, 50), 50 - 37},
        {"noise in front", "xx" + request, kConfigurationTextSize + 1},
        {"two frames", request + request, 2 * (kConfigurationTextSize + 1)},
        {"short frame without a pass phrase", BuildFrame(0x31, 0x00, 0x00, ""), 0},
        {"no frame start", std::string(100, 'x'), 0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<bool> masked = PassphrasePositions(row.stream);
        EXPECT_EQ(static_cast<size_t>(std::count(masked.begin(), masked.end(), true)), row.masked);
    }
}

TEST_F(ExchangeTraceTest, TellsWhyAnExchangeFailed) {
    struct TRow {
        const char* name;
        // Takes the module and not just a behaviour, because the stale reply has to be queued as a
        // separate step.
        std::function<void(TVirtualModule&)> arrange;
        int waitMs;
        TExchangeFailure failure;
        bool finishedEarly;
    };
    // Rows that must run into the deadline use the short wait. A damaged checksum is among them,
    // since a good frame could still follow. The failed write expects no early finish despite its
    // long wait: its request never went out.
    const std::vector<TRow> rows = {
        {"silent", [](TVirtualModule& m) { m.SetBehaviour({.Faults = {.Silent = true}}); },
         kShortWaitMs, TExchangeFailure::NoReply, false},
        {"stale reply, then silent",
         [](TVirtualModule& m) {
             m.SetBehaviour({.Faults = {.Silent = true}});
             m.QueueStaleReply();
         },
         kShortWaitMs, TExchangeFailure::StaleReply, false},
        {"refused", [](TVirtualModule& m) { m.SetBehaviour({.Faults = {.Ack = 0x05}}); },
         kLongWaitMs, TExchangeFailure::Refused, true},
        {"damaged checksum",
         [](TVirtualModule& m) { m.SetBehaviour({.Faults = {.DamageChecksum = true}}); },
         kShortWaitMs, TExchangeFailure::DamagedFrame, false},
        {"short image",
         [](TVirtualModule& m) { m.SetBehaviour({.Faults = {.ShortLoadReply = true}}); },
         kLongWaitMs, TExchangeFailure::UnexpectedData, true},
        {"write fails", [](TVirtualModule& m) { m.SetBehaviour({.WritesBeforeFailure = 0}); },
         kLongWaitMs, TExchangeFailure::WriteFailed, false},
        // The collection stops at the count-0 report, as the full wait's does:
        // nothing can change the outcome any more.
        {"count 0 report ahead of the reply",
         [](TVirtualModule& m) { m.SetBehaviour({.Faults = {.CountZeroReportFirst = true}}); },
         kLongWaitMs, TExchangeFailure::NoReply, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset in place for each row, so that one summary is expected below and the address given
        // to the options stays the same.
        m_recorder = TRecorder();
        row.arrange(*m_module);
        TZorvanWifiConfiguration record;
        EXPECT_FALSE(LoadConfiguration(&m_virtual.Link(), record, Options(row.waitMs)));
        ASSERT_EQ(m_recorder.Summaries.size(), 1u);
        EXPECT_EQ(m_recorder.Summaries[0].Failure, row.failure);
        EXPECT_EQ(m_recorder.Summaries[0].FinishedEarly, row.finishedEarly);
        // What the full wait says of the same fault.
        row.arrange(*m_module);
        // The fault was arranged again because the first load used it up: its drain threw the
        // queued stale reply away. Only the result is compared here, as this load has no observer.
        EXPECT_FALSE(LoadConfiguration(&m_virtual.Link(), record, FullWait(kShortWaitMs)));
    }
}

// Runs three exchanges over one link and one recorder, so a failure that lingered from one to the
// next would show in the later summaries.
TEST_F(ExchangeTraceTest, FaultsInARowAreEachJudgedOnTheirOwn) {
    m_module->SetBehaviour({.Faults = {.Silent = true}});
    m_module->QueueStaleReply();
    TZorvanWifiConfiguration record;
    EXPECT_FALSE(LoadConfiguration(&m_virtual.Link(), record, Options(kShortWaitMs)));
    m_module->SetBehaviour({.Faults = {.Ack = 0x01}});
    EXPECT_FALSE(SaveConfiguration(&m_virtual.Link(), record, Options(kLongWaitMs)));
    m_module->SetBehaviour({});
    EXPECT_TRUE(LoadConfiguration(&m_virtual.Link(), record, Options(kLongWaitMs)));
    // The save before was refused, so the module must still hold the phrase the fixture gave it.
    EXPECT_EQ(record.Password, kSecret);
    ASSERT_EQ(m_recorder.Summaries.size(), 3u);
    EXPECT_EQ(m_recorder.Summaries[0].Failure, TExchangeFailure::StaleReply);
    EXPECT_EQ(m_recorder.Summaries[1].Failure, TExchangeFailure::Refused);
    EXPECT_EQ(m_recorder.Summaries[1].Code, kSaveCode);
    EXPECT_EQ(m_recorder.Summaries[2].Failure, TExchangeFailure::None);
    // The stale reply's pass phrase, thrown away in the first drain, is masked too.
    EXPECT_EQ(m_recorder.ShownBytes().find(kSecret), std::string::npos);
}

TEST_F(ExchangeTraceTest, CodelessFrameRaisesAndIsReportedAsDamaged) {
    m_module->SetBehaviour({.Faults = {.EightByteFrame = true}});
    TZorvanWifiConfiguration record;
    // The error leaves the load as an exception and not as a false result, yet the observer must
    // still have received its summary. The long wait shows that it is raised without waiting for
    // the deadline.
    EXPECT_THROW(LoadConfiguration(&m_virtual.Link(), record, Options(kLongWaitMs)), Exception);
    ASSERT_EQ(m_recorder.Summaries.size(), 1u);
    EXPECT_EQ(m_recorder.Summaries[0].Failure, TExchangeFailure::DamagedFrame);
}

}  // namespace
