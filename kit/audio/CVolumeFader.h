// Fades a whole mixer component (1 wave output, 3 CD line) over milliseconds.
// The fade is a factor on the component's level, moved linearly with the
// kit's clock and applied once per frame by the message pump; StopFade ends a
// fade and puts the factor back to full, restoring the line's volume.
#pragma once

#include "CSoundEngine.h"

class CVolumeFader {
public:
    CVolumeFader();
    ~CVolumeFader();
    CVolumeFader(const CVolumeFader&) = delete;
    CVolumeFader& operator=(const CVolumeFader&) = delete;

    // From silence up to full over ms milliseconds.
    void FadeIn(int component, int ms);
    // From where the component stands down to silence over ms milliseconds.
    void FadeOut(int component, int ms);
    void StopFade(int component);
    bool IsFading(int component) const;
    // Advances every running fade to the present (the frame ticker calls it).
    void Tick();

private:
    struct Fade {
        bool active = false;
        double from = 1.0, to = 1.0;
        unsigned start = 0;
        int ms = 0;
    };
    void Begin(int component, double from, double to, int ms);
    Fade m_Fades[CSoundEngine::kComponents];
    int m_nTicker = 0;
};
