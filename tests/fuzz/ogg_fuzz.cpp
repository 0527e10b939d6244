// Drives the music plug-in's reader with arbitrary bytes, the way the kit uses
// it: a memory stream, its format checked against the kit's bounds, decoded
// whole under the sound cap, rewound and decoded again, then rewound and read
// in small odd pieces into buffers of exactly the size asked for, which must
// give the same frames as the second decode.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CPCMReader.h"
#include "CRateConverter.h"
#include "CSound.h"
#include "audio/AudioReaderPlugin.h"

extern "C" const AudioReaderPlugin* CreateInstance(const char* interfaceName, uint32_t version);

namespace {

class PluginStream : public CPCMReader {
public:
    PluginStream(const AudioReaderPlugin* api, AudioReaderStream* s, int rate, int channels)
        : m_pApi(api), m_pStream(s), m_nRate(rate), m_nChannels(channels) {}
    int Rate() const override { return m_nRate; }
    int Channels() const override { return m_nChannels; }
    long Read(int16_t* out, long frames) override {
        const long n = m_pApi->Read(m_pStream, out, frames);
        if (n > frames) __builtin_trap();
        return n;
    }
    int Rewind() override { return m_pApi->Rewind(m_pStream); }

private:
    const AudioReaderPlugin* m_pApi;
    AudioReaderStream* m_pStream;
    int m_nRate, m_nChannels;
};

}  // namespace

// libvorbisfile loses a few bytes inside ov_open_callbacks on some damaged
// streams, whatever the caller does afterwards; only our own leaks count.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const AudioReaderPlugin* api = CreateInstance(AUDIO_READER_PLUGIN_INTERFACE, AUDIO_READER_PLUGIN_VERSION);
    if (!api) __builtin_trap();
    if (!api->Probe(data, size)) return 0;
    AudioReaderStream* s = api->OpenMemory(data, size);
    if (!s) return 0;
    int rate = 0, channels = 0;
    if (api->GetFormat(s, &rate, &channels) != 0 || channels < 1) __builtin_trap();
    if (rate >= kit::kMinSoundRate && rate <= kit::kMaxSoundRate && channels <= 16) {
        PluginStream reader(api, s, rate, channels);
        std::vector<int16_t> whole;
        const int rc = CSound::Decode(reader, whole);
        // The decoder may read a damaged file differently straight after it
        // is opened; what the game relies on is that every rewind (each
        // start and each loop of streamed music) gives the same frames.
        if (rc == 0 && reader.Rewind() == 0 && CSound::Decode(reader, whole) == 0 && reader.Rewind() == 0) {
            // The frames again, straight from the stream, in pieces of 1 to 97:
            // as many as the whole decode converted, and at the mixer's own
            // format the very same ones.
            const bool plain = rate == 44100 && channels == 2;
            std::vector<int16_t> direct, piece;
            uint64_t total = 0;
            for (long want = 1;; want = want % 97 + 1) {
                piece.assign(static_cast<size_t>(want) * static_cast<size_t>(channels), 0);
                const long n = reader.Read(piece.data(), want);
                if (n <= 0) break;
                total += static_cast<uint64_t>(n);
                if (CRateConverter::StreamFrames(rate, total) > whole.size() / 2) __builtin_trap();
                if (plain) direct.insert(direct.end(), piece.begin(), piece.begin() + 2 * n);
            }
            if (CRateConverter::StreamFrames(rate, total) != whole.size() / 2) __builtin_trap();
            if (plain && direct != whole) __builtin_trap();
        }
    }
    api->Close(s);
    return 0;
}
