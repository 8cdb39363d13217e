#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Whirlpool-0: the first published Whirlpool (2000), with its own S-box and a 256-bit length field.
// Not Whirlpool-T nor the ISO version: their digests differ. Holds no shared state: one hasher per thread.
class Whirlpool0
{
public:
    static constexpr std::size_t kDigestSize = 64;
    static constexpr std::size_t kBlockSize = 64;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    Whirlpool0() { reset(); }
    ~Whirlpool0();
    void reset();
    void update(const void* data, std::size_t size);
    // Finishes the hash; the hasher starts over afterwards and can be reused.
    Digest final();

    static Digest hash(const void* data, std::size_t size);

private:
    std::uint64_t m_state[8];
    std::uint8_t m_buffer[kBlockSize];
    std::size_t m_buffered;
    std::uint64_t m_length; // bytes; the 256-bit bit count is formed from it at the end
};
