#include "CSoundEngine.h"

#include <algorithm>
#include <cmath>

#include "CSoundInterface.h"

CSoundEngine& CSoundEngine::Get() {
    // Never destroyed: the audio thread may still pull while statics go away.
    static CSoundEngine* engine = new CSoundEngine;
    return *engine;
}

void CSoundEngine::Register(CSoundInterface* sound) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Sounds.push_back(sound);
}

void CSoundEngine::Unregister(CSoundInterface* sound) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Sounds.erase(std::remove(m_Sounds.begin(), m_Sounds.end(), sound), m_Sounds.end());
}

void CSoundEngine::EnsureStarted() {
    if (!kit::HasBackend()) return;
    kit::Backend* backend = &kit::GetBackend();
    std::lock_guard<std::mutex> lock(m_StartMutex);
    if (backend == m_pTriedOn) return;
    m_pTriedOn = backend;
    backend->StartAudio(this);
}

void CSoundEngine::ForgetBackend() {
    std::lock_guard<std::mutex> lock(m_StartMutex);
    m_pTriedOn = nullptr;
}

namespace {
// Many sounds at once (a special attack over explosions and music) can sum past
// full scale. Above three quarters of it the peaks are bent smoothly towards
// full scale instead of being cut flat, which would crackle; quieter mixes
// pass untouched.
int16_t SoftLimit(double v) {
    constexpr double kFull = 32767.0;
    constexpr double kKnee = 24576.0;
    const double a = v < 0 ? -v : v;
    if (a <= kKnee) return static_cast<int16_t>(v);
    const double bent = kKnee + (kFull - kKnee) * std::tanh((a - kKnee) / (kFull - kKnee));
    return static_cast<int16_t>(v < 0 ? -bent : bent);
}
}  // namespace

void CSoundEngine::Mix(int16_t* stereo, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    const size_t samples = static_cast<size_t>(frames) * 2;
    m_Acc.assign(samples, 0);
    if (m_Scratch.size() < samples) m_Scratch.resize(samples);
    for (CSoundInterface* s : m_Sounds) s->MixInto(m_Acc.data(), m_Scratch.data(), frames, 1.0f);
    // The wave-output level moves in steps (a fade sets it once per frame);
    // gliding across the block from the last level avoids a zipper sound.
    const double master = m_Level[1] * m_Fade[1];
    const double from = m_bHaveMaster ? m_fLastMaster : master;
    const double step = (master - from) / frames;
    for (int i = 0; i < frames; ++i) {
        const double g = from + step * (i + 1);
        for (int side = 0; side < 2; ++side) {
            const size_t k = 2 * static_cast<size_t>(i) + static_cast<size_t>(side);
            stereo[k] = SoftLimit(m_Acc[k] * g);
        }
    }
    m_fLastMaster = master;
    m_bHaveMaster = true;
}

namespace {
double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
bool ValidComponent(int c) { return c >= 1 && c < CSoundEngine::kComponents; }
}  // namespace

void CSoundEngine::SetComponentLevel(int component, double level) {
    if (!ValidComponent(component)) return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Level[component] = Clamp01(level);
}

double CSoundEngine::GetComponentLevel(int component) {
    if (!ValidComponent(component)) return 0.0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Level[component];
}

void CSoundEngine::SetFadeFactor(int component, double factor) {
    if (!ValidComponent(component)) return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Fade[component] = Clamp01(factor);
}

double CSoundEngine::GetFadeFactor(int component) {
    if (!ValidComponent(component)) return 0.0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Fade[component];
}
