/*
 * Works out each running fade's factor from the time elapsed since Begin and hands it to
 * CSoundEngine. Tick, called by the frame ticker registered in the constructor, does not add up
 * steps, so uneven frames do not change a fade's length. The last factor stays set when a fade
 * ends: a component faded out remains at zero until FadeIn or StopFade.
 */
#include "CVolumeFader.h"

#include <chrono>

#include "Backend.h"
#include "CAudioEventLog.h"
#include "Platform.h"

namespace {
unsigned NowMs() {
    if (kit::HasBackend()) return timeGetTime();
    using namespace std::chrono;
    return static_cast<unsigned>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
bool Valid(int c) { return c >= 1 && c < CSoundEngine::kComponents; }
}  // namespace

CVolumeFader::CVolumeFader() { m_nTicker = kit::AddFrameTicker([this] { Tick(); }); }
CVolumeFader::~CVolumeFader() { kit::RemoveFrameTicker(m_nTicker); }

void CVolumeFader::Begin(int component, double from, double to, int ms) {
    Fade& f = m_Fades[component];
    f.from = from;
    f.to = to;
    f.start = NowMs();
    f.ms = ms;
    f.active = ms > 0;
    // Applied at once so the old factor does not last until the first Tick; with ms at zero or
    // below the fade jumps to its end.
    CSoundEngine::Get().SetFadeFactor(component, ms > 0 ? from : to);
}

void CVolumeFader::FadeIn(int component, int ms) {
    CAudioEventLog::Record(AudioEvent::Fade, "in", component, ms);
    if (!Valid(component)) return;
    Begin(component, 0.0, 1.0, ms);
}

void CVolumeFader::FadeOut(int component, int ms) {
    CAudioEventLog::Record(AudioEvent::Fade, "out", component, ms);
    if (!Valid(component)) return;
    Begin(component, CSoundEngine::Get().GetFadeFactor(component), 0.0, ms);
}

void CVolumeFader::StopFade(int component) {
    CAudioEventLog::Record(AudioEvent::Fade, "stop", component, 0);
    if (!Valid(component)) return;
    m_Fades[component].active = false;
    CSoundEngine::Get().SetFadeFactor(component, 1.0);
}

bool CVolumeFader::IsFading(int component) const { return Valid(component) && m_Fades[component].active; }

void CVolumeFader::Tick() {
    const unsigned now = NowMs();
    for (int c = 1; c < CSoundEngine::kComponents; ++c) {
        Fade& f = m_Fades[c];
        if (!f.active) continue;
        // The unsigned difference survives a 32-bit clock wrap: start 4294967200 and now 104 give
        // 200. An active fade has ms above zero, so the division holds.
        const double t = static_cast<double>(now - f.start) / f.ms;
        if (t >= 1.0) {
            f.active = false;
            CSoundEngine::Get().SetFadeFactor(c, f.to);
        } else {
            // Fading out from 0.4 over 1000 ms gives 0.3 after 250 ms.
            CSoundEngine::Get().SetFadeFactor(c, f.from + (f.to - f.from) * t);
        }
    }
}
