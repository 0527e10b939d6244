// Turns frames of any rate and channel count into the mixer's stereo frames at
// kit::kAudioRate. Linear interpolation, with the state carried from one block
// to the next so a stream converted in pieces (or looped back to its start)
// has no seam. Mono is copied to both sides; beyond two channels the first two
// are kept.
//
// The caller owns the output: it asks how many frames a block will give and
// hands in room for them, so a whole sound is converted into one buffer sized
// at the start and a stream reuses one block buffer.
#pragma once
#include <cstdint>

class CRateConverter {
public:
    void Configure(int rate, int channels);
    // Forget the previous block (a new stream, or a fresh start).
    void Reset();
    // Stereo frames the next Process of frames source frames will write.
    long OutputFrames(long frames) const;
    // Stereo frames a whole stream of frames source frames at rate gives when
    // converted from a fresh start, in one piece or in any number of blocks.
    static uint64_t StreamFrames(int rate, uint64_t frames);
    // The most stereo frames any one block of frames source frames can give.
    static long MaxOutputFrames(int rate, long frames);
    // Converts frames source frames (channels samples each) into stereoOut,
    // which has room for OutputFrames(frames) frames; returns that number.
    long Process(const int16_t* in, long frames, int16_t* stereoOut);
    int Rate() const { return m_nRate; }

private:
    static uint64_t StepFor(int rate);

    int m_nRate = 44100;
    int m_nChannels = 2;
    uint64_t m_nStep = 1ull << 32;  // source frames per output frame, 32.32
    uint64_t m_nPos = 1ull << 32;   // position in [prev, block...], 32.32
    int16_t m_Prev[2] = {0, 0};
    bool m_bHavePrev = false;
};
