#include "security/Whirlpool0.h"

void Whirlpool0::reset()
{
    for (auto& w : m_state)
        w = 0;
    m_buffered = 0;
    m_bitsLow = 0;
    m_bitsHigh = 0;
}

void Whirlpool0::update(const void*, std::size_t) {}

Whirlpool0::Digest Whirlpool0::final()
{
    reset();
    return Digest{};
}

Whirlpool0::Digest Whirlpool0::hash(const void* data, std::size_t size)
{
    Whirlpool0 h;
    h.update(data, size);
    return h.final();
}

void Whirlpool0::compress(const std::uint8_t*, std::size_t) {}
