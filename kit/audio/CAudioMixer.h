// The system mixer's levels as the game sets them: component 1 is the wave
// output (the kit's master level over every sound and music), component 3 the
// CD line (kept and reported; this platform plays no CD audio). Levels are
// 0.0 to 1.0 and shared by every CAudioMixer object, as a system mixer is.
#pragma once

class CAudioMixer {
public:
    enum { kWaveOut = 1, kCompactDisc = 3 };
    // channel 0 sets both sides (the only balance this mixer keeps); 0 on
    // success, 1 for a component it does not have.
    int SetVolume(int component, double level, int channel = 0);
    double GetVolume(int component) const;
};
