/*
 * Resamples with a 32.32 fixed-point position that walks over the last frame of the previous block
 * followed by the current block. Process interpolates between the two frames around each position,
 * then carries the remaining position and the last frame over to the next call. The counting
 * functions use the same arithmetic, so buffers sized by them fit what Process writes. At the
 * kit's own rate frames are copied and none of this state is used.
 */
#include "CRateConverter.h"

#include "Backend.h"

namespace {
constexpr uint64_t kOne = 1ull << 32;

// Output frames for the positions pos, pos + step, ... that fall before
// frames source frames; wide arithmetic so a huge claim cannot wrap around.
uint64_t PositionsBefore(uint64_t pos, uint64_t step, uint64_t frames) {
    const unsigned __int128 limit = static_cast<unsigned __int128>(frames) << 32;
    if (pos >= limit) return 0;
    // Division rounded up: from 1.0 in steps of 0.5 before 4 gives 3 / 0.5 = 6 positions, 1.0 to
    // 3.5.
    const unsigned __int128 n = (limit - pos + step - 1) / step;
    return n > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(n);
}
}  // namespace

uint64_t CRateConverter::StepFor(int rate) {
    return (static_cast<uint64_t>(rate) << 32) / kit::kAudioRate;
}

void CRateConverter::Configure(int rate, int channels) {
    m_nRate = rate > 0 ? rate : kit::kAudioRate;
    m_nChannels = channels > 0 ? channels : 1;
    m_nStep = StepFor(m_nRate);
    Reset();
}

void CRateConverter::Reset() {
    // Position 1.0 is the first frame of the coming block; index 0 belongs to a previous block,
    // which a fresh start does not have.
    m_nPos = kOne;
    m_bHavePrev = false;
    m_Prev[0] = m_Prev[1] = 0;
}

long CRateConverter::OutputFrames(long frames) const {
    if (frames <= 0) return 0;
    if (m_nRate == kit::kAudioRate) return frames;
    return static_cast<long>(PositionsBefore(m_nPos, m_nStep, static_cast<uint64_t>(frames)));
}

uint64_t CRateConverter::StreamFrames(int rate, uint64_t frames) {
    if (rate <= 0 || rate == kit::kAudioRate) return frames;
    return PositionsBefore(kOne, StepFor(rate), frames);
}

long CRateConverter::MaxOutputFrames(int rate, long frames) {
    if (frames <= 0) return 0;
    if (rate <= 0 || rate == kit::kAudioRate) return frames;
    // The carried position lies in [0, step) after any block; from 0 a block
    // gives the most.
    return static_cast<long>(PositionsBefore(0, StepFor(rate), static_cast<uint64_t>(frames)));
}

long CRateConverter::Process(const int16_t* in, long frames, int16_t* out) {
    if (frames <= 0) return 0;
    const int ch = m_nChannels;
    auto left = [&](long i) { return in[i * ch]; };
    auto right = [&](long i) { return ch > 1 ? in[i * ch + 1] : in[i * ch]; };
    if (m_nRate == kit::kAudioRate) {
        for (long i = 0; i < frames; ++i) {
            out[2 * i] = left(i);
            out[2 * i + 1] = right(i);
        }
        return frames;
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
    // Stopping below frames keeps k + 1 at most frames, the block's last index, so the
    // interpolation stays inside the input.
    const uint64_t limit = static_cast<uint64_t>(frames) << 32;
    long written = 0;
    while (m_nPos < limit) {
        const long k = static_cast<long>(m_nPos >> 32);
        const int64_t frac = static_cast<int64_t>((m_nPos >> 16) & 0xFFFF);
        for (int side = 0; side < 2; ++side) {
            const int a = at(k, side), b = at(k + 1, side);
            // Between 100 and 200 at fraction 0.5, frac is 32768 and the result 150. It lies
            // between a and b, so the cast loses nothing.
            out[2 * written + side] = static_cast<int16_t>(a + ((b - a) * frac >> 16));
        }
        ++written;
        m_nPos += m_nStep;
    }
    // Two frames at step 0.5 give outputs at 1.0 and 1.5; the position 2.0 becomes 0.0, the frame
    // saved below.
    m_nPos -= limit;
    m_Prev[0] = left(frames - 1);
    m_Prev[1] = right(frames - 1);
    return written;
}
