#include "device/Exchange.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "device/Configuration.h"
#include "sim/VirtualHidBus.h"
#include "sim/VirtualModule.h"
#include "tests/hid/VirtualLink.h"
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

enum class TOutcome { Success, Failure, Raises };

struct TFault {
    const char* name;
    // Sets the module up to show the fault in the next exchange.
    std::function<void(TVirtualModule&, TVirtualModuleBehaviour&, std::mt19937&, bool save)> apply;
    TOutcome load;
    TOutcome save;
};

const TFault kFaults[] = {
    {"none", [](auto&, auto&, TRandom&, bool) {}, TOutcome::Success, TOutcome::Success},
    {"reply split over reports",
     [](auto&, auto& b, TRandom& random, bool) {
         b.ReplyChunkSize = std::uniform_int_distribution<size_t>(1, 62)(random);
     },
     TOutcome::Success, TOutcome::Success},
    {"stale reply queued", [](auto& module, auto&, TRandom&, bool) { module.QueueStaleReply(); },
     TOutcome::Success, TOutcome::Success},
    {"unanswered", [](auto&, auto& b, TRandom&, bool) { b.Silent = true; }, TOutcome::Failure,
     TOutcome::Failure},
    {"answered too late", [](auto&, auto& b, TRandom&, bool) { b.ReplyDelay = kLate; },
     TOutcome::Failure, TOutcome::Failure},
    {"refused",
     [](auto&, auto& b, TRandom& random, bool) {
         b.Ack = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 255)(random));
     },
     TOutcome::Failure, TOutcome::Failure},
    {"damaged checksum", [](auto&, auto& b, TRandom&, bool) { b.DamageChecksum = true; },
     TOutcome::Failure, TOutcome::Failure},
    {"count-0 report ahead", [](auto&, auto& b, TRandom&, bool) { b.CountZeroReportFirst = true; },
     TOutcome::Failure, TOutcome::Failure},
    {"load reply of 75 bytes", [](auto&, auto& b, TRandom&, bool) { b.ShortLoadReply = true; },
     TOutcome::Failure, TOutcome::Success},
    {"save reply with data", [](auto&, auto& b, TRandom&, bool) { b.SaveReplyWithData = true; },
     TOutcome::Success, TOutcome::Failure},
    {"8-byte reply frame", [](auto&, auto& b, TRandom&, bool) { b.EightByteFrame = true; },
     TOutcome::Raises, TOutcome::Raises},
    {"unplugged mid-exchange", [](auto&, auto& b, TRandom&, bool) { b.UnplugOnRequest = true; },
     TOutcome::Failure, TOutcome::Failure},
    {"request write fails",
     [](auto&, auto& b, TRandom& random, bool save) {
         // A save request takes two reports: fail either of them.
         b.WritesBeforeFailure = save ? std::uniform_int_distribution<int>(0, 1)(random) : 0;
     },
     TOutcome::Failure, TOutcome::Failure},
};

int SoakCount() {
    const char* text = std::getenv(kCountVariable);
    if (text == nullptr) {
        return kDefaultCount;
    }
    int count = 0;
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, count);
    if (error != std::errc() || rest != end || count < 0) {
        ADD_FAILURE() << kCountVariable << " is not a count of exchanges: \"" << text << '"';
        return 0;
    }
    return count;
}

std::string RandomText(TRandom& random) {
    const size_t size = std::uniform_int_distribution<size_t>(0, kConfigurationTextSize)(random);
    std::uniform_int_distribution<int> letter('!', '~');
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += static_cast<char>(letter(random));
    }
    return text;
}

TZorvanWifiConfiguration RandomConfiguration(TRandom& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    TZorvanWifiConfiguration configuration;
    configuration.Ssid = RandomText(random);
    configuration.Password = RandomText(random);
    configuration.Security = static_cast<uint8_t>(byte(random) % 8);
    configuration.Dhcp = byte(random) % 2 == 0;
    for (uint8_t& octet : configuration.Ip) {
        octet = static_cast<uint8_t>(byte(random));
    }
    for (uint8_t& octet : configuration.Mask) {
        octet = static_cast<uint8_t>(byte(random));
    }
    return configuration;
}

bool SameSettings(const TZorvanWifiConfiguration& a, const TZorvanWifiConfiguration& b) {
    return a.Ssid == b.Ssid && a.Password == b.Password && a.Security == b.Security &&
           a.Dhcp == b.Dhcp && a.Ip == b.Ip && a.Mask == b.Mask && a.Mac == b.Mac;
}

// Load and save exchanges against a module showing faults drawn at random:
// every exchange must end exactly as its fault dictates, and a success must
// carry the right data.
TEST(ExchangeSoakTest, RandomFaultsNeverPassForSuccess) {
    const int count = SoakCount();
    TRandom random(kSeed);
    auto module = std::make_shared<TVirtualModule>();
    auto virtualLink = std::make_unique<TVirtualLink>(module);

    for (int exchange = 0; exchange < count && !testing::Test::HasFailure(); ++exchange) {
        const TFault& fault =
            kFaults[std::uniform_int_distribution<size_t>(0, std::size(kFaults) - 1)(random)];
        const bool save = random() % 2 == 0;
        SCOPED_TRACE(testing::Message() << "exchange " << exchange << ", "
                                        << (save ? "save" : "load") << ", fault: " << fault.name);

        TVirtualModuleBehaviour behaviour;
        fault.apply(*module, behaviour, random, save);
        module->SetBehaviour(behaviour);
        const TZorvanWifiConfiguration before = module->Configuration();
        const TZorvanWifiConfiguration sent = RandomConfiguration(random);
        TZorvanWifiConfiguration loaded;

        TOutcome outcome = TOutcome::Failure;
        try {
            const bool succeeded = save ? SaveConfiguration(&virtualLink->Link(), sent, 0)
                                        : LoadConfiguration(&virtualLink->Link(), loaded, 0);
            outcome = succeeded ? TOutcome::Success : TOutcome::Failure;
        } catch (const Exception&) {
            outcome = TOutcome::Raises;
        }

        EXPECT_EQ(outcome, save ? fault.save : fault.load);
        if (outcome == TOutcome::Success && save) {
            TZorvanWifiConfiguration expected = sent;
            expected.Mac = before.Mac;
            EXPECT_TRUE(SameSettings(module->Configuration(), expected));
        } else if (outcome == TOutcome::Success) {
            EXPECT_TRUE(SameSettings(loaded, before));
        }

        TVirtualHidBus::Instance().AdvanceClock(kLate);
        if (behaviour.UnplugOnRequest) {
            virtualLink.reset();
            module = std::make_shared<TVirtualModule>();
            virtualLink = std::make_unique<TVirtualLink>(module);
        }
    }
}

}  // namespace
