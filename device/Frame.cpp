#include "device/Frame.h"

#include <stdexcept>
#include <vector>

#include "text/Exception.h"

namespace {

constexpr unsigned kBitsPerByte = 8;
constexpr size_t kLowByteMask = 0xFF;
constexpr size_t kMaxLength = 0xFFFF;
constexpr size_t kMaxDataSize = kMaxLength - kFrameLengthOverhead;
constexpr char kFrameStart[] = {static_cast<char>(kFramePrefix), static_cast<char>(kFrameFormatId)};
constexpr std::string_view kFrameStartView(kFrameStart, sizeof kFrameStart);

uint8_t ByteAt(std::string_view bytes, size_t offset) {
    return static_cast<uint8_t>(bytes[offset]);
}

// Length as stored at offsets 2 and 3; bytes must hold the header.
size_t DeclaredLength(std::string_view bytes) {
    return (size_t{ByteAt(bytes, kFrameLengthOffset)} << kBitsPerByte) |
           ByteAt(bytes, kFrameLengthOffset + 1);
}

// The six tests of ValidateFrame in their order. The checksum of the bytes
// before the checksum byte comes from bodyChecksum, so that FindFrame can
// answer it from running sums instead of summing every candidate again.
template <typename TBodyChecksum>
int CheckFrame(std::string_view candidate, TBodyChecksum bodyChecksum) {
    if (candidate.size() < kFrameMinValidSize)
        return kFrameTooShort;
    if (ByteAt(candidate, kFramePrefixOffset) != kFramePrefix)
        return kFrameBadPrefix;
    if (ByteAt(candidate, kFrameFormatIdOffset) != kFrameFormatId)
        return kFrameBadFormatId;
    if (candidate.size() != DeclaredLength(candidate) + kFrameHeaderSize)
        return kFrameBadLength;
    if (ByteAt(candidate, candidate.size() - kFrameTrailerSize) != bodyChecksum())
        return kFrameBadChecksum;
    if (ByteAt(candidate, candidate.size() - 1) != kFrameTerminator)
        return kFrameBadTerminator;
    return kFrameValid;
}

// 8-bit sums of byte ranges of one buffer in O(1) each, from prefix sums that
// are extended only as far as a query reaches. Queries must not begin before
// the first query's start, which FindFrame's rising offsets guarantee.
class TRunningSum {
public:
    explicit TRunningSum(std::string_view bytes) : m_bytes(bytes) {}

    // Sum of the bytes at offsets begin .. end - 1, modulo 256.
    uint8_t Sum(size_t begin, size_t end) {
        if (m_prefix.empty()) {
            m_origin = begin;
            m_prefix.reserve(m_bytes.size() - begin + 1);
            m_prefix.push_back(0);
        }
        Extend(end);
        return static_cast<uint8_t>(m_prefix[end - m_origin] - m_prefix[begin - m_origin]);
    }

private:
    void Extend(size_t end) {
        const size_t known = m_prefix.size();
        const size_t wanted = end - m_origin + 1;
        if (wanted <= known)
            return;
        m_prefix.resize(wanted);
        // Plain pointers: stores through uint8_t* would otherwise force the
        // compiler to reload both buffers' addresses for every byte.
        const char* source = m_bytes.data() + m_origin + known - 1;
        uint8_t* target = m_prefix.data() + known;
        uint8_t* const targetEnd = m_prefix.data() + wanted;
        uint8_t sum = target[-1];
        while (target != targetEnd) {
            sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(*source++));
            *target++ = sum;
        }
    }

    std::string_view m_bytes;
    size_t m_origin = 0;
    std::vector<uint8_t> m_prefix;  // m_prefix[i]: sum of m_bytes[m_origin, m_origin + i)
};

}  // namespace

uint8_t FrameChecksum(std::string_view bytes) {
    uint8_t sum = 0;
    for (const char byte : bytes)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(byte));
    return static_cast<uint8_t>(kChecksumBase - sum);
}

std::string BuildFrame(uint8_t address, uint8_t tag, uint8_t code, const std::string& data) {
    if (data.size() > kMaxDataSize)
        throw std::length_error("frame data longer than a 16-bit Length can describe");
    const size_t length = data.size() + kFrameLengthOverhead;
    std::string frame;
    frame.reserve(length + kFrameHeaderSize);
    frame += static_cast<char>(kFramePrefix);
    frame += static_cast<char>(kFrameFormatId);
    frame += static_cast<char>(length >> kBitsPerByte);
    frame += static_cast<char>(length & kLowByteMask);
    frame += static_cast<char>(address);
    frame += static_cast<char>(tag);
    frame += static_cast<char>(code);
    frame += data;
    frame += static_cast<char>(FrameChecksum(frame));
    frame += static_cast<char>(kFrameTerminator);
    return frame;
}

int ValidateFrame(std::string_view candidate) {
    return CheckFrame(candidate, [candidate] {
        return FrameChecksum(candidate.substr(0, candidate.size() - kFrameTrailerSize));
    });
}

TVelkorFormat97 ParseFrame(std::string_view frame) {
    if (frame.size() < kFrameMinParseSize)
        throw Exception(kIncorrectPacketMessage);
    const size_t length = DeclaredLength(frame);
    if (length < kFrameLengthOverhead || length + kFrameHeaderSize > frame.size())
        throw Exception(kIncorrectPacketMessage);
    TVelkorFormat97 record;
    record.Prefix = ByteAt(frame, kFramePrefixOffset);
    record.FormatId = ByteAt(frame, kFrameFormatIdOffset);
    record.Length = static_cast<uint16_t>(length);
    record.Address = ByteAt(frame, kFrameAddressOffset);
    record.Tag = ByteAt(frame, kFrameTagOffset);
    record.Code = ByteAt(frame, kFrameCodeOffset);
    record.Data = std::string(frame.substr(kFrameDataOffset, length - kFrameLengthOverhead));
    record.Checksum = ByteAt(frame, length + kFrameHeaderSize - kFrameTrailerSize);
    record.Terminator = ByteAt(frame, length + kFrameHeaderSize - 1);
    return record;
}

std::optional<size_t> FindValidFrameOffset(std::string_view bytes) {
    TRunningSum sums(bytes);
    for (size_t start = bytes.find(kFrameStartView); start != std::string_view::npos;
         start = bytes.find(kFrameStartView, start + 1)) {
        // Every later start lacks its length bytes too.
        if (bytes.size() - start < kFrameHeaderSize)
            return std::nullopt;
        const std::string_view rest = bytes.substr(start);
        const std::string_view candidate = rest.substr(0, DeclaredLength(rest) + kFrameHeaderSize);
        const int result = CheckFrame(candidate, [&sums, start, &candidate] {
            const uint8_t sum = sums.Sum(start, start + candidate.size() - kFrameTrailerSize);
            return static_cast<uint8_t>(kChecksumBase - sum);
        });
        if (result == kFrameValid)
            return start;
    }
    return std::nullopt;
}

bool FindFrame(const std::string& received, TVelkorFormat97& frame) {
    const std::string_view bytes(received);
    const std::optional<size_t> start = FindValidFrameOffset(bytes);
    if (!start)
        return false;
    const std::string_view rest = bytes.substr(*start);
    frame = ParseFrame(rest.substr(0, DeclaredLength(rest) + kFrameHeaderSize));
    return true;
}
