// Music decoded while it plays: a worker thread of the sound's own keeps a
// ring of about 0.7 s of converted frames ahead of the mixer, reading the file
// through its reader and rewinding it at the end when the sound loops, so a
// loop joins its end to its start without a gap. Play rewinds and fills part
// of the ring before the sound starts; should the mixer ever catch up with the
// worker, it decodes the missing frames itself rather than play a gap.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CRateConverter.h"
#include "CSoundInterface.h"

class CPCMReader;
class CPCMReaderFactory;

class CStreamSound : public CSoundInterface {
public:
    CStreamSound() = default;
    ~CStreamSound() override;

    // Opens the file for streaming; 0 on success, else the reader's code.
    int Open(const std::string& file, const CPCMReaderFactory& factory);
    void Close();
    bool IsOpen() const { return m_pReader != nullptr; }

    int Play() override;

    static constexpr long kRingFrames = 32768;
    static constexpr long kPrefillFrames = 16384;

protected:
    long Fetch(int16_t* stereo, long frames) override;

private:
    void Worker();
    // With m_ReaderMutex held: decodes one block (or moves what is pending)
    // into the ring. False when nothing more can be done now.
    bool DecodeSomeLocked();
    long RingPop(int16_t* stereo, long frames);  // m_RingMutex held

    std::unique_ptr<CPCMReader> m_pReader;
    CRateConverter m_Converter;
    std::vector<int16_t> m_Block;    // m_nBlockIn source frames
    long m_nBlockIn = 0;
    std::vector<int16_t> m_Pending;  // one converted block, sized at Open
    size_t m_nPendingAt = 0, m_nPendingEnd = 0;  // what the ring has not taken yet
    bool m_bReaderDone = false;
    std::mutex m_ReaderMutex;  // the reader, converter and pending frames

    std::vector<int16_t> m_Ring;  // kRingFrames stereo frames
    long m_nRead = 0, m_nCount = 0;
    bool m_bDrained = false;  // nothing more will come until the next Play
    bool m_bActive = false;
    bool m_bQuit = false;
    std::mutex m_RingMutex;  // everything from m_Ring down to here
    std::condition_variable m_Wake;
    std::thread m_Thread;
};
