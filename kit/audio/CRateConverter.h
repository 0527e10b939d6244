// Turns frames of any rate and channel count into the mixer's stereo frames at
// kit::kAudioRate. Linear interpolation, with the state carried from one block
// to the next so a stream converted in pieces (or looped back to its start)
// has no seam. Mono is copied to both sides; beyond two channels the first two
// are kept.
#pragma once
#include <cstdint>
#include <vector>

class CRateConverter {
public:
    void Configure(int rate, int channels);
    // Forget the previous block (a new stream, or a fresh start).
    void Reset();
    // Appends the converted frames of in (frames frames of channels samples).
    void Process(const int16_t* in, long frames, std::vector<int16_t>& stereoOut);
    int Rate() const { return m_nRate; }

private:
    int m_nRate = 44100;
    int m_nChannels = 2;
    uint64_t m_nStep = 1ull << 32;  // source frames per output frame, 32.32
    uint64_t m_nPos = 1ull << 32;   // position in [prev, block...], 32.32
    int16_t m_Prev[2] = {0, 0};
    bool m_bHavePrev = false;
};
