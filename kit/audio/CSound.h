// A sound decoded whole into memory at load: effects, voices, jingles, and
// music when it is not streamed. A sound that failed to load (or was never
// loaded) is empty: it plays nothing and never reports playing. A mono file
// at the mixer's rate is held as its one channel, copied to both sides as it
// plays: half the memory of holding it as stereo.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "CSoundInterface.h"

class CPCMReader;
class CPCMReaderFactory;

class CSound : public CSoundInterface {
public:
    // Samples as a sound holds them: frames at the mixer's rate, of one
    // channel or two.
    struct Samples {
        std::vector<int16_t> pcm;
        int channels = 2;
    };

    CSound() = default;
    ~CSound() override;

    // Reads and decodes the file (WAVE, or what factory's plug-ins read); 0 on
    // success, else the reader's code, or CDataFile's kTooLarge or kNoMemory
    // for a sound that cannot be held. The old content goes either way.
    int Load(const std::string& file, const CPCMReaderFactory* factory = nullptr);
    // Starts decoding a WAV file on a thread of the kit's own, so that a later
    // Load(file) without a factory only takes the samples over. That Load's
    // outcome is the same either way.
    static void Prefetch(const std::string& file);
    // Waits until every sound asked for ahead has been decoded (tests).
    static void SettlePrefetch();
    // Decodes the reader from where it stands to its end into stereo frames
    // at the mixer's rate, in one buffer sized from the reader's length when
    // it knows it; past kit::kMaxDecodedSoundBytes the sound is refused. 0,
    // or CDataFile's kTooLarge or kNoMemory (stereo is then empty).
    static int Decode(CPCMReader& reader, std::vector<int16_t>& stereo);
    // Takes stereo frames at 44100 Hz as they are.
    void SetPCM(std::vector<int16_t> stereo, const std::string& name);
    void Release();
    bool IsEmpty() const { return !m_pData || m_pData->empty(); }
    long GetFrames() const { return m_pData ? static_cast<long>(m_pData->size() / m_nChannels) : 0; }
    // 1 for a sound held as one channel, else 2.
    int GetChannels() const { return m_nChannels; }

    int Play() override;

protected:
    long Fetch(int16_t* stereo, long frames) override;
    void OnEnded() override { m_nPos = 0; }

private:
    // A file's samples, read with the factory's reader and converted (a mono
    // file at the mixer's rate only read); 0, else Load's code.
    static int DecodeFile(const std::string& file, const CPCMReaderFactory& factory, Samples& out);
    void SetSamples(Samples samples, const std::string& name);

    std::shared_ptr<const std::vector<int16_t>> m_pData;  // mixer lock
    int m_nChannels = 2;                                   // of m_pData; mixer lock
    size_t m_nPos = 0;                                     // frames; mixer lock
};
