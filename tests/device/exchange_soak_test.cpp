/*
 * Runs a long random sequence of load and save exchanges against a virtual module and checks that
 * no success is reported wrongly. A fixed seed drives the faults, texts and settings through a
 * single generator, so adding or moving a draw changes what follows. For each exchange the drawn
 * faults fill one behaviour, the exchange runs, and a reported success is compared with the
 * module's own request log and configuration. Leftover replies stay queued for the next exchange;
 * module and link are replaced just after an unplugging. Totals per fault are printed at the end.
 */
#include "device/Exchange.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/Configuration.h"
#include "device/Frame.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualModule.h"
#include "tests/support/VirtualLink.h"
#include "text/Exception.h"

namespace {

using namespace std::chrono_literals;

constexpr char kCountVariable[] = "ZORVAN_SOAK_COUNT";
constexpr int kDefaultCount = 500;
constexpr std::mt19937::result_type kSeed = 0x5A0C;
// Later than the wait of 0; brought due on the bus clock after the exchange,
// so that the next exchange meets it as a stale reply.
constexpr std::chrono::milliseconds kLate = 1h;

using TRandom = std::mt19937;

// One fault the module can show in an exchange; several are drawn at once.
struct TFault {
    // Also the key of the printed totals, so two faults with one name would be counted together.
    const char* name;
    // Runs when the fault is drawn, before the behaviour reaches the module. QueueStaleReply
    // therefore acts on the module at once, while the other faults just fill in the behaviour.
    std::function<void(TVirtualModule&, TVirtualModuleBehaviour&, TRandom&)> apply;
    // The exchange must still succeed when only such faults are drawn.
    bool harmlessToLoad;
    bool harmlessToSave;
};

const TFault kFaults[] = {
    {"reply split over reports",
     [](auto&, auto& b, TRandom& random) {
         b.Faults.ReplyChunkSize = std::uniform_int_distribution<size_t>(1, 62)(random);
     },
     true, true},
    {"stale reply queued", [](auto& module, auto&, TRandom&) { module.QueueStaleReply(); }, true,
     true},
    {"unanswered", [](auto&, auto& b, TRandom&) { b.Faults.Silent = true; }, false, false},
    // Brought due after the exchange, so the next one meets it as a late reply.
    {"answered too late", [](auto&, auto& b, TRandom&) { b.ReplyDelay = kLate; }, false, false},
    {"refused",
     [](auto&, auto& b, TRandom& random) {
         // The standard does not allow uint8_t as the distribution's type, so an int is drawn and
         // narrowed. Zero is left out of the range.
         b.Faults.Ack = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 255)(random));
     },
     false, false},
    {"damaged checksum", [](auto&, auto& b, TRandom&) { b.Faults.DamageChecksum = true; }, false,
     false},
    {"count-0 report ahead", [](auto&, auto& b, TRandom&) { b.Faults.CountZeroReportFirst = true; },
     false, false},
    {"load reply of 75 bytes", [](auto&, auto& b, TRandom&) { b.Faults.ShortLoadReply = true; },
     false, true},
    {"save reply with data", [](auto&, auto& b, TRandom&) { b.Faults.SaveReplyWithData = true; },
     true, false},
    {"8-byte reply frame", [](auto&, auto& b, TRandom&) { b.Faults.EightByteFrame = true; }, false,
     false},
    {"unplugged mid-exchange", [](auto&, auto& b, TRandom&) { b.UnplugOnRequest = true; }, false,
     false},
    // A save request takes two reports: either may fail.
    {"request write fails",
     [](auto&, auto& b, TRandom& random) {
         // A load request takes one report, so with a draw of 1 a load can still succeed. A false
         // harmless flag does not demand failure, it just lifts the demand for success.
         b.WritesBeforeFailure = std::uniform_int_distribution<int>(0, 1)(random);
     },
     false, false},
    {"request write taken short",
     [](auto&, auto& b, TRandom& random) {
         b.WritesBeforeFailure = std::uniform_int_distribution<int>(0, 1)(random);
         b.ShortWrites = true;
     },
     false, false},
};

constexpr size_t kMaxFaultsPerExchange = 3;

// Totals for one fault. Successes, failures and raised add up to exchanges as long as a call is
// not reported both as succeeded and as raised.
struct TFaultCounts {
    int exchanges = 0;
    int successes = 0;
    int failures = 0;
    int raised = 0;

    void Add(bool succeeded, bool raisedException) {
        ++exchanges;
        successes += succeeded ? 1 : 0;
        raised += raisedException ? 1 : 0;
        failures += !succeeded && !raisedException ? 1 : 0;
    }
};

int SoakCount() {
    const char* text = std::getenv(kCountVariable);
    if (text == nullptr)
        return kDefaultCount;
    int count = 0;
    const char* end = text + std::strlen(text);
    // from_chars takes no leading space or plus sign and reports overflow as an error. Comparing
    // rest with end refuses "20x", and an empty value is an error too.
    const auto [rest, error] = std::from_chars(text, end, count);
    if (error != std::errc() || rest != end || count < 0) {
        ADD_FAILURE() << kCountVariable << " is not a count of exchanges: \"" << text << '"';
        // Zero keeps the loop from running; the failure recorded above already fails the test.
        return 0;
    }
    return count;
}

std::string RandomText(TRandom& random) {
    const size_t size = std::uniform_int_distribution<size_t>(0, kConfigurationTextSize)(random);
    // The range starts after the space, so decoding has no leading byte to trim and a loaded name
    // can equal the saved one.
    std::uniform_int_distribution<int> letter('!', '~');
    std::string text;
    for (size_t i = 0; i < size; ++i)
        text += static_cast<char>(letter(random));
    return text;
}

TZorvanWifiConfiguration RandomConfiguration(TRandom& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    // The Mac stays unset because a save does not send it.
    TZorvanWifiConfiguration configuration;
    configuration.Ssid = RandomText(random);
    configuration.Password = RandomText(random);
    configuration.Security = static_cast<uint8_t>(byte(random) % 8);
    configuration.Dhcp = byte(random) % 2 == 0;
    for (uint8_t& octet : configuration.Ip)
        octet = static_cast<uint8_t>(byte(random));
    for (uint8_t& octet : configuration.Mask)
        octet = static_cast<uint8_t>(byte(random));
    return configuration;
}

// Did the module carry out this very request during the exchange, and accept it?
bool ModuleAccepted(const TVirtualModule& module, size_t requestsBefore, uint8_t code,
                    const std::string& data) {
    // Entries before requestsBefore belong to earlier exchanges. The count must come from this
    // same module's log, taken before the exchange, or the start could lie past the end.
    const std::vector<TVirtualModuleRequest>& requests = module.Requests();
    return std::any_of(requests.begin() + static_cast<std::ptrdiff_t>(requestsBefore),
                       requests.end(), [&](const TVirtualModuleRequest& carried) {
                           return carried.Request.Code == code && carried.Request.Data == data &&
                                  carried.Ack == TVirtualModule::kAcceptedAck && carried.Replied;
                       });
}

// Load and save exchanges one after another against a module showing up to
// three faults at once, drawn at random, with whatever earlier exchanges left
// queued. An exchange may report success only when the module carried out
// that very request and accepted it, and a success must carry the right data;
// with harmless faults only, it must succeed.
TEST(ExchangeSoakTest, CombinedFaultsNeverPassForSuccess) {
    const int count = SoakCount();
    TRandom random(kSeed);
    auto module = std::make_shared<TVirtualModule>();
    auto virtualLink = std::make_unique<TVirtualLink>(module);
    std::map<std::string, TFaultCounts> counts;
    int falseSuccesses = 0;

    // Stops after the first failure, so the trace names the exchange that went wrong first and
    // later ones do not bury it.
    for (int exchange = 0; exchange < count && !testing::Test::HasFailure(); ++exchange) {
        const bool save = random() % 2 == 0;
        const size_t drawn =
            std::uniform_int_distribution<size_t>(0, kMaxFaultsPerExchange)(random);
        TVirtualModuleBehaviour behaviour;
        std::vector<const TFault*> faults;
        std::string names;
        bool harmless = true;
        // The same fault can be drawn twice, and where two faults set the same field the later one
        // holds.
        for (size_t i = 0; i < drawn; ++i) {
            const TFault& fault =
                kFaults[std::uniform_int_distribution<size_t>(0, std::size(kFaults) - 1)(random)];
            fault.apply(*module, behaviour, random);
            faults.push_back(&fault);
            names += std::string(names.empty() ? "" : ", ") + fault.name;
            harmless = harmless && (save ? fault.harmlessToSave : fault.harmlessToLoad);
        }
        SCOPED_TRACE(testing::Message() << "exchange " << exchange << ", "
                                        << (save ? "save" : "load") << ", faults: " << names);
        module->SetBehaviour(behaviour);
        // Taken before the exchange because a save changes the module: a load must return exactly
        // this, and a save must leave its Mac in place.
        const TZorvanWifiConfiguration before = module->Configuration();
        const size_t requestsBefore = module->Requests().size();
        const TZorvanWifiConfiguration sent = RandomConfiguration(random);
        TZorvanWifiConfiguration loaded;

        bool succeeded = false;
        bool raised = false;
        // A codeless reply raises Exception instead of returning false; succeeded then stays
        // false.
        try {
            succeeded = save ? SaveConfiguration(&virtualLink->Link(), sent, 0)
                             : LoadConfiguration(&virtualLink->Link(), loaded, 0);
        } catch (const Exception&) {
            raised = true;
        }

        if (succeeded) {
            TZorvanWifiConfiguration expected = sent;
            expected.Mac = before.Mac;
            const bool right =
                save ? ModuleAccepted(*module, requestsBefore, kSaveCode,
                                      EncodeConfiguration(sent)) &&
                           module->Configuration() == expected
                     : ModuleAccepted(*module, requestsBefore, kLoadCode, "") && loaded == before;
            EXPECT_TRUE(right) << "a success the module did not give";
            falseSuccesses += right ? 0 : 1;
        } else if (harmless) {
            ADD_FAILURE() << "only harmless faults, yet the exchange failed";
        }
        // A fault drawn twice in one exchange is counted twice, so the totals per fault can add up
        // to more than the number of exchanges.
        for (const TFault* fault : faults)
            counts[fault->name].Add(succeeded, raised);
        if (faults.empty())
            counts["(no fault)"].Add(succeeded, raised);

        TVirtualHidBus::Instance().AdvanceClock(kLate);
        if (behaviour.UnplugOnRequest) {
            // The old link is destroyed before the new one is built. The new module brings its own
            // configuration and request log, which fits because both are read afresh at the start
            // of each exchange.
            virtualLink.reset();
            module = std::make_shared<TVirtualModule>();
            virtualLink = std::make_unique<TVirtualLink>(module);
        }
    }

    std::cout << count << " exchanges, " << falseSuccesses << " false successes\n";
    for (const auto& [name, tally] : counts) {
        std::cout << "  " << name << ": " << tally.exchanges << " exchanges, " << tally.successes
                  << " succeeded, " << tally.failures << " failed, " << tally.raised << " raised\n";
    }
    EXPECT_EQ(falseSuccesses, 0);
}

}  // namespace
