/*
 * Runs each sound's voice state and adds its frames to the mix. Construction enters the sound in
 * CSoundEngine's list, and MixInto then calls Fetch whenever the state is not Idle. StartVoice,
 * Stop and CutVoice change that state under the engine's mutex; MixInto expects its caller to hold
 * the same mutex and so must not lock it again.
 */
#include "CSoundInterface.h"

#include <cmath>

#include "CAudioEventLog.h"
#include "CSoundEngine.h"

CSoundInterface::CSoundInterface() {
    CSoundEngine::Get().Register(this);
    m_bAttached = true;
}

CSoundInterface::~CSoundInterface() { Detach(); }

void CSoundInterface::Detach() {
    if (!m_bAttached) return;
    CSoundEngine::Get().Unregister(this);
    m_bAttached = false;
}

int CSoundInterface::Stop() {
    CAudioEventLog::Record(AudioEvent::Stop, m_FileName);
    std::lock_guard<std::mutex> lock(CSoundEngine::Get().Mutex());
    // A second Stop during the ramp changes nothing, so the ramp does not start over.
    if (m_eState == Playing) {
        m_eState = Ramping;
        m_nRampLeft = kRampFrames;
    }
    return 0;
}

bool CSoundInterface::IsPlaying() {
    std::lock_guard<std::mutex> lock(CSoundEngine::Get().Mutex());
    return m_eState == Playing;
}

int CSoundInterface::SetVolume(int hundredthsDb) {
    if (hundredthsDb > 0) hundredthsDb = 0;
    if (hundredthsDb < -10000) hundredthsDb = -10000;
    CAudioEventLog::Record(AudioEvent::Volume, m_FileName, hundredthsDb);
    m_nVolume = hundredthsDb;
    // -600 gives about 0.5 and -2000 gives 0.1. The floor is forced to zero, where the formula
    // would still leave 0.00001.
    const float gain = hundredthsDb <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
    std::lock_guard<std::mutex> lock(CSoundEngine::Get().Mutex());
    m_fGain = gain;
    return 0;
}

void CSoundInterface::StartVoice() {
    std::lock_guard<std::mutex> lock(CSoundEngine::Get().Mutex());
    m_eState = Playing;
    m_nRampLeft = 0;
}

void CSoundInterface::CutVoice() {
    std::lock_guard<std::mutex> lock(CSoundEngine::Get().Mutex());
    m_eState = Idle;
    m_nRampLeft = 0;
}

void CSoundInterface::MixInto(int32_t* acc, int16_t* scratch, int frames, float master) {
    if (m_eState == Idle) return;
    const long got = Fetch(scratch, frames);
    const float gain = m_fGain * master;
    long i = 0;
    for (; i < got; ++i) {
        float g = gain;
        if (m_eState == Ramping) {
            if (m_nRampLeft <= 0) break;
            g *= static_cast<float>(m_nRampLeft) / kRampFrames;
            --m_nRampLeft;
        }
        acc[2 * i] += static_cast<int32_t>(scratch[2 * i] * g);
        acc[2 * i + 1] += static_cast<int32_t>(scratch[2 * i + 1] * g);
    }
    // A short Fetch and a ramp that runs out mid-block both leave i below frames; the second test
    // catches a ramp that ends exactly on the block's last frame.
    if (i < frames || (m_eState == Ramping && m_nRampLeft <= 0)) {
        m_eState = Idle;
        m_nRampLeft = 0;
        OnEnded();
    }
}
