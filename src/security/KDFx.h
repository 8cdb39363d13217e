#pragma once

#include <botan/secmem.h>
#include <cstddef>
#include <cstdint>

// The key derivation of the field format. Key byte i (of the mask size) is the xor of all 64 bytes of
// Whirlpool-0 over: i ‖ key bytes 0..i-1 ‖ index ‖ seed length ‖ seed ‖ data length ‖ data,
// every number a 32-bit big-endian integer. The field format fixes mask size 32 and index 1.
constexpr std::size_t kKDFxMaskSize = 32;
constexpr std::uint32_t kKDFxIndex = 1;

Botan::secure_vector<std::uint8_t> KDFx(const std::uint8_t* data, std::size_t dataSize,
                                        const std::uint8_t* seed, std::size_t seedSize);
