// The game's random numbers: the 32-bit Mersenne Twister (MT19937).
#pragma once
#include <cstdint>

class CMtRandom {
public:
    CMtRandom();
    void Seed(uint32_t seed);
    // The generator's next 32-bit output.
    uint32_t Next();

private:
    uint32_t m_State[624];
    int m_nIndex;
};
