#include "CStreamSound.h"

#include <algorithm>
#include <cstring>

#include "CAudioEventLog.h"
#include "CPCMReader.h"
#include "CPCMReaderFactory.h"
#include "CSoundEngine.h"

// Lock order: mixer lock, then reader lock, then ring lock; never the other way.

namespace {
constexpr long kBlockFrames = 4096;
}

CStreamSound::~CStreamSound() {
    Detach();
    Close();
}

void CStreamSound::Close() {
    CutVoice();
    {
        std::lock_guard<std::mutex> lock(m_RingMutex);
        m_bQuit = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable()) m_Thread.join();
    std::lock_guard<std::mutex> reader(m_ReaderMutex);
    std::lock_guard<std::mutex> ring(m_RingMutex);
    m_pReader.reset();
    m_bActive = false;
    m_bQuit = false;
    m_nRead = m_nCount = 0;
}

int CStreamSound::Open(const std::string& file, const CPCMReaderFactory& factory) {
    Close();
    m_FileName = file;
    std::unique_ptr<CPCMReader> reader;
    int rc = factory.CreateReader(file, true, reader);
    CAudioEventLog::Record(AudioEvent::Load, file, rc);
    if (rc != 0) return rc;
    {
        std::lock_guard<std::mutex> lock(m_ReaderMutex);
        m_pReader = std::move(reader);
        m_Converter.Configure(m_pReader->Rate(), m_pReader->Channels());
        m_Block.assign(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(m_pReader->Channels()), 0);
        m_Ring.assign(static_cast<size_t>(kRingFrames) * 2, 0);
    }
    m_Thread = std::thread([this] { Worker(); });
    return 0;
}

bool CStreamSound::DecodeSomeLocked() {
    if (!m_pReader) return false;
    if (m_nPendingAt >= m_Pending.size()) {
        m_Pending.clear();
        m_nPendingAt = 0;
        if (!m_bReaderDone) {
            long n = m_pReader->Read(m_Block.data(), kBlockFrames);
            if (n <= 0 && m_bLoop) {
                // Back to the start; a stream that gives nothing even then is empty.
                if (m_pReader->Rewind() == 0) n = m_pReader->Read(m_Block.data(), kBlockFrames);
            }
            if (n <= 0) {
                m_bReaderDone = true;
            } else {
                m_Converter.Process(m_Block.data(), n, m_Pending);
            }
        }
    }
    std::lock_guard<std::mutex> ring(m_RingMutex);
    const long pendingFrames = static_cast<long>((m_Pending.size() - m_nPendingAt) / 2);
    const long room = kRingFrames - m_nCount;
    const long n = std::min(pendingFrames, room);
    for (long i = 0; i < n; ++i) {
        const long at = (m_nRead + m_nCount + i) % kRingFrames;
        m_Ring[2 * at] = m_Pending[m_nPendingAt + 2 * i];
        m_Ring[2 * at + 1] = m_Pending[m_nPendingAt + 2 * i + 1];
    }
    m_nCount += n;
    m_nPendingAt += static_cast<size_t>(n) * 2;
    if (m_bReaderDone && m_nPendingAt >= m_Pending.size()) m_bDrained = true;
    return n > 0 || (!m_bDrained && room > 0);
}

void CStreamSound::Worker() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_RingMutex);
            m_Wake.wait(lock, [&] {
                return m_bQuit || (m_bActive && !m_bDrained && kRingFrames - m_nCount >= kBlockFrames);
            });
            if (m_bQuit) return;
        }
        std::lock_guard<std::mutex> reader(m_ReaderMutex);
        DecodeSomeLocked();
    }
}

int CStreamSound::Play() {
    CAudioEventLog::Record(AudioEvent::Play, m_FileName);
    if (!m_pReader) return 0;
    CSoundEngine::Get().EnsureStarted();
    CutVoice();
    {
        std::lock_guard<std::mutex> reader(m_ReaderMutex);
        m_pReader->Rewind();
        m_Converter.Reset();
        m_Pending.clear();
        m_nPendingAt = 0;
        m_bReaderDone = false;
        {
            std::lock_guard<std::mutex> ring(m_RingMutex);
            m_nRead = m_nCount = 0;
            m_bDrained = false;
            m_bActive = true;
        }
        for (;;) {
            {
                std::lock_guard<std::mutex> ring(m_RingMutex);
                if (m_nCount >= kPrefillFrames || m_bDrained) break;
            }
            if (!DecodeSomeLocked()) break;
        }
    }
    StartVoice();
    m_Wake.notify_one();
    return 0;
}

long CStreamSound::RingPop(int16_t* stereo, long frames) {
    const long n = std::min(frames, m_nCount);
    for (long i = 0; i < n; ++i) {
        const long at = (m_nRead + i) % kRingFrames;
        stereo[2 * i] = m_Ring[2 * at];
        stereo[2 * i + 1] = m_Ring[2 * at + 1];
    }
    m_nRead = (m_nRead + n) % kRingFrames;
    m_nCount -= n;
    return n;
}

long CStreamSound::Fetch(int16_t* stereo, long frames) {
    long done;
    bool drained;
    {
        std::lock_guard<std::mutex> ring(m_RingMutex);
        done = RingPop(stereo, frames);
        drained = m_bDrained;
    }
    while (done < frames && !drained) {
        std::lock_guard<std::mutex> reader(m_ReaderMutex);
        const bool progressed = DecodeSomeLocked();
        std::lock_guard<std::mutex> ring(m_RingMutex);
        done += RingPop(stereo + 2 * done, frames - done);
        drained = m_bDrained;
        if (!progressed && m_nCount == 0) break;
    }
    if (done < frames && !drained) {
        // Nothing came although the stream has not ended: play silence, keep going.
        std::memset(stereo + 2 * done, 0, static_cast<size_t>(frames - done) * 2 * sizeof(int16_t));
        done = frames;
    }
    m_Wake.notify_one();
    return done;
}
