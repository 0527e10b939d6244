/*
 * Fills 624 state words from one seed, then hands them out scrambled one at a time, remaking the
 * whole block when it runs out.
 */
#include "CMtRandom.h"

CMtRandom::CMtRandom() { Seed(5489u); }

void CMtRandom::Seed(uint32_t seed) {
    m_State[0] = seed;
    for (int i = 1; i < 624; ++i) {
        m_State[i] = 1812433253u * (m_State[i - 1] ^ (m_State[i - 1] >> 30)) + static_cast<uint32_t>(i);
    }
    // Marks the block as spent, so the first Next after seeding twists before it reads.
    m_nIndex = 624;
}

uint32_t CMtRandom::Next() {
    if (m_nIndex >= 624) {
        for (int i = 0; i < 624; ++i) {
            uint32_t y = (m_State[i] & 0x80000000u) | (m_State[(i + 1) % 624] & 0x7fffffffu);
            m_State[i] = m_State[(i + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
        }
        m_nIndex = 0;
    }
    uint32_t y = m_State[m_nIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}
