/*
 * Forwards levels to the one shared sound engine; setting refuses components outside 1 to
 * kComponents - 1 and ignores channel.
 */
#include "CAudioMixer.h"

#include "CSoundEngine.h"

int CAudioMixer::SetVolume(int component, double level, int channel) {
    if (component < 1 || component >= CSoundEngine::kComponents) return 1;
    CSoundEngine::Get().SetComponentLevel(component, level);
    return 0;
}

double CAudioMixer::GetVolume(int component) const { return CSoundEngine::Get().GetComponentLevel(component); }
