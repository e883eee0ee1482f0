/*
 * Drives loads, saves and raw request-reply exchanges against a virtual module on a virtual bus
 * and checks both ends: what the caller gets and what the module received and stored. Faults are
 * set on the module before an exchange, and the bus clock is moved by hand where a late reply has
 * to become due without waiting. Checks cover the exact bytes sent, what a failed load leaves in
 * the record, replies left over from earlier exchanges, and finishing early against waiting in
 * full. The last fixture adds a second handle on the same device to show how programs lock each
 * other out.
 */
#include "device/Exchange.h"

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "device/Configuration.h"
#include "device/ExchangeObserver.h"
#include "device/Frame.h"
#include "hid/JvHidDevice.h"
#include "hid/uHidDevice.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualModule.h"
#include "tests/support/HexBytes.h"
#include "tests/support/VirtualLink.h"
#include "text/Exception.h"

namespace {

using namespace std::chrono_literals;

// Faults that do not depend on timing are shown without the reply wait.
constexpr int kNoWait = 0;
// Later than any wait a test uses; only the bus clock brings it due.
constexpr std::chrono::milliseconds kLate = 1h;

using TFault = std::function<void(TVirtualModuleBehaviour&)>;

// Starts from a default behaviour, so a second call replaces the first fault and does not add to
// it. A fault that needs two settings must make both in one function.
void SetFault(TVirtualModule& module, const TFault& fault) {
    TVirtualModuleBehaviour behaviour;
    fault(behaviour);
    module.SetBehaviour(behaviour);
}

TZorvanWifiConfiguration EditedConfiguration() {
    return {.Ssid = "Office 5G",
            .Password = "correct horse",
            .Security = 3,
            .Dhcp = false,
            .Ip = {10, 0, 0, 7},
            .Mask = {255, 0, 0, 0},
            .Mac = {}};
}

// What a failed load must leave of a record filled with these values.
TZorvanWifiConfiguration CallersRecord() {
    TZorvanWifiConfiguration record = EditedConfiguration();
    // Set to values other than zero so that a failed load that cleared the Mac would be noticed.
    record.Mac = {1, 2, 3, 4, 5, 6};
    return record;
}

// Leaves out the Mac, which a save does not change, so callers that care about it compare it
// themselves.
void ExpectSameSettings(const TZorvanWifiConfiguration& actual,
                        const TZorvanWifiConfiguration& expected) {
    EXPECT_EQ(actual.Ssid, expected.Ssid);
    EXPECT_EQ(actual.Password, expected.Password);
    EXPECT_EQ(actual.Security, expected.Security);
    EXPECT_EQ(actual.Dhcp, expected.Dhcp);
    EXPECT_EQ(actual.Ip, expected.Ip);
    EXPECT_EQ(actual.Mask, expected.Mask);
}

void ExpectLoadFailedAndKeptTheRecord(const TZorvanWifiConfiguration& record) {
    TZorvanWifiConfiguration expected = CallersRecord();
    // A failed load has the same effect as InitializeConfiguration: the two strings are emptied
    // and the other fields keep the caller's values.
    InitializeConfiguration(expected);
    ExpectSameSettings(record, expected);
    EXPECT_EQ(record.Mac, expected.Mac);
}

std::string JoinedPayloads(const std::vector<std::string>& reports) {
    std::string joined;
    // The first byte of a report counts the payload bytes behind it, and the rest is padding: a
    // report starting with 09 gives bytes 1 to 9. Each report must have at least that first byte.
    // The cast keeps a count above 127 from turning into a huge length.
    for (const std::string& report : reports)
        joined.append(report, 1, static_cast<uint8_t>(report[0]));
    return joined;
}

class ExchangeTest : public testing::Test {
protected:
    THidDevice* Link() { return &m_virtual.Link(); }

    // Declared ahead of m_virtual, which is built from it; members are initialized in the order
    // they are declared.
    std::shared_ptr<TVirtualModule> m_module = std::make_shared<TVirtualModule>();
    TVirtualLink m_virtual{m_module};
};

TEST_F(ExchangeTest, LoadSendsTheLoadRequestAndFillsTheRecord) {
    TZorvanWifiConfiguration record = CallersRecord();
    ASSERT_TRUE(LoadConfiguration(Link(), record, kNoWait));

    const TZorvanWifiConfiguration stored = TVirtualModule::DefaultConfiguration();
    ExpectSameSettings(record, stored);
    EXPECT_EQ(record.Mac, stored.Mac);
    // Count 09, then a nine-byte frame without data. 00 05 is the number of bytes after those two,
    // and 6D is 0xFF minus 0x92, the low byte of the sum 0x192 of the seven bytes before it.
    std::string loadReport = HexBytes("09 2A 61 00 05 31 00 D1 6D 0D");
    loadReport.resize(64, '\0');
    EXPECT_EQ(m_module->ReceivedReports(), std::vector<std::string>{loadReport});
    EXPECT_TRUE(m_module->RejectedReports().empty());
}

TEST_F(ExchangeTest, SaveSendsTheWriteImageAndTheModuleStoresIt) {
    const TZorvanWifiConfiguration edited = EditedConfiguration();
    ASSERT_TRUE(SaveConfiguration(Link(), edited, kNoWait));

    const std::string request = JoinedPayloads(m_module->ReceivedReports());
    // Seven bytes ahead of the data, 70 of data and two behind it.
    ASSERT_EQ(request.size(), 79u);
    // 00 4B is 75, the 70 data bytes plus the 5 that a load request shows without data.
    EXPECT_EQ(request.substr(0, 7), HexBytes("2A 61 00 4B 31 00 D0"));
    EXPECT_EQ(request.substr(7, kWriteImageSize), EncodeConfiguration(edited));
    EXPECT_EQ(ValidateFrame(request), kFrameValid);
    ExpectSameSettings(m_module->Configuration(), edited);
    EXPECT_EQ(m_module->Configuration().Mac, TVirtualModule::DefaultConfiguration().Mac);
}

// A turn holds the module from the first exchange until it ends: another
// program's exchange meanwhile is busy and sends nothing, the turn's own
// exchanges go on in it, and once it ends the other gets in.
TEST_F(ExchangeTest, ATurnKeepsOtherProgramsOutUntilItEnds) {
    const TVirtualHidIdentity& identity = m_module->Identity();
    // A second handle to the same path stands for the other program; the identity is copied so
    // that both describe one device.
    TJvHidDevice otherDevice(
        TVirtualHidBus::Api(),
        THidDeviceInfo{m_virtual.Path(), identity.VendorID, identity.ProductID, {}, {}, {}});
    ASSERT_TRUE(otherDevice.SetNumInputBuffers(TVirtualLink::kInputBuffers));
    THidDevice other;
    other.SetDevice(&otherDevice);
    TExchangeOptions otherOptions;
    // Without a lock wait the other program gives up at once, so the busy checks below do not
    // delay the test.
    otherOptions.LockWaitMs = 0;

    TModuleTurn turn;
    TExchangeOptions inTurn;
    inTurn.Turn = &turn;
    TZorvanWifiConfiguration loaded;
    // The first exchange made with the turn takes the module, and it stays taken after this call
    // returns.
    ASSERT_TRUE(LoadConfiguration(Link(), loaded, inTurn));
    m_module->ClearReceivedReports();
    TZorvanWifiConfiguration seen;
    EXPECT_FALSE(LoadConfiguration(&other, seen, otherOptions));
    EXPECT_TRUE(m_module->ReceivedReports().empty()) << "a busy module is sent nothing";

    ASSERT_TRUE(SaveConfiguration(Link(), EditedConfiguration(), inTurn));
    ASSERT_TRUE(LoadConfiguration(Link(), loaded, inTurn));
    EXPECT_FALSE(LoadConfiguration(&other, seen, otherOptions));

    turn.End();
    ASSERT_TRUE(LoadConfiguration(&other, seen, otherOptions));
    ExpectSameSettings(seen, EditedConfiguration());
    other.SetDevice(nullptr);
}

TEST_F(ExchangeTest, TransactHandsOverTheReplyDataAndCode) {
    std::string reply;
    // A marker value, so that an ack left alone can be told from one that was written.
    uint8_t ack = 0x77;
    ASSERT_TRUE(Transact(Link(), kRequestAddress, kRequestTag, kLoadCode, "", reply, ack, kNoWait));
    EXPECT_EQ(reply.size(), kReadImageSize);
    EXPECT_EQ(ack, kAccepted);

    // A refusal is still a reply.
    SetFault(*m_module, [](TVirtualModuleBehaviour& b) { b.Faults.Ack = 0x05; });
    // Transact succeeds on a refusal and leaves judging the code to its caller; LoadConfiguration
    // turns the same refusal into a failure.
    ASSERT_TRUE(Transact(Link(), kRequestAddress, kRequestTag, kLoadCode, "", reply, ack, kNoWait));
    EXPECT_EQ(reply, "");
    EXPECT_EQ(ack, 0x05);

    SetFault(*m_module, [](TVirtualModuleBehaviour& b) { b.Faults.Silent = true; });
    reply = "left over";
    ack = 0x77;
    EXPECT_FALSE(
        Transact(Link(), kRequestAddress, kRequestTag, kLoadCode, "", reply, ack, kNoWait));
    // Without a reply the text is emptied, so old data cannot be taken for an answer, while ack
    // keeps its earlier value and means nothing unless Transact returned true.
    EXPECT_EQ(reply, "");
    EXPECT_EQ(ack, 0x77);
}

TEST(ExchangeFailureTest, EveryFaultFailsTheExchange) {
    struct Row {
        const char* name;
        bool save;
        TFault fault;
    };
    // WritesBeforeFailure counts the reports let through first. A save takes two reports, so 1
    // cuts it in half; a load takes one, so 0 is what stops it.
    const Row rows[] = {
        {"load refused with code 0x01", false, [](auto& b) { b.Faults.Ack = 0x01; }},
        {"load reply of 75 bytes", false, [](auto& b) { b.Faults.ShortLoadReply = true; }},
        {"load unanswered", false, [](auto& b) { b.Faults.Silent = true; }},
        {"load answered too late", false, [](auto& b) { b.ReplyDelay = kLate; }},
        {"load reply with a damaged checksum", false,
         [](auto& b) { b.Faults.DamageChecksum = true; }},
        {"load reply behind a count-0 report", false,
         [](auto& b) { b.Faults.CountZeroReportFirst = true; }},
        {"load request not sent", false, [](auto& b) { b.WritesBeforeFailure = 0; }},
        {"module unplugged during the load", false, [](auto& b) { b.UnplugOnRequest = true; }},
        {"save refused with code 0x01", true, [](auto& b) { b.Faults.Ack = 0x01; }},
        {"save reply with one data byte", true, [](auto& b) { b.Faults.SaveReplyWithData = true; }},
        {"save unanswered", true, [](auto& b) { b.Faults.Silent = true; }},
        {"save request half sent", true, [](auto& b) { b.WritesBeforeFailure = 1; }},
        {"save request taken short", true,
         [](auto& b) {
             b.WritesBeforeFailure = 0;
             b.ShortWrites = true;
         }},
        {"module unplugged during the save", true, [](auto& b) { b.UnplugOnRequest = true; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new module and link for each row, since an unplugged module or a queued reply would
        // spoil the next row.
        const auto module = std::make_shared<TVirtualModule>();
        TVirtualLink virtualLink(module);
        SetFault(*module, row.fault);
        if (row.save) {
            EXPECT_FALSE(SaveConfiguration(&virtualLink.Link(), EditedConfiguration(), kNoWait));
        } else {
            TZorvanWifiConfiguration record = CallersRecord();
            EXPECT_FALSE(LoadConfiguration(&virtualLink.Link(), record, kNoWait));
            ExpectLoadFailedAndKeptTheRecord(record);
        }
    }
}

TEST(ExchangeSuccessTest, ReplySplitOverManyReportsIsJoined) {
    // The 76-byte image alone needs at least 76 reports at one byte each and 11 at seven. Spelling
    // out size_t gives the three values one type, which the list needs.
    for (const size_t chunk : {size_t{1}, size_t{7}, size_t{62}}) {
        SCOPED_TRACE(chunk);
        const auto module = std::make_shared<TVirtualModule>();
        TVirtualLink virtualLink(module);
        SetFault(*module, [chunk](TVirtualModuleBehaviour& b) { b.Faults.ReplyChunkSize = chunk; });
        TZorvanWifiConfiguration record;
        EXPECT_TRUE(LoadConfiguration(&virtualLink.Link(), record, kNoWait));
        EXPECT_EQ(record.Ssid, TVirtualModule::DefaultConfiguration().Ssid);
        EXPECT_TRUE(SaveConfiguration(&virtualLink.Link(), EditedConfiguration(), kNoWait));
    }
}

TEST_F(ExchangeTest, AReplyQueuedWithinTheWaitIsHeard) {
    // Three quarters of kReplyWaitMs, multiplied before dividing so that rounding loses under a
    // millisecond; 400 would give 300 ms. The load below passes no wait of its own, so its default
    // must be longer than this delay.
    SetFault(*m_module, [](TVirtualModuleBehaviour& b) { b.ReplyDelay = kReplyWaitMs * 3ms / 4; });
    TZorvanWifiConfiguration record;
    EXPECT_TRUE(LoadConfiguration(Link(), record));
}

TEST_F(ExchangeTest, StaleReplyIsDiscardedByTheDrain) {
    m_module->QueueStaleReply();
    TZorvanWifiConfiguration record;
    ASSERT_TRUE(LoadConfiguration(Link(), record, kNoWait));
    EXPECT_EQ(record.Ssid, TVirtualModule::DefaultConfiguration().Ssid);
}

// A reply left queued by a failed exchange must not answer the next request:
// each case fails once, then the module's name changes and the next load must
// see the new one.
TEST(ExchangeLeftoverTest, ReplyLeftQueuedIsDiscardedByTheNextExchange) {
    struct Row {
        const char* name;
        TFault fault;
    };
    const Row rows[] = {
        {"answer that came too late", [](auto& b) { b.ReplyDelay = kLate; }},
        {"reply behind a count-0 report", [](auto& b) { b.Faults.CountZeroReportFirst = true; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto module = std::make_shared<TVirtualModule>();
        TVirtualLink virtualLink(module);
        SetFault(*module, row.fault);
        TZorvanWifiConfiguration record;
        // The first load must fail, otherwise nothing is left queued and the rest of the case
        // proves nothing.
        ASSERT_FALSE(LoadConfiguration(&virtualLink.Link(), record, kNoWait));

        // Makes the late reply due before the second request goes out, so the next load really
        // meets it.
        TVirtualHidBus::Instance().AdvanceClock(kLate);
        TZorvanWifiConfiguration renamed = module->Configuration();
        // The leftover reply carries the old name, so a load answered by it would return the wrong
        // Ssid.
        renamed.Ssid = "renamed";
        module->SetConfiguration(renamed);
        module->SetBehaviour(TVirtualModuleBehaviour());
        ASSERT_TRUE(LoadConfiguration(&virtualLink.Link(), record, kNoWait));
        EXPECT_EQ(record.Ssid, "renamed");
    }
}

// Save 1 is acknowledged late, behind a count-0 report; save 2 then meets a
// fault of its own. Its exchange must not take save 1's acknowledgement for
// its own, whatever stands ahead of it in the queue.
TEST(ExchangeFaultSequenceTest, LateAcknowledgementNeverAnswersALaterSave) {
    struct Row {
        const char* name;
        TFault second;
        const char* stored;  // the name the module holds afterwards
    };
    // A refused or incomplete save leaves "first" in place. In the last row the module does store
    // the second save, yet the caller must hear failure because no reply came.
    const Row rows[] = {
        {"second save refused", [](auto& b) { b.Faults.Ack = 0x01; }, "first"},
        {"second request never sent", [](auto& b) { b.WritesBeforeFailure = 0; }, "first"},
        {"second request taken short",
         [](auto& b) {
             b.WritesBeforeFailure = 1;
             b.ShortWrites = true;
         },
         "first"},
        {"second save stored but unanswered", [](auto& b) { b.Faults.Silent = true; }, "second"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto module = std::make_shared<TVirtualModule>();
        TVirtualLink virtualLink(module);
        SetFault(*module, [](TVirtualModuleBehaviour& b) {
            b.ReplyDelay = kLate;
            b.Faults.CountZeroReportFirst = true;
        });
        TZorvanWifiConfiguration first = EditedConfiguration();
        first.Ssid = "first";
        // Fails for the caller, but the module has stored it, which is why "first" is the name
        // expected when the second save does not get through.
        ASSERT_FALSE(SaveConfiguration(&virtualLink.Link(), first, kNoWait));
        TVirtualHidBus::Instance().AdvanceClock(kLate);

        SetFault(*module, row.second);
        TZorvanWifiConfiguration second = EditedConfiguration();
        second.Ssid = "second";
        EXPECT_FALSE(SaveConfiguration(&virtualLink.Link(), second, kNoWait));
        EXPECT_EQ(module->Configuration().Ssid, row.stored);
    }
}

// What one operation gave: its result, the exception it raised and what the
// module holds afterwards.
struct TOperationOutcome {
    bool Succeeded = false;
    std::string Raised;
    std::string Stored;

    // Compares the result, the exception text and the stored bytes, so equal return values with
    // different messages or module contents still count as a difference.
    bool operator==(const TOperationOutcome&) const = default;
};

// Builds a separate module and link for each call, so two runs of one row start from the same
// state and what the first left queued cannot reach the second.
TOperationOutcome RunOperation(bool save, const std::function<void(TVirtualModule&)>& arrange,
                               const std::function<bool(THidDevice*, bool)>& operation) {
    const auto module = std::make_shared<TVirtualModule>();
    TVirtualLink virtualLink(module);
    arrange(*module);
    TOperationOutcome outcome;
    try {
        outcome.Succeeded = operation(&virtualLink.Link(), save);
    } catch (const Exception& error) {
        outcome.Raised = error.what();
    }
    outcome.Stored = EncodeConfiguration(module->Configuration());
    return outcome;
}

// The plain forms take the reply as soon as it is settled; whatever the
// module does, they must answer what sitting out the whole wait answers.
TEST(ExchangeEarlyReplyTest, PlainFormsAnswerWhatTheFullWaitAnswers) {
    // Longer than the 10 ms of the delayed reply, yet short, because the full-wait form sits it
    // out row after row.
    constexpr int kWaitMs = 30;
    struct Row {
        const char* name;
        std::function<void(TVirtualModule&)> arrange;
    };
    // Turns a fault into a module arrangement. The fault is captured by value because the returned
    // function outlives the reference passed in.
    const auto faults = [](const TFault& fault) {
        return [fault](TVirtualModule& module) { SetFault(module, fault); };
    };
    const Row rows[] = {
        {"prompt reply", faults([](auto&) {})},
        {"reply one byte per report", faults([](auto& b) { b.Faults.ReplyChunkSize = 1; })},
        {"reply within the wait, split", faults([](auto& b) {
             b.ReplyDelay = 10ms;
             b.Faults.ReplyChunkSize = 5;
         })},
        {"reply after the wait", faults([](auto& b) { b.ReplyDelay = kLate; })},
        {"refused", faults([](auto& b) { b.Faults.Ack = 0x01; })},
        {"damaged checksum", faults([](auto& b) { b.Faults.DamageChecksum = true; })},
        {"damaged checksum, split", faults([](auto& b) {
             b.Faults.DamageChecksum = true;
             b.Faults.ReplyChunkSize = 3;
         })},
        {"count-0 report ahead of the reply",
         faults([](auto& b) { b.Faults.CountZeroReportFirst = true; })},
        {"codeless frame", faults([](auto& b) { b.Faults.EightByteFrame = true; })},
        {"short load image, data on the save reply", faults([](auto& b) {
             b.Faults.ShortLoadReply = true;
             b.Faults.SaveReplyWithData = true;
         })},
        {"stored but unanswered", faults([](auto& b) { b.Faults.Silent = true; })},
        {"request taken short", faults([](auto& b) {
             b.WritesBeforeFailure = 0;
             b.ShortWrites = true;
         })},
        {"unplugged on the request", faults([](auto& b) { b.UnplugOnRequest = true; })},
        {"stale reply, then a split reply",
         [](TVirtualModule& module) {
             module.QueueStaleReply();
             SetFault(module, [](auto& b) { b.Faults.ReplyChunkSize = 2; });
         }},
        {"stale reply, then silence",
         [](TVirtualModule& module) {
             module.QueueStaleReply();
             SetFault(module, [](auto& b) { b.Faults.Silent = true; });
         }},
    };
    // For a load, success also requires the record to equal the module's default configuration, so
    // a wrong answer counts as failure. The conditional binds more loosely than &&, so the
    // comparison belongs to the load branch alone.
    const auto plain = [](THidDevice* link, bool save) {
        TZorvanWifiConfiguration record = CallersRecord();
        return save ? SaveConfiguration(link, EditedConfiguration(), kWaitMs)
                    : LoadConfiguration(link, record, kWaitMs) &&
                          EncodeConfiguration(record) ==
                              EncodeConfiguration(TVirtualModule::DefaultConfiguration());
    };
    TExchangeOptions fullWait;
    fullWait.WaitMs = kWaitMs;
    // With this off, the exchange keeps listening until WaitMs has passed, which gives the
    // reference result.
    fullWait.FinishEarly = false;
    const auto full = [&fullWait](THidDevice* link, bool save) {
        TZorvanWifiConfiguration record = CallersRecord();
        return save ? SaveConfiguration(link, EditedConfiguration(), fullWait)
                    : LoadConfiguration(link, record, fullWait) &&
                          EncodeConfiguration(record) ==
                              EncodeConfiguration(TVirtualModule::DefaultConfiguration());
    };
    for (const Row& row : rows) {
        for (const bool save : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (save ? ", save" : ", load"));
            EXPECT_EQ(RunOperation(save, row.arrange, plain),
                      RunOperation(save, row.arrange, full));
        }
    }
}

// Finishing at all shows the reply was taken before the wait was over.
TEST_F(ExchangeTest, PlainFormsReturnOnceTheReplyIsSettled) {
    // A form that sat out the wait would hold the test for an hour per call, so no clock has to be
    // read.
    constexpr int kHourMs = 3600 * 1000;
    TZorvanWifiConfiguration record;
    EXPECT_TRUE(LoadConfiguration(Link(), record, kHourMs));
    EXPECT_TRUE(SaveConfiguration(Link(), EditedConfiguration(), kHourMs));
}

// The wait is the only pacing: a reply queued after it is not waited for.
TEST_F(ExchangeTest, AReplyDueAfterTheWaitIsNotHeard) {
    // Ends 900 ms before the reply is due, which leaves room for a slow machine without letting
    // the reply in.
    constexpr int kWaitMs = 100;
    SetFault(*m_module, [](TVirtualModuleBehaviour& b) { b.ReplyDelay = 1000ms; });
    TZorvanWifiConfiguration record;
    EXPECT_FALSE(LoadConfiguration(Link(), record, kWaitMs));
}

TEST_F(ExchangeTest, CodelessReplyFrameRaises) {
    SetFault(*m_module, [](TVirtualModuleBehaviour& b) { b.Faults.EightByteFrame = true; });
    TZorvanWifiConfiguration record;
    // This fault raises instead of returning false, so it is tested apart from the others. FAIL
    // catches the case of a plain return.
    try {
        LoadConfiguration(Link(), record, kNoWait);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Incorrect PACKET (Velkor format 97)!");
    }
}

TEST(ExchangeNullDeviceTest, EveryOperationFails) {
    TZorvanWifiConfiguration record = CallersRecord();
    // A null device is an ordinary failure, not an exception, and does to the record what a failed
    // exchange does.
    EXPECT_FALSE(LoadConfiguration(nullptr, record));
    ExpectLoadFailedAndKeptTheRecord(record);
    EXPECT_FALSE(SaveConfiguration(nullptr, EditedConfiguration()));

    std::string reply = "left over";
    uint8_t ack = 0x77;
    EXPECT_FALSE(Transact(nullptr, kRequestAddress, kRequestTag, kLoadCode, "", reply, ack));
    EXPECT_EQ(reply, "");
    EXPECT_EQ(ack, 0x77);
}

// Two programs on one module: the fixture's link and another program's own
// handle and link on the same device, as the window and the tool would have.
class TwoProgramsTest : public ExchangeTest {
protected:
    TwoProgramsTest()
        : m_other(TVirtualHidBus::Api(), THidDeviceInfo{m_virtual.Path(),
                                                        m_module->Identity().VendorID,
                                                        m_module->Identity().ProductID,
                                                        {},
                                                        {},
                                                        {}}) {
        // The fatal ASSERT macros cannot be used in a constructor, because they contain a return;
        // throwing makes the test fail instead.
        if (!m_other.SetNumInputBuffers(TVirtualLink::kInputBuffers))
            throw std::runtime_error("the second handle cannot be opened");
        m_otherLink.SetDevice(&m_other);
    }

    // The outcome of the last exchange it saw.
    class TLastFailure final : public TExchangeObserver {
    public:
        void ReportTraced(const TTracedReport&) override {}
        // Each exchange overwrites the last value, so read it before starting the next one.
        void ExchangeEnded(const TExchangeSummary& summary) override { Failure = summary.Failure; }
        TExchangeFailure Failure = TExchangeFailure::None;
    };

    TJvHidDevice m_other;
    THidDevice m_otherLink;  // detaches before m_other goes
};

TEST_F(TwoProgramsTest, AModuleAnotherProgramHoldsIsBusyAndHearsNothing) {
    std::unique_ptr<THidDeviceLock> held;
    // The lock lasts as long as held owns it. It is taken through the other handle, so the
    // fixture's own link meets it as another program's.
    ASSERT_EQ(m_other.Lock(0, held), TDeviceLock::TResult::Taken);
    TLastFailure last;
    const TExchangeOptions options{.WaitMs = kNoWait, .LockWaitMs = 20, .Observer = &last};

    TZorvanWifiConfiguration record = CallersRecord();
    EXPECT_FALSE(LoadConfiguration(Link(), record, options));
    EXPECT_EQ(last.Failure, TExchangeFailure::Busy);
    EXPECT_FALSE(SaveConfiguration(Link(), EditedConfiguration(), options));
    EXPECT_EQ(last.Failure, TExchangeFailure::Busy);
    EXPECT_TRUE(m_module->ReceivedReports().empty()) << "a busy module is sent nothing";
    ExpectSameSettings(m_module->Configuration(), TVirtualModule::DefaultConfiguration());

    held.reset();
    EXPECT_TRUE(LoadConfiguration(Link(), record, options));
    EXPECT_EQ(last.Failure, TExchangeFailure::None);
}

TEST_F(TwoProgramsTest, AModuleThatLeavesWhileAProgramWaitsFailsAtOnce) {
    std::unique_ptr<THidDeviceLock> held;
    ASSERT_EQ(m_other.Lock(0, held), TDeviceLock::TResult::Taken);
    TLastFailure last;
    // Longer than any test may take: only the module's leaving ends the wait.
    const TExchangeOptions options{.WaitMs = kNoWait, .LockWaitMs = 3600 * 1000, .Observer = &last};
    // Waits in its own thread because the lock is held here and the load would block this thread
    // for the whole LockWaitMs.
    std::jthread waiter([&] {
        TZorvanWifiConfiguration record;
        EXPECT_FALSE(LoadConfiguration(Link(), record, options));
    });
    // Nothing ensures that the waiter is already waiting at this point, so the expected outcome
    // has to be the same whether the module leaves before or during the wait.
    ASSERT_TRUE(TVirtualHidBus::Instance().Unplug(m_virtual.Path()));
    // Joined before last is read, since the waiter's thread writes it.
    waiter.join();
    EXPECT_EQ(last.Failure, TExchangeFailure::WriteFailed);
    EXPECT_TRUE(m_module->ReceivedReports().empty());
}

// Each program saves and loads back as fast as it can. Without the lock one
// takes the other's reply (a load handed a save's bare acknowledgement) or the
// two requests' reports interleave on the wire.
TEST_F(TwoProgramsTest, TwoProgramsTakeTurnsAndEachGetsItsOwnReply) {
    // The delay leaves a gap between request and answer in which the other program could break in.
    SetFault(*m_module, [](TVirtualModuleBehaviour& b) { b.ReplyDelay = 1ms; });
    constexpr int kRounds = 40;
    const auto program = [](THidDevice* link, const std::string& name) {
        // The lock wait is long so that waiting through the other program's exchanges does not end
        // as Busy.
        const TExchangeOptions options{.WaitMs = 5000, .LockWaitMs = 60000};
        for (int round = 0; round < kRounds; ++round) {
            TZorvanWifiConfiguration written = EditedConfiguration();
            written.Ssid = name + std::to_string(round);
            EXPECT_TRUE(SaveConfiguration(link, written, options)) << written.Ssid;
            TZorvanWifiConfiguration loaded;
            // The loaded name is not compared with the written one: no turn is used, so the other
            // program may save between this save and this load.
            EXPECT_TRUE(LoadConfiguration(link, loaded, options)) << written.Ssid;
        }
    };
    {
        // Both threads are joined at the end of this block, so the module's logs are read after
        // the last exchange.
        std::jthread first(program, Link(), "first ");
        std::jthread second(program, &m_otherLink, "second ");
    }
    EXPECT_TRUE(m_module->RejectedReports().empty());
    // Two programs, 40 rounds and three reports per round make 240.
    EXPECT_EQ(m_module->ReceivedReports().size(), 2u * kRounds * 3u)
        << "every save in two reports and every load in one, each sent once";
}

}  // namespace
