// What every playable sound offers the game: whole-loaded effects (CSound) and
// streamed music (CStreamSound) alike. Volumes are in hundredths of a decibel,
// 0 (full) down to -10000 (silent). Stop ramps the sound down over 25 ms, so
// it ends without a click, and rewinds it; Play always starts from the first
// frame, also while the sound is playing.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

class CSoundInterface {
public:
    CSoundInterface();
    CSoundInterface(const CSoundInterface&) = delete;
    CSoundInterface& operator=(const CSoundInterface&) = delete;
    virtual ~CSoundInterface();

    virtual int Play() = 0;
    virtual int Stop();
    // True from Play until the sound ends or is stopped.
    virtual bool IsPlaying();
    virtual int SetVolume(int hundredthsDb);
    int GetVolume() const { return m_nVolume; }
    virtual void SetLoop(bool loop) { m_bLoop = loop; }
    bool IsLoop() const { return m_bLoop; }
    const std::string& GetFileName() const { return m_FileName; }

    static constexpr int kRampFrames = 44100 * 25 / 1000;

    // Called by the mixer under its lock: adds this sound's next frames to acc.
    void MixInto(int32_t* acc, int16_t* scratch, int frames, float master);

protected:
    enum State { Idle, Playing, Ramping };
    // Under the mixer's lock: up to frames stereo frames at 44100 Hz; fewer
    // means the sound has ended (a looping sound never ends).
    virtual long Fetch(int16_t* stereo, long frames) = 0;
    // Under the mixer's lock, once the sound has ended or its stop ramp is over.
    virtual void OnEnded() {}
    // Takes the sound out of the mixer; derived destructors call it first so
    // the mixer never reaches a half-destroyed sound.
    void Detach();
    // Under no lock: starts the voice from the state Fetch will now produce.
    void StartVoice();
    void CutVoice();

    std::string m_FileName;
    std::atomic<bool> m_bLoop{false};
    State m_eState = Idle;   // mixer lock
    int m_nRampLeft = 0;     // mixer lock

private:
    int m_nVolume = 0;
    float m_fGain = 1.0f;    // mixer lock
    bool m_bAttached = false;
};
