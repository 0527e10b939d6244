#include "CRateConverter.h"

#include "Backend.h"

void CRateConverter::Configure(int rate, int channels) {
    m_nRate = rate > 0 ? rate : kit::kAudioRate;
    m_nChannels = channels > 0 ? channels : 1;
    m_nStep = (static_cast<uint64_t>(m_nRate) << 32) / kit::kAudioRate;
    Reset();
}

void CRateConverter::Reset() {
    m_nPos = 1ull << 32;
    m_bHavePrev = false;
    m_Prev[0] = m_Prev[1] = 0;
}

void CRateConverter::Process(const int16_t* in, long frames, std::vector<int16_t>& out) {
    if (frames <= 0) return;
    const int ch = m_nChannels;
    auto left = [&](long i) { return in[i * ch]; };
    auto right = [&](long i) { return ch > 1 ? in[i * ch + 1] : in[i * ch]; };
    if (m_nRate == kit::kAudioRate) {
        out.reserve(out.size() + static_cast<size_t>(frames) * 2);
        for (long i = 0; i < frames; ++i) {
            out.push_back(left(i));
            out.push_back(right(i));
        }
        return;
    }
    if (!m_bHavePrev) {
        m_Prev[0] = left(0);
        m_Prev[1] = right(0);
        m_bHavePrev = true;
    }
    // Index 0 is the last frame of the previous block, 1.. this block's frames.
    auto at = [&](long k, int side) -> int {
        if (k == 0) return m_Prev[side];
        return side ? right(k - 1) : left(k - 1);
    };
    const uint64_t limit = static_cast<uint64_t>(frames) << 32;
    while (m_nPos < limit) {
        const long k = static_cast<long>(m_nPos >> 32);
        const int64_t frac = static_cast<int64_t>((m_nPos >> 16) & 0xFFFF);
        for (int side = 0; side < 2; ++side) {
            const int a = at(k, side), b = at(k + 1, side);
            out.push_back(static_cast<int16_t>(a + ((b - a) * frac >> 16)));
        }
        m_nPos += m_nStep;
    }
    m_nPos -= limit;
    m_Prev[0] = left(frames - 1);
    m_Prev[1] = right(frames - 1);
}
