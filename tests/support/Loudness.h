// Loudness of a stereo mix as a listener hears it (ITU-R BS.1770-4, EBU
// R128): K-weighted, 400 ms blocks every 100 ms, gated at -70 LUFS and 10 LU
// under the mean of the blocks above that. Fed block by block, so a whole
// game's output can be measured without keeping it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test {

class LoudnessMeter {
public:
    explicit LoudnessMeter(int rate = 44100);
    // Interleaved stereo, 16-bit.
    void Add(const int16_t* stereo, size_t frames);
    // LUFS; -infinity when nothing passed the gates.
    double Integrated() const;
    // The loudest 400 ms block.
    double MomentaryMax() const;
    // The largest sample magnitude seen.
    int Peak() const { return m_nPeak; }
    double Seconds() const { return static_cast<double>(m_nFrames) / m_nRate; }

private:
    struct Biquad {
        double b0, b1, b2, a1, a2;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double Run(double x);
    };
    std::vector<double> Blocks() const;

    int m_nRate;
    int m_nStep;  // frames of 100 ms
    Biquad m_Shelf[2], m_HighPass[2];
    std::vector<double> m_Steps;  // K-weighted energy of each whole 100 ms
    double m_fPending = 0;
    int m_nPendingFrames = 0;
    int m_nPeak = 0;
    uint64_t m_nFrames = 0;
};

}  // namespace test
