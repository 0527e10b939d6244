// Milliseconds since the last Reset, on the kit's clock.
#pragma once
#include <cstdint>

class CStopwatch {
public:
    CStopwatch();
    void Reset();
    uint32_t Elapsed() const;

private:
    uint32_t m_nStart;
};
