#include "security/KDFx.h"

#include "security/Whirlpool0.h"

#include <cstring>

namespace {

void putBigEndian32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

} // namespace

Botan::secure_vector<std::uint8_t> KDFx(const std::uint8_t* data, std::size_t dataSize,
                                        const std::uint8_t* seed, std::size_t seedSize)
{
    // One buffer holds every hash input: the fixed part (index, seed, data) sits at `fixed`, and the
    // varying head (counter and key bytes so far) is written just before it, so each of the hashes
    // reads one contiguous message and nothing is copied per hash but the head.
    constexpr std::size_t fixed = 4 + kKDFxMaskSize;
    Botan::secure_vector<std::uint8_t> buffer(fixed + 12 + seedSize + dataSize);
    std::uint8_t* tail = buffer.data() + fixed;
    putBigEndian32(tail, kKDFxIndex);
    putBigEndian32(tail + 4, static_cast<std::uint32_t>(seedSize));
    if (seedSize != 0)
        std::memcpy(tail + 8, seed, seedSize);
    putBigEndian32(tail + 8 + seedSize, static_cast<std::uint32_t>(dataSize));
    if (dataSize != 0)
        std::memcpy(tail + 12 + seedSize, data, dataSize);

    Botan::secure_vector<std::uint8_t> key(kKDFxMaskSize);
    for (std::size_t i = 0; i < kKDFxMaskSize; ++i) {
        std::uint8_t* head = tail - i - 4;
        putBigEndian32(head, static_cast<std::uint32_t>(i));
        if (i != 0)
            std::memcpy(head + 4, key.data(), i);
        const Whirlpool0::Digest digest = Whirlpool0::hash(head, buffer.size() - (head - buffer.data()));
        std::uint8_t folded = 0;
        for (const std::uint8_t b : digest)
            folded ^= b;
        key[i] = folded;
    }
    return key;
}
