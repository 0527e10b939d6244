/*
 * Moves music from a reader through a rate converter into a ring that the mixer empties.
 * DecodeSomeLocked is the one producing step, shared by Play's prefill, the worker thread and a
 * Fetch that finds the ring short; m_ReaderMutex makes them take turns, so frames enter the ring
 * in order. Open sizes the buffers and starts the worker, which sleeps until Play sets m_bActive,
 * and Close joins it before dropping the reader. Once the stream is drained Fetch returns short,
 * which ends the voice.
 */
#include "CStreamSound.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "Backend.h"
#include "CAudioEventLog.h"
#include "CPCMReader.h"
#include "CPCMReaderFactory.h"
#include "CSoundEngine.h"
#include "SoundLoadGuard.h"

// Lock order: mixer lock, then reader lock, then ring lock; never the other way.

namespace {
constexpr long kBlockFrames = 4096;
}

CStreamSound::~CStreamSound() {
    // Must come first: the base destructor detaches too, but by then this class's Fetch and ring
    // are gone.
    Detach();
    Close();
}

void CStreamSound::Close() {
    CutVoice();
    {
        std::lock_guard<std::mutex> lock(m_RingMutex);
        // Set under the ring lock so the worker cannot miss it between testing its condition and
        // going to sleep.
        m_bQuit = true;
    }
    m_Wake.notify_all();
    // Joined with no lock held, because the worker may need the reader and ring locks to finish
    // its block.
    if (m_Thread.joinable()) m_Thread.join();
    std::lock_guard<std::mutex> reader(m_ReaderMutex);
    std::lock_guard<std::mutex> ring(m_RingMutex);
    m_pReader.reset();
    m_bActive = false;
    // Cleared for the next Open, whose new worker would otherwise return at once.
    m_bQuit = false;
    m_nRead = m_nCount = 0;
}

int CStreamSound::Open(const std::string& file, const CPCMReaderFactory& factory) {
    Close();
    m_FileName = file;
    const int rc = LoadWithoutThrowing([&] {
        std::unique_ptr<CPCMReader> reader;
        int err = factory.CreateReader(file, true, reader);
        if (err != 0) return err;
        const int rate = reader->Rate();
        // A slow source reads fewer frames a block, so that no block converts
        // to much more than kBlockFrames and one pending buffer always holds it.
        long blockIn = static_cast<long>(static_cast<int64_t>(kBlockFrames) * rate / kit::kAudioRate);
        // With the mixer at 44100 Hz, a 22050 Hz file reads 2048 frames a block; an 88200 Hz file
        // works out at 8192 and is capped at 4096.
        if (blockIn < 1) blockIn = 1;
        if (blockIn > kBlockFrames) blockIn = kBlockFrames;
        std::lock_guard<std::mutex> lock(m_ReaderMutex);
        m_Block.assign(static_cast<size_t>(blockIn) * static_cast<size_t>(reader->Channels()), 0);
        m_Pending.assign(static_cast<size_t>(CRateConverter::MaxOutputFrames(rate, blockIn)) * 2, 0);
        m_Ring.assign(static_cast<size_t>(kRingFrames) * 2, 0);
        m_nBlockIn = blockIn;
        m_Converter.Configure(rate, reader->Channels());
        m_pReader = std::move(reader);
        return 0;
    });
    if (rc == 0) {
        try {
            m_Thread = std::thread([this] { Worker(); });
        } catch (const std::system_error&) {
            // Without its worker the mixer still decodes what it needs itself.
        }
    } else {
        std::lock_guard<std::mutex> lock(m_ReaderMutex);
        m_pReader.reset();
        m_Block = {};
        m_Pending = {};
        m_Ring = {};
    }
    CAudioEventLog::Record(AudioEvent::Load, file, rc);
    return rc;
}

bool CStreamSound::DecodeSomeLocked() {
    if (!m_pReader) return false;
    // A new block is read only when the last one has gone into the ring whole; what a full ring
    // cannot take stays pending for the next call.
    if (m_nPendingAt >= m_nPendingEnd) {
        m_nPendingAt = m_nPendingEnd = 0;
        if (!m_bReaderDone) {
            long n = m_pReader->Read(m_Block.data(), m_nBlockIn);
            if (n <= 0 && m_bLoop) {
                // Back to the start; a stream that gives nothing even then is empty.
                if (m_pReader->Rewind() == 0) n = m_pReader->Read(m_Block.data(), m_nBlockIn);
            }
            if (n <= 0) {
                m_bReaderDone = true;
            } else {
                m_nPendingEnd = static_cast<size_t>(m_Converter.Process(m_Block.data(), n, m_Pending.data())) * 2;
            }
        }
    }
    std::lock_guard<std::mutex> ring(m_RingMutex);
    const long pendingFrames = static_cast<long>((m_nPendingEnd - m_nPendingAt) / 2);
    const long room = kRingFrames - m_nCount;
    const long n = std::min(pendingFrames, room);
    for (long i = 0; i < n; ++i) {
        const long at = (m_nRead + m_nCount + i) % kRingFrames;
        m_Ring[2 * at] = m_Pending[m_nPendingAt + 2 * i];
        m_Ring[2 * at + 1] = m_Pending[m_nPendingAt + 2 * i + 1];
    }
    m_nCount += n;
    m_nPendingAt += static_cast<size_t>(n) * 2;
    // The reader's end alone is not enough: converted frames may still be waiting for room in the
    // ring.
    if (m_bReaderDone && m_nPendingAt >= m_nPendingEnd) m_bDrained = true;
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
    // Waits out a Fetch in progress, then keeps the mixer off the ring while it is emptied and
    // refilled.
    CutVoice();
    {
        std::lock_guard<std::mutex> reader(m_ReaderMutex);
        m_pReader->Rewind();
        m_Converter.Reset();
        m_nPendingAt = m_nPendingEnd = 0;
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
                // A sound shorter than the prefill drains first and starts with what it has.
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
        // Wraps at the ring's end: 1024 frames from 32000 run to 32767, then from 0 to 255,
        // leaving m_nRead at 256.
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
        // With enough frames ready only the ring lock is taken, so the mixer does not wait for a
        // block being decoded.
        std::lock_guard<std::mutex> ring(m_RingMutex);
        done = RingPop(stereo, frames);
        drained = m_bDrained;
    }
    while (done < frames && !drained) {
        std::lock_guard<std::mutex> reader(m_ReaderMutex);
        const bool progressed = DecodeSomeLocked();
        std::lock_guard<std::mutex> ring(m_RingMutex);
        done += RingPop(stereo + 2 * done, frames - done);
        // Read under the same lock as the pop: nothing is added once drained, so a short count
        // then really is the end.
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
