/*
 * Parses a WAVE file held whole in memory and hands out its samples as 16-bit values, with
 * channels interleaved as in the file. Open walks the chunks to settle the format and the bounds
 * of the data, refusing formats that Read does not convert. Read relies on those bounds and
 * advances m_nPos, a byte offset into the data, by whole frames.
 */
#include "CWaveReader.h"

#include <cstring>

#include "CRateConverter.h"

namespace {
uint32_t Le32(const std::string& b, size_t at) {
    // Each byte goes through unsigned char because plain char may be signed, and a byte of 0x80 or
    // more would then fill the higher bits with ones. Callers must check that the bytes exist.
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
}  // namespace

bool CWaveReader::LooksLikeWave(const std::string& head) {
    return head.size() >= 12 && head.compare(0, 4, "RIFF") == 0 && head.compare(8, 4, "WAVE") == 0;
}

int CWaveReader::Open(std::string bytes) {
    m_Bytes = std::move(bytes);
    m_nDataOffset = m_nDataSize = m_nPos = 0;
    m_nRate = m_nChannels = m_nBits = 0;
    m_nFrameBytes = 1;
    if (!LooksLikeWave(m_Bytes)) return kNotRiff;

    const size_t end = m_Bytes.size();
    bool haveFormat = false, haveData = false;
    size_t pos = 12;
    while (pos + 8 <= end && !haveData) {
        const std::string id = m_Bytes.substr(pos, 4);
        const size_t size = Le32(m_Bytes, pos + 4);
        const size_t body = pos + 8;
        const size_t avail = end - body;
        if (id == "fmt ") {
            if (size < 16 || avail < 16) return kNoFormat;
            int tag = Le16(m_Bytes, body);
            int channels = Le16(m_Bytes, body + 2);
            uint32_t rate = Le32(m_Bytes, body + 4);
            int bits = Le16(m_Bytes, body + 14);
            if (tag == 0xFFFE) {
                // The extensible header names the real format in its sub-format GUID.
                if (size < 40 || avail < 40) return kNoFormat;
                tag = Le16(m_Bytes, body + 24);
            }
            if (tag != 1) return kUnsupported;
            if (channels < 1 || channels > 8) return kUnsupported;
            if (rate < static_cast<uint32_t>(kit::kMinSoundRate) || rate > static_cast<uint32_t>(kit::kMaxSoundRate))
                return kUnsupported;
            if (bits != 8 && bits != 16) return kUnsupported;
            m_nChannels = channels;
            m_nRate = static_cast<int>(rate);
            m_nBits = bits;
            m_nFrameBytes = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
            haveFormat = true;
        } else if (id == "data") {
            // The format has to come first, since m_nFrameBytes is needed to cut the data to whole
            // frames.
            if (!haveFormat) return kNoFormat;
            m_nDataOffset = body;
            size_t n = size < avail ? size : avail;
            // A file cut short keeps what it has: 603 bytes present of 1000 declared, at 4 bytes a
            // frame, give 600.
            m_nDataSize = n - n % m_nFrameBytes;
            haveData = true;
            break;
        }
        // Chunks are padded to an even size; stop at a chunk that runs past the end.
        if (size > avail) break;
        // A 5-byte chunk moves pos on by 6. That may pass the end by one byte, which the loop
        // condition catches.
        pos = body + size + (size & 1);
    }
    if (!haveFormat) return kNoFormat;
    if (!haveData) return kNoData;
    const uint64_t mixed = CRateConverter::StreamFrames(m_nRate, m_nDataSize / m_nFrameBytes);
    // The limit applies to the stereo 16-bit output, not the file: with the mixer at 44100 Hz, one
    // byte of 8-bit mono at 11025 Hz becomes 16 bytes.
    if (mixed > kit::kMaxDecodedSoundBytes / (2 * sizeof(int16_t))) return kTooLarge;
    return kOk;
}

long CWaveReader::Read(int16_t* out, long frames) {
    if (frames <= 0 || m_nChannels == 0) return 0;
    const size_t left = (m_nDataSize - m_nPos) / m_nFrameBytes;
    size_t n = static_cast<size_t>(frames) < left ? static_cast<size_t>(frames) : left;
    const unsigned char* src = reinterpret_cast<const unsigned char*>(m_Bytes.data()) + m_nDataOffset + m_nPos;
    const size_t samples = n * static_cast<size_t>(m_nChannels);
    if (m_nBits == 8) {
        // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        for (size_t i = 0; i < samples; ++i) out[i] = static_cast<int16_t>((src[i] - 128) * 256);
    } else {
        for (size_t i = 0; i < samples; ++i) out[i] = static_cast<int16_t>(src[2 * i] | src[2 * i + 1] << 8);
    }
    m_nPos += n * m_nFrameBytes;
    return static_cast<long>(n);
}
