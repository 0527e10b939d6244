// A source of PCM frames: the kit's WAV reader, or a stream opened by a reader
// plug-in. Frames are interleaved signed 16-bit at the source's own rate.
#pragma once
#include <cstdint>

class CPCMReader {
public:
    virtual ~CPCMReader() = default;
    virtual int Rate() const = 0;
    virtual int Channels() const = 0;
    // Up to frames frames into out (room for frames * Channels() samples); the
    // number read, 0 at the end, negative on a decode error.
    virtual long Read(int16_t* out, long frames) = 0;
    // Back to the first frame; 0 on success.
    virtual int Rewind() = 0;
};
