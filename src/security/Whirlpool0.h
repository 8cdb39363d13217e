#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Whirlpool-0: the first published Whirlpool (2000), with its own S-box and a 256-bit length field.
// Not Whirlpool-T nor the ISO version: their digests differ.
class Whirlpool0
{
public:
    static constexpr std::size_t kDigestSize = 64;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    Whirlpool0() { reset(); }
    void reset();
    void update(const void* data, std::size_t size);
    // Finishes the hash; the hasher is reset afterwards and can be reused.
    Digest final();

    static Digest hash(const void* data, std::size_t size);

private:
    void compress(const std::uint8_t* block, std::size_t blocks);

    std::uint64_t m_state[8];
    std::uint8_t m_buffer[64];
    std::size_t m_buffered;
    std::uint64_t m_bitsLow; // message length in bits; 2^64 bits is far beyond any input here
    std::uint64_t m_bitsHigh;
};
