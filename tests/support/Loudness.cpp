/*
 * Filters each sample through a shelf and a high pass, and sums the squares of both channels into
 * steps of 100 ms. Blocks joins four neighbouring steps into overlapping 400 ms powers, from which
 * Integrated and MomentaryMax work out their results on demand. Filter state and the unfinished
 * step carry over between Add calls, so the size of the pieces fed in does not change the result,
 * but their order does.
 */
#include "Loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Lufs and Power are inverses for positive power. Zero is caught because silence has to give
// -infinity; a power of 1 gives -0.691.
double Lufs(double power) { return power > 0 ? -0.691 + 10 * std::log10(power) : -std::numeric_limits<double>::infinity(); }
double Power(double lufs) { return std::pow(10.0, (lufs + 0.691) / 10); }

}  // namespace

double LoudnessMeter::Biquad::Run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older values must be moved first, or x2 and y2 would take the new sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}

// A step is a tenth of a second: 4410 frames at 44100. The rate must be at least 10, or the step
// is 0 and no step ever completes.
LoudnessMeter::LoudnessMeter(int rate) : m_nRate(rate), m_nStep(rate / 10) {
    // The standard's two stages, designed for this rate from their analogue
    // prototypes: a high shelf of about +4 dB (the head), then a high pass
    // at 38 Hz.
    double k = std::tan(kPi * 1681.974450955533 / rate);
    const double q1 = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q1 + k * k;
    const Biquad shelf{(vh + vb * k / q1 + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q1 + k * k) / a0,
                       2 * (k * k - 1) / a0, (1 - k / q1 + k * k) / a0};
    k = std::tan(kPi * 38.13547087602444 / rate);
    const double q2 = 0.5003270373238773;
    a0 = 1 + k / q2 + k * k;
    const Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q2 + k * k) / a0};
    // Each channel gets its own copies, since a Biquad holds the history of its signal.
    for (int c = 0; c < 2; ++c) {
        m_Shelf[c] = shelf;
        m_HighPass[c] = highPass;
    }
}

void LoudnessMeter::Add(const int16_t* stereo, size_t frames) {
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const int s = stereo[2 * i + static_cast<size_t>(c)];
            // The peak is taken from the raw sample, before filtering. As an int, -32768 gives
            // 32768 without overflow.
            if (std::abs(s) > m_nPeak) m_nPeak = std::abs(s);
            const double y = m_HighPass[c].Run(m_Shelf[c].Run(s / 32768.0));
            m_fPending += y * y;
        }
        if (++m_nPendingFrames == m_nStep) {
            m_Steps.push_back(m_fPending);
            m_fPending = 0;
            m_nPendingFrames = 0;
        }
    }
    m_nFrames += frames;
}

std::vector<double> LoudnessMeter::Blocks() const {
    std::vector<double> z;
    // Five steps give two blocks, 0 to 3 and 1 to 4. Fewer than four give none, and an unfinished
    // step is left out.
    for (size_t j = 0; j + 4 <= m_Steps.size(); ++j)
        z.push_back((m_Steps[j] + m_Steps[j + 1] + m_Steps[j + 2] + m_Steps[j + 3]) / (4.0 * m_nStep));
    return z;
}

double LoudnessMeter::Integrated() const {
    auto meanAbove = [](const std::vector<double>& z, double gate, double& mean) {
        double sum = 0;
        size_t n = 0;
        for (double p : z)
            if (p > gate) {
                sum += p;
                ++n;
            }
        mean = n ? sum / static_cast<double>(n) : 0;
        return n > 0;
    };
    const std::vector<double> z = Blocks();
    double mean = 0;
    if (!meanAbove(z, Power(-70.0), mean)) return Lufs(0);
    // Ten LU down is a tenth of the power: a first mean of -20 LUFS puts the gate at -30. At least
    // one block reaches the mean, so this pass cannot come up empty.
    meanAbove(z, Power(Lufs(mean) - 10.0), mean);
    return Lufs(mean);
}

// No gate applies here. Without a whole block the result is -infinity.
double LoudnessMeter::MomentaryMax() const {
    double most = 0;
    for (double p : Blocks()) most = std::max(most, p);
    return Lufs(most);
}

}  // namespace test
