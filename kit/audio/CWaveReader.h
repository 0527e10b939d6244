// Reads RIFF WAVE files held in memory: integer PCM of 8 or 16 bits (also in a
// WAVE_FORMAT_EXTENSIBLE header), 1 to 8 channels, 1 kHz to 384 kHz. Every
// size and offset in the file is checked against the bytes actually present; a
// data chunk that claims more than the file holds is read up to the file's end.
// A file whose sound, converted for the mixer, would pass
// kit::kMaxDecodedSoundBytes is refused before anything is converted.
#pragma once
#include <string>

#include "CPCMReader.h"

class CWaveReader : public CPCMReader {
public:
    enum { kOk = 0, kNotRiff = 1, kNoFormat = 2, kUnsupported = 3, kNoData = 4, kTooLarge = 5 };

    // Takes the file's bytes; 0 when they hold a readable WAVE, else a code above.
    int Open(std::string bytes);
    static bool LooksLikeWave(const std::string& head);

    int Rate() const override { return m_nRate; }
    int Channels() const override { return m_nChannels; }
    int BitsPerSample() const { return m_nBits; }
    long TotalFrames() const override { return static_cast<long>(m_nDataSize / m_nFrameBytes); }
    long Read(int16_t* out, long frames) override;
    int Rewind() override {
        m_nPos = 0;
        return 0;
    }

private:
    std::string m_Bytes;
    size_t m_nDataOffset = 0;
    size_t m_nDataSize = 0;  // whole frames only
    size_t m_nPos = 0;       // bytes into the data
    int m_nRate = 0;
    int m_nChannels = 0;
    int m_nBits = 0;
    size_t m_nFrameBytes = 1;
};
