#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <tuple>

#include <benchmark/benchmark.h>

#include "device/Configuration.h"
#include "device/Frame.h"

// FindFrame over receive buffers, against a plain memchr scan for the frame
// prefix over the same bytes, the baseline in the same run.

namespace {

constexpr size_t kKiB = 1024;
constexpr size_t kMiB = 1024 * kKiB;
constexpr size_t kReceiveBufferSize = 8 * kKiB;
constexpr uint8_t kModuleAddress = 0x31;
constexpr uint8_t kModuleTag = 0x00;
constexpr uint8_t kAccepted = 0x00;
constexpr std::mt19937::result_type kNoiseSeed = 97;

std::string Noise(size_t size) {
    std::mt19937 random(kNoiseSeed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// The reply to a load request: 85 bytes, Length 0x51, a 76-byte read image.
std::string LoadReply() {
    TZorvanWifiConfiguration record;
    record.Ssid = "Workshop";
    record.Password = "correct horse battery";
    record.Security = 4;
    record.Dhcp = true;
    record.Ip = {192, 168, 1, 10};
    record.Mask = {255, 255, 255, 0};
    const std::string mac("\x00\x1A\x2B\x3C\x4D\x5E", std::tuple_size_v<TMacOctets>);
    return BuildFrame(kModuleAddress, kModuleTag, kAccepted, EncodeConfiguration(record) + mac);
}

std::string ReplyAfterNoise() {
    const std::string reply = LoadReply();
    return Noise(kReceiveBufferSize - reply.size()) + reply;
}

std::string RandomMiB() {
    return Noise(kMiB);
}

// A frame start every 5 bytes, each with a Length that fits the buffer, and a
// fifth byte that makes its block sum to 0 modulo 256. Each candidate ends 3
// bytes before the blocks do (or is as long as Length allows), so its checksum
// covers whole blocks (checksum 0xFF) and its checksum byte is the "*" of a
// block: every candidate reaches the checksum test and fails it. The last two
// blocks have no room for such a candidate and claim Length 0xFFFF instead.
std::string Adversarial(size_t size) {
    constexpr size_t kBlockSize = 5;
    constexpr size_t kGapAtEnd = 3;
    constexpr size_t kLongestLength = 0xFFFD;  // Length + 2 a multiple of kBlockSize
    constexpr size_t kTooLong = 0xFFFF;
    constexpr size_t kShortestRoom = 3 * kBlockSize;
    const size_t blocksEnd = size - size % kBlockSize;
    std::string bytes(size, '\0');
    for (size_t p = 0; p + kBlockSize <= blocksEnd; p += kBlockSize) {
        const size_t room = blocksEnd - p;
        size_t length = kTooLong;
        if (room >= kShortestRoom)
            length = std::min(room - kFrameHeaderSize - kGapAtEnd, kLongestLength);
        const auto high = static_cast<uint8_t>(length >> 8);
        const auto low = static_cast<uint8_t>(length);
        bytes[p] = static_cast<char>(kFramePrefix);
        bytes[p + 1] = static_cast<char>(kFrameFormatId);
        bytes[p + 2] = static_cast<char>(high);
        bytes[p + 3] = static_cast<char>(low);
        bytes[p + 4] = static_cast<char>(-(kFramePrefix + kFrameFormatId + high + low));
    }
    return bytes;
}

std::string AdversarialMiB() {
    return Adversarial(kMiB);
}
std::string Adversarial64KiB() {
    return Adversarial(64 * kKiB);
}

void BM_FindFrame(benchmark::State& state, std::string (*make)(), bool holdsFrame) {
    const std::string received = make();
    TVelkorFormat97 frame;
    if (FindFrame(received, frame) != holdsFrame) {
        state.SkipWithError("buffer does not hold what it should");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindFrame(received, frame));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * received.size()));
}

void BM_MemchrScan(benchmark::State& state, std::string (*make)(), bool /*holdsFrame*/) {
    const std::string received = make();
    for (auto _ : state) {
        size_t prefixes = 0;
        const char* next = received.data();
        const char* const end = received.data() + received.size();
        while ((next = static_cast<const char*>(std::memchr(next, kFramePrefix, end - next)))) {
            ++prefixes;
            ++next;
        }
        benchmark::DoNotOptimize(prefixes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * received.size()));
}

}  // namespace

BENCHMARK_CAPTURE(BM_FindFrame, reply_after_8KiB_noise, ReplyAfterNoise, true);
BENCHMARK_CAPTURE(BM_MemchrScan, reply_after_8KiB_noise, ReplyAfterNoise, true);
BENCHMARK_CAPTURE(BM_FindFrame, random_1MiB, RandomMiB, false);
BENCHMARK_CAPTURE(BM_MemchrScan, random_1MiB, RandomMiB, false);
BENCHMARK_CAPTURE(BM_FindFrame, adversarial_1MiB, AdversarialMiB, false);
BENCHMARK_CAPTURE(BM_MemchrScan, adversarial_1MiB, AdversarialMiB, false);
BENCHMARK_CAPTURE(BM_FindFrame, adversarial_64KiB, Adversarial64KiB, false);
BENCHMARK_CAPTURE(BM_MemchrScan, adversarial_64KiB, Adversarial64KiB, false);
