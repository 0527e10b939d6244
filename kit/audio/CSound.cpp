#include "CSound.h"

#include <cstring>

#include "CAudioEventLog.h"
#include "CPCMReaderFactory.h"
#include "CRateConverter.h"
#include "CSoundEngine.h"

CSound::~CSound() { Detach(); }

void CSound::Release() {
    std::lock_guard<std::mutex> lock(CSoundEngine::Get().Mutex());
    m_eState = Idle;
    m_pData.reset();
    m_nPos = 0;
}

void CSound::SetPCM(std::vector<int16_t> stereo, const std::string& name) {
    Release();
    stereo.resize(stereo.size() & ~size_t{1});
    auto data = std::make_shared<const std::vector<int16_t>>(std::move(stereo));
    std::lock_guard<std::mutex> lock(CSoundEngine::Get().Mutex());
    m_FileName = name;
    m_pData = std::move(data);
}

int CSound::Load(const std::string& file, const CPCMReaderFactory* factory) {
    Release();
    m_FileName = file;
    static const CPCMReaderFactory kWaveOnly;
    std::unique_ptr<CPCMReader> reader;
    int rc = (factory ? factory : &kWaveOnly)->CreateReader(file, false, reader);
    std::vector<int16_t> pcm;
    if (rc == 0) {
        CRateConverter conv;
        conv.Configure(reader->Rate(), reader->Channels());
        std::vector<int16_t> block(static_cast<size_t>(4096) * static_cast<size_t>(reader->Channels()));
        for (;;) {
            long n = reader->Read(block.data(), 4096);
            if (n <= 0) break;
            conv.Process(block.data(), n, pcm);
        }
    }
    CAudioEventLog::Record(AudioEvent::Load, file, rc);
    if (rc != 0) return rc;
    SetPCM(std::move(pcm), file);
    return 0;
}

int CSound::Play() {
    CAudioEventLog::Record(AudioEvent::Play, m_FileName);
    if (IsEmpty()) return 0;
    CSoundEngine::Get().EnsureStarted();
    std::lock_guard<std::mutex> lock(CSoundEngine::Get().Mutex());
    m_nPos = 0;
    m_eState = Playing;
    m_nRampLeft = 0;
    return 0;
}

long CSound::Fetch(int16_t* stereo, long frames) {
    if (!m_pData || m_pData->empty()) return 0;
    const size_t total = m_pData->size() / 2;
    long done = 0;
    while (done < frames) {
        if (m_nPos >= total) {
            if (!m_bLoop) break;
            m_nPos = 0;
        }
        size_t n = total - m_nPos;
        if (n > static_cast<size_t>(frames - done)) n = static_cast<size_t>(frames - done);
        std::memcpy(stereo + 2 * done, m_pData->data() + 2 * m_nPos, n * 2 * sizeof(int16_t));
        m_nPos += n;
        done += static_cast<long>(n);
    }
    return done;
}
