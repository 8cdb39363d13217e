/*
 * Computes the Whirlpool-0 digest. update buffers input into 64-byte blocks and feeds the full
 * ones to compress, which runs the ten-round block cipher on eight big-endian 64-bit rows. final
 * pads the rest and writes the eight state words out big-endian. makeTables builds the lookup
 * tables and the round constants at compile time from the S-box and the matrix row. The static
 * hash skips the buffer and compresses straight from the input.
 */
#include "security/Whirlpool0.h"

#include <cstring>

namespace {

constexpr std::uint8_t kSbox[256] = {
    0x68, 0xD0, 0xEB, 0x2B, 0x48, 0x9D, 0x6A, 0xE4, 0xE3, 0xA3, 0x56, 0x81, 0x7D, 0xF1, 0x85, 0x9E,
    0x2C, 0x8E, 0x78, 0xCA, 0x17, 0xA9, 0x61, 0xD5, 0x5D, 0x0B, 0x8C, 0x3C, 0x77, 0x51, 0x22, 0x42,
    0x3F, 0x54, 0x41, 0x80, 0xCC, 0x86, 0xB3, 0x18, 0x2E, 0x57, 0x06, 0x62, 0xF4, 0x36, 0xD1, 0x6B,
    0x1B, 0x65, 0x75, 0x10, 0xDA, 0x49, 0x26, 0xF9, 0xCB, 0x66, 0xE7, 0xBA, 0xAE, 0x50, 0x52, 0xAB,
    0x05, 0xF0, 0x0D, 0x73, 0x3B, 0x04, 0x20, 0xFE, 0xDD, 0xF5, 0xB4, 0x5F, 0x0A, 0xB5, 0xC0, 0xA0,
    0x71, 0xA5, 0x2D, 0x60, 0x72, 0x93, 0x39, 0x08, 0x83, 0x21, 0x5C, 0x87, 0xB1, 0xE0, 0x00, 0xC3,
    0x12, 0x91, 0x8A, 0x02, 0x1C, 0xE6, 0x45, 0xC2, 0xC4, 0xFD, 0xBF, 0x44, 0xA1, 0x4C, 0x33, 0xC5,
    0x84, 0x23, 0x7C, 0xB0, 0x25, 0x15, 0x35, 0x69, 0xFF, 0x94, 0x4D, 0x70, 0xA2, 0xAF, 0xCD, 0xD6,
    0x6C, 0xB7, 0xF8, 0x09, 0xF3, 0x67, 0xA4, 0xEA, 0xEC, 0xB6, 0xD4, 0xD2, 0x14, 0x1E, 0xE1, 0x24,
    0x38, 0xC6, 0xDB, 0x4B, 0x7A, 0x3A, 0xDE, 0x5E, 0xDF, 0x95, 0xFC, 0xAA, 0xD7, 0xCE, 0x07, 0x0F,
    0x3D, 0x58, 0x9A, 0x98, 0x9C, 0xF2, 0xA7, 0x11, 0x7E, 0x8B, 0x43, 0x03, 0xE2, 0xDC, 0xE5, 0xB2,
    0x4E, 0xC7, 0x6D, 0xE9, 0x27, 0x40, 0xD8, 0x37, 0x92, 0x8F, 0x01, 0x1D, 0x53, 0x3E, 0x59, 0xC1,
    0x4F, 0x32, 0x16, 0xFA, 0x74, 0xFB, 0x63, 0x9F, 0x34, 0x1A, 0x2A, 0x5A, 0x8D, 0xC9, 0xCF, 0xF6,
    0x90, 0x28, 0x88, 0x9B, 0x31, 0x0E, 0xBD, 0x4A, 0xE8, 0x96, 0xA6, 0x0C, 0xC8, 0x79, 0xBC, 0xBE,
    0xEF, 0x6E, 0x46, 0x97, 0x5B, 0xED, 0x19, 0xD9, 0xAC, 0x99, 0xA8, 0x29, 0x64, 0x1F, 0xAD, 0x55,
    0x13, 0xBB, 0xF7, 0x6F, 0xB9, 0x47, 0x2F, 0xEE, 0xB8, 0x7B, 0x89, 0x30, 0xD3, 0x7F, 0x76, 0x82,
};

// First row of the circulant diffusion matrix of this version.
constexpr std::uint8_t kRow[8] = {1, 1, 3, 1, 5, 8, 9, 5};
constexpr int kRounds = 10;

// Multiplies by shift and add. For each set bit of b the current x is added; x is then doubled and
// reduced by 0x11D whenever the shift sets bit 8, so it stays below 256. Example: gfMul(0x80, 2)
// shifts to 0x100, which reduces to 0x1D.
constexpr std::uint8_t gfMul(std::uint8_t a, std::uint8_t b)
{
    unsigned product = 0;
    unsigned x = a;
    for (; b != 0; b >>= 1) {
        if (b & 1)
            product ^= x;
        x <<= 1;
        if (x & 0x100)
            x ^= 0x11D;
    }
    return static_cast<std::uint8_t>(product);
}

constexpr std::uint64_t rotr(std::uint64_t x, unsigned n)
{
    // n == 0 is kept apart because shifting a 64-bit value by 64 is undefined behaviour.
    return n == 0 ? x : (x >> n) | (x << (64 - n));
}

// C[j][x] is the S-box entry x times the matrix row, rotated so that one lookup per input byte gives
// its whole contribution to an output row: S-box, column shift and diffusion in one step.
struct Tables
{
    std::uint64_t c[8][256];
    std::uint64_t rc[kRounds];
};

constexpr Tables makeTables()
{
    Tables t{};
    for (int x = 0; x < 256; ++x) {
        std::uint64_t v = 0;
        for (int k = 0; k < 8; ++k)
            v = (v << 8) | gfMul(kSbox[x], kRow[k]);
        for (int j = 0; j < 8; ++j)
            t.c[j][x] = rotr(v, 8 * j);
    }
    for (int r = 0; r < kRounds; ++r) {
        std::uint64_t v = 0;
        for (int k = 0; k < 8; ++k)
            v = (v << 8) | kSbox[8 * r + k];
        t.rc[r] = v;
    }
    return t;
}

// Evaluated at compile time, so every hasher reads the same constant data and nothing is built at
// run time.
constexpr Tables kTables = makeTables();

inline std::uint64_t loadBigEndian(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return __builtin_bswap64(v);
#else
    v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
#endif
}

// Output row i takes byte j of input row i - j: the column shift folded into the lookups.
#define WP_ROW(a0, a1, a2, a3, a4, a5, a6, a7)                                                               \
    (kTables.c[0][(a0) >> 56] ^ kTables.c[1][((a1) >> 48) & 0xFF] ^ kTables.c[2][((a2) >> 40) & 0xFF] ^      \
     kTables.c[3][((a3) >> 32) & 0xFF] ^ kTables.c[4][((a4) >> 24) & 0xFF] ^                                 \
     kTables.c[5][((a5) >> 16) & 0xFF] ^ kTables.c[6][((a6) >> 8) & 0xFF] ^ kTables.c[7][(a7)&0xFF])

// One round on the eight rows p0..p7 into q0..q7: q = theta(pi(gamma(p))).
#define WP_ROUND(p, q)                                                                                       \
    q##0 = WP_ROW(p##0, p##7, p##6, p##5, p##4, p##3, p##2, p##1);                                           \
    q##1 = WP_ROW(p##1, p##0, p##7, p##6, p##5, p##4, p##3, p##2);                                           \
    q##2 = WP_ROW(p##2, p##1, p##0, p##7, p##6, p##5, p##4, p##3);                                           \
    q##3 = WP_ROW(p##3, p##2, p##1, p##0, p##7, p##6, p##5, p##4);                                           \
    q##4 = WP_ROW(p##4, p##3, p##2, p##1, p##0, p##7, p##6, p##5);                                           \
    q##5 = WP_ROW(p##5, p##4, p##3, p##2, p##1, p##0, p##7, p##6);                                           \
    q##6 = WP_ROW(p##6, p##5, p##4, p##3, p##2, p##1, p##0, p##7);                                           \
    q##7 = WP_ROW(p##7, p##6, p##5, p##4, p##3, p##2, p##1, p##0);

// Miyaguchi-Preneel over the block cipher W: H = W_H(m) xor H xor m, for each 64-byte block. The rows
// are kept in named locals so that they can live in registers.
void compress(std::uint64_t* hash, const std::uint8_t* data, std::size_t blocks)
{
    for (; blocks != 0; --blocks, data += Whirlpool0::kBlockSize) {
        // The message rows are kept apart because the feed-forward after the rounds needs them
        // once s has been consumed.
        std::uint64_t m0 = loadBigEndian(data), m1 = loadBigEndian(data + 8), m2 = loadBigEndian(data + 16),
                      m3 = loadBigEndian(data + 24), m4 = loadBigEndian(data + 32),
                      m5 = loadBigEndian(data + 40), m6 = loadBigEndian(data + 48),
                      m7 = loadBigEndian(data + 56);
        std::uint64_t k0 = hash[0], k1 = hash[1], k2 = hash[2], k3 = hash[3], k4 = hash[4], k5 = hash[5],
                      k6 = hash[6], k7 = hash[7];
        std::uint64_t s0 = m0 ^ k0, s1 = m1 ^ k1, s2 = m2 ^ k2, s3 = m3 ^ k3, s4 = m4 ^ k4, s5 = m5 ^ k5,
                      s6 = m6 ^ k6, s7 = m7 ^ k7;
        std::uint64_t t0, t1, t2, t3, t4, t5, t6, t7;
        // Each round first advances the key schedule: a round of W on k, with the round constant
        // added to row 0 only. It then runs the state round with the new k as its round key. Both
        // rounds write the same t scratch, so k must be taken out of t before the state round
        // overwrites it.
        for (int r = 0; r < kRounds; ++r) {
            WP_ROUND(k, t);
            k0 = t0 ^ kTables.rc[r];
            k1 = t1;
            k2 = t2;
            k3 = t3;
            k4 = t4;
            k5 = t5;
            k6 = t6;
            k7 = t7;
            WP_ROUND(s, t);
            s0 = t0 ^ k0;
            s1 = t1 ^ k1;
            s2 = t2 ^ k2;
            s3 = t3 ^ k3;
            s4 = t4 ^ k4;
            s5 = t5 ^ k5;
            s6 = t6 ^ k6;
            s7 = t7 ^ k7;
        }
        hash[0] ^= s0 ^ m0;
        hash[1] ^= s1 ^ m1;
        hash[2] ^= s2 ^ m2;
        hash[3] ^= s3 ^ m3;
        hash[4] ^= s4 ^ m4;
        hash[5] ^= s5 ^ m5;
        hash[6] ^= s6 ^ m6;
        hash[7] ^= s7 ^ m7;
    }
}

#undef WP_ROUND
#undef WP_ROW

// Pads the last partial block (0x80, zeros, 256-bit big-endian bit count) and writes the digest.
Whirlpool0::Digest finish(std::uint64_t* hash, const std::uint8_t* rest, std::size_t restSize,
                          std::uint64_t totalBytes)
{
    // Two blocks of zeros, so the padding only has to write the 0x80 byte and the length; every
    // byte not written stays zero.
    std::uint8_t block[2 * Whirlpool0::kBlockSize] = {};
    std::memcpy(block, rest, restSize);
    block[restSize] = 0x80;
    // The 0x80 byte and the 32-byte length must fit in the block. restSize 31 gives 32 <= 32 and
    // one block; restSize 32 gives 33 and a second block.
    const std::size_t size =
        restSize + 1 <= Whirlpool0::kBlockSize - 32 ? Whirlpool0::kBlockSize : 2 * Whirlpool0::kBlockSize;
    // Bit count = bytes * 8: the low 64 bits and the three bits that overflow into the next word.
    const std::uint64_t bitsLow = totalBytes << 3;
    const std::uint64_t bitsHigh = totalBytes >> 61;
    // Only the last 16 of the 32 length bytes are written, the low word last; the upper 16 stay
    // zero, which any 64-bit byte count allows. Example: 3 bytes give bitsLow 24, so block[size -
    // 1] is 0x18.
    for (int i = 0; i < 8; ++i) {
        block[size - 1 - i] = static_cast<std::uint8_t>(bitsLow >> (8 * i));
        block[size - 9 - i] = static_cast<std::uint8_t>(bitsHigh >> (8 * i));
    }
    compress(hash, block, size / Whirlpool0::kBlockSize);

    Whirlpool0::Digest digest;
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 8; ++b)
            digest[8 * i + b] = static_cast<std::uint8_t>(hash[i] >> (56 - 8 * b));
    // The padded block held the last input bytes on the stack, so it is cleared before returning.
    std::memset(block, 0, sizeof block);
    return digest;
}

} // namespace

Whirlpool0::~Whirlpool0()
{
    reset();
}

void Whirlpool0::reset()
{
    // Also called by the destructor and after final, so neither the state nor buffered input
    // outlives a hash.
    for (auto& w : m_state)
        w = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
    m_buffered = 0;
    m_length = 0;
}

void Whirlpool0::update(const void* data, std::size_t size)
{
    auto* in = static_cast<const std::uint8_t*>(data);
    m_length += size;
    // Fills the partial block first. Example: with 60 bytes buffered and 10 given, 4 complete the
    // block, which is compressed, and the other 6 become the new buffer.
    if (m_buffered != 0) {
        const std::size_t take = size < kBlockSize - m_buffered ? size : kBlockSize - m_buffered;
        std::memcpy(m_buffer + m_buffered, in, take);
        m_buffered += take;
        in += take;
        size -= take;
        // Not enough to complete the block: all the input is buffered and nothing is compressed.
        if (m_buffered < kBlockSize)
            return;
        compress(m_state, m_buffer, 1);
        m_buffered = 0;
    }
    compress(m_state, in, size / kBlockSize);
    in += size / kBlockSize * kBlockSize;
    m_buffered = size % kBlockSize;
    std::memcpy(m_buffer, in, m_buffered);
}

Whirlpool0::Digest Whirlpool0::final()
{
    const Digest digest = finish(m_state, m_buffer, m_buffered, m_length);
    reset();
    return digest;
}

Whirlpool0::Digest Whirlpool0::hash(const void* data, std::size_t size)
{
    auto* in = static_cast<const std::uint8_t*>(data);
    std::uint64_t state[8] = {};
    compress(state, in, size / kBlockSize);
    // full is the part compressed straight from the input; the tail and the whole length go to
    // finish.
    const std::size_t full = size / kBlockSize * kBlockSize;
    return finish(state, in + full, size - full, size);
}
