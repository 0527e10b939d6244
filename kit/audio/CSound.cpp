/*
 * Decodes sound files into sample buffers and hands them out as stereo frames through Fetch. Load
 * takes a prefetched result or decodes the file itself, then SetSamples installs the buffer. Mono
 * at the kit's rate stays mono, at half the memory, and is doubled in Fetch; other formats are
 * converted to stereo at that rate. Decoding runs outside the engine's mutex, which is held just
 * while the sample pointer, position and state are swapped.
 */
#include "CSound.h"

#include <cstring>

#include "CAudioEventLog.h"
#include "CPCMReaderFactory.h"
#include "CRateConverter.h"
#include "CSoundEngine.h"
#include "Prefetcher.h"
#include "SoundLoadGuard.h"

CSound::~CSound() { Detach(); }

void CSound::Release() {
    std::lock_guard<std::mutex> lock(CSoundEngine::Get().Mutex());
    m_eState = Idle;
    m_pData.reset();
    m_nPos = 0;
}

void CSound::SetPCM(std::vector<int16_t> stereo, const std::string& name) {
    SetSamples(Samples{std::move(stereo), 2}, name);
}

void CSound::SetSamples(Samples s, const std::string& name) {
    // Comes before the lock below because Release takes the same mutex, and a std::mutex must not
    // be locked twice by one thread.
    Release();
    const int channels = s.channels == 1 ? 1 : 2;
    // Drops an incomplete last frame: 7 samples of stereo become 6, so Fetch can count in whole
    // frames.
    s.pcm.resize(s.pcm.size() / static_cast<size_t>(channels) * static_cast<size_t>(channels));
    auto data = std::make_shared<const std::vector<int16_t>>(std::move(s.pcm));
    std::lock_guard<std::mutex> lock(CSoundEngine::Get().Mutex());
    m_FileName = name;
    m_pData = std::move(data);
    m_nChannels = channels;
}

namespace {
constexpr long kDecodeBlock = 4096;
// 64 MiB at 4 bytes per stereo frame is 16,777,216 frames.
constexpr size_t kMaxDecodedFrames = kit::kMaxDecodedSoundBytes / (2 * sizeof(int16_t));
}  // namespace

// Converts the whole reader to stereo at the kit's rate. A known length sizes the buffer once; the
// loop still trusts what is really read and trims or grows the buffer to match.
int CSound::Decode(CPCMReader& reader, std::vector<int16_t>& out) {
    out.clear();
    const int rc = LoadWithoutThrowing([&] {
        CRateConverter conv;
        conv.Configure(reader.Rate(), reader.Channels());
        std::vector<int16_t> block(static_cast<size_t>(kDecodeBlock) * static_cast<size_t>(reader.Channels()));
        const long total = reader.TotalFrames();
        if (total >= 0) {
            const uint64_t frames = CRateConverter::StreamFrames(reader.Rate(), static_cast<uint64_t>(total));
            // Refuses a claimed length before any memory is reserved for it.
            if (frames > kMaxDecodedFrames) return static_cast<int>(CDataFile::kTooLarge);
            out.resize(static_cast<size_t>(frames) * 2);
        }
        size_t used = 0;  // frames
        for (;;) {
            const long n = reader.Read(block.data(), kDecodeBlock);
            // A decode error ends the loop as the end of the sound does: the frames so far are
            // kept and the result is 0.
            if (n <= 0) break;
            // Asked before Process, which moves the converter's position and so would change the
            // answer.
            const size_t need = used + static_cast<size_t>(conv.OutputFrames(n));
            if (need > kMaxDecodedFrames) return static_cast<int>(CDataFile::kTooLarge);
            if (need * 2 > out.size()) {
                // Only a reader that cannot tell its length gets here: grow by
                // doubling, never past the cap.
                size_t grown = out.size() < kDecodeBlock * 4 ? kDecodeBlock * 4 : out.size() * 2;
                // A block from a low rate can expand to more than doubling provides.
                if (grown < need * 2) grown = need * 2;
                // Cannot cut below need, which was held to the same cap above.
                if (grown > kMaxDecodedFrames * 2) grown = kMaxDecodedFrames * 2;
                out.resize(grown);
            }
            used += static_cast<size_t>(conv.Process(block.data(), n, out.data() + 2 * used));
        }
        out.resize(used * 2);
        // Gives memory back when more than a quarter of the used size is spare; smaller slack is
        // not worth a copy.
        if (out.capacity() > out.size() + out.size() / 4) out.shrink_to_fit();
        return 0;
    });
    if (rc != 0) {
        // clear alone would keep the capacity, so a refused sound would go on holding its memory.
        out.clear();
        out.shrink_to_fit();
    }
    return rc;
}

namespace {
// Has no plug-ins added and is const, so it opens WAVE files and nothing else.
const CPCMReaderFactory kWaveOnly;

kit::Prefetcher<CSound::Samples>& Prefetched() {
    // The title's 32 sounds fit.
    static kit::Prefetcher<CSound::Samples> sounds(40);
    return sounds;
}

// A mono reader at the mixer's rate read as it is, within the same bound
// as a converted sound's memory.
int ReadMono(CPCMReader& reader, std::vector<int16_t>& out) {
    constexpr size_t kMaxSamples = kit::kMaxDecodedSoundBytes / sizeof(int16_t);
    out.clear();
    const long total = reader.TotalFrames();
    if (total >= 0) {
        if (static_cast<uint64_t>(total) > kMaxSamples) return static_cast<int>(CDataFile::kTooLarge);
        // Reserves without resizing, so a wrong length leaves no silence at the end: samples are
        // appended as they are read.
        out.reserve(static_cast<size_t>(total));
    }
    int16_t block[kDecodeBlock];
    for (;;) {
        const long n = reader.Read(block, kDecodeBlock);
        if (n <= 0) break;
        if (out.size() + static_cast<size_t>(n) > kMaxSamples) return static_cast<int>(CDataFile::kTooLarge);
        out.insert(out.end(), block, block + n);
    }
    if (out.capacity() > out.size() + out.size() / 4) out.shrink_to_fit();
    return 0;
}
}  // namespace

int CSound::DecodeFile(const std::string& file, const CPCMReaderFactory& factory, Samples& out) {
    return LoadWithoutThrowing([&] {
        std::unique_ptr<CPCMReader> reader;
        int err = factory.CreateReader(file, false, reader);
        if (err != 0) return err;
        // Both conditions are needed: mono at another rate still has to go through the converter,
        // which writes stereo.
        if (reader->Channels() == 1 && reader->Rate() == kit::kAudioRate) {
            out.channels = 1;
            err = ReadMono(*reader, out.pcm);
        } else {
            out.channels = 2;
            err = Decode(*reader, out.pcm);
        }
        if (err != 0) {
            out.pcm.clear();
            out.pcm.shrink_to_fit();
        }
        return err;
    });
}

void CSound::Prefetch(const std::string& file) {
    // The lambda holds its own copy of the name, so the decode does not depend on the caller's
    // string.
    Prefetched().Request(file, file, [file](Samples& s) { return DecodeFile(file, kWaveOnly, s); });
}

void CSound::SettlePrefetch() { Prefetched().Settle(); }

int CSound::Load(const std::string& file, const CPCMReaderFactory* factory) {
    // Releasing first means a failed load leaves the sound empty and not playing its old samples;
    // the new name is kept for the event log.
    Release();
    m_FileName = file;
    const int rc = LoadWithoutThrowing([&] {
        Samples s;
        int err = 0;
        // Prefetched sounds were decoded with kWaveOnly, so a load with its own factory bypasses
        // them. A result that is taken brings its own error code in err.
        if (factory || !Prefetched().Take(file, err, s)) err = DecodeFile(file, factory ? *factory : kWaveOnly, s);
        if (err != 0) return err;
        SetSamples(std::move(s), file);
        return 0;
    });
    CAudioEventLog::Record(AudioEvent::Load, file, rc);
    return rc;
}

int CSound::Play() {
    // Recorded before the test for emptiness, so the log also shows plays of sounds that never
    // loaded.
    CAudioEventLog::Record(AudioEvent::Play, m_FileName);
    if (IsEmpty()) return 0;
    CSoundEngine::Get().EnsureStarted();
    std::lock_guard<std::mutex> lock(CSoundEngine::Get().Mutex());
    // A sound already playing starts again from its first frame.
    m_nPos = 0;
    m_eState = Playing;
    m_nRampLeft = 0;
    return 0;
}

// Returns fewer than frames when an unlooped sound ends or there are no samples, and leaves the
// rest of the buffer untouched. It takes no lock, so the caller must hold the engine's mutex,
// under which Play and Release change the same fields.
long CSound::Fetch(int16_t* stereo, long frames) {
    // The test for an empty buffer also keeps a looped sound of 0 frames from going round the loop
    // below forever.
    if (!m_pData || m_pData->empty()) return 0;
    const size_t total = m_pData->size() / static_cast<size_t>(m_nChannels);
    long done = 0;
    while (done < frames) {
        if (m_nPos >= total) {
            if (!m_bLoop) break;
            // Looping at 90 of 100 frames with 30 wanted copies 10, wraps, copies 20 and leaves
            // the position at 20.
            m_nPos = 0;
        }
        size_t n = total - m_nPos;
        if (n > static_cast<size_t>(frames - done)) n = static_cast<size_t>(frames - done);
        int16_t* out = stereo + 2 * done;
        if (m_nChannels == 1) {
            const int16_t* in = m_pData->data() + m_nPos;
            for (size_t i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = in[i];
        } else {
            std::memcpy(out, m_pData->data() + 2 * m_nPos, n * 2 * sizeof(int16_t));
        }
        m_nPos += n;
        done += static_cast<long>(n);
    }
    return done;
}
