// The kit's software mixer: the one kit::AudioSource the backend pulls. Every
// sound object registers here for its whole life; Mix sums the playing ones at
// their own gains and scales the sum by the wave-output level (mixer component
// 1 and its fade). It starts the backend's audio output on the first play.
//
// Threads: Mix runs on the backend's audio thread (SDL) or on the game thread
// (headless); everything a sound shares with Mix is guarded by Mutex().
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "Backend.h"

class CSoundInterface;

class CSoundEngine : public kit::AudioSource {
public:
    static CSoundEngine& Get();

    void Mix(int16_t* stereo, int frames) override;

    void Register(CSoundInterface* sound);
    void Unregister(CSoundInterface* sound);
    // Hands the mixer to the installed backend once per backend.
    void EnsureStarted();
    // Whoever installs another backend calls this, so the next play hands the
    // mixer to the new one (a new backend may sit at the old one's address).
    void ForgetBackend();
    std::mutex& Mutex() { return m_Mutex; }

    // Mixer components 1 (wave output) to 3 (CD line): the level set through
    // CAudioMixer, and the factor a running fade puts on it, both 0.0 to 1.0.
    void SetComponentLevel(int component, double level);
    double GetComponentLevel(int component);
    void SetFadeFactor(int component, double factor);
    double GetFadeFactor(int component);

    static constexpr int kComponents = 4;

private:
    CSoundEngine() = default;
    std::mutex m_Mutex;
    std::mutex m_StartMutex;
    std::vector<CSoundInterface*> m_Sounds;
    std::vector<int32_t> m_Acc;
    std::vector<int16_t> m_Scratch;
    double m_Level[kComponents] = {1.0, 1.0, 1.0, 1.0};
    double m_Fade[kComponents] = {1.0, 1.0, 1.0, 1.0};
    kit::Backend* m_pTriedOn = nullptr;
    double m_fLastMaster = 1.0;
    bool m_bHaveMaster = false;
};
