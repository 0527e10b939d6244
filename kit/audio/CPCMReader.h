// A source of PCM frames: the kit's WAV reader, or a stream opened by a reader
// plug-in. Frames are interleaved signed 16-bit at the source's own rate.
#pragma once
#include <cstddef>
#include <cstdint>

// Bounds on what the kit accepts from a sound file, whatever its reader: rates
// outside what real recordings use only serve to blow a short file up into a
// huge converted sound, and no sound held whole may take more memory than this.
namespace kit {
constexpr int kMinSoundRate = 1000;
constexpr int kMaxSoundRate = 384000;
constexpr size_t kMaxDecodedSoundBytes = size_t{64} << 20;  // converted to the mixer's frames
}  // namespace kit

class CPCMReader {
public:
    virtual ~CPCMReader() = default;
    virtual int Rate() const = 0;
    virtual int Channels() const = 0;
    // Frames from the start to the end, or -1 when the reader cannot tell
    // without decoding.
    virtual long TotalFrames() const { return -1; }
    // Up to frames frames into out (room for frames * Channels() samples); the
    // number read, 0 at the end, negative on a decode error.
    virtual long Read(int16_t* out, long frames) = 0;
    // Back to the first frame; 0 on success.
    virtual int Rewind() = 0;
};
