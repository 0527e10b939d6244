// The one place the game plays music, sounds and effects through: callers name
// an entry number of a list file, the manager fetches it from the kit list
// that owns it, applies the volume setting and starts, stops or fades it.
// Settings are read through the owner at every call, so the owner must be set
// (by the main loop) before the first operation.
#pragma once
#include "CAudioMixer.h"
#include "CBGMLoader.h"
#include "CCDDA.h"
#include "CSEList.h"
#include "CSoundList.h"

class CAppMain;
class CSoundInterface;

class CAudioManager {
public:
    CAudioManager() = default;
    CAudioManager(const CAudioManager&) = delete;
    CAudioManager& operator=(const CAudioManager&) = delete;
    virtual ~CAudioManager() = default;

    void SetApp(CAppMain* app) { m_lpApp = app; }

    // Music: from the BGM list (mode 0) or CD audio (mode 1); 0, or 1 when
    // entry n gives no music.
    int BGMLoad(int n);
    int BGMPlay(int n);
    int BGMStop();
    int BGMFadeIn(int ms);
    int BGMFadeOut(int ms);
    int BGMVolumeReset();
    CCDDA* GetCDDA() { return &m_CDDA; }

    // Sounds (voices, jingles) and effects: 0, or 1 when entry n is missing.
    int SoundLoad(int n);
    int SoundPlay(int n);
    int SoundStop(int n);
    bool IsSoundPlaying(int n);
    int SELoad(int n);
    int SEPlay(int n);
    int SEPlayRestart(int n);
    int SEFlush();

    // The lists, for the main loop to fill and to run the effects each frame.
    CBGMLoader* GetBGMLoader() { return &m_BGMLoader; }
    CSoundList* GetSoundList() { return &m_SoundList; }
    CSEList* GetSEList() { return &m_SEList; }
    CAudioMixer* GetMixer() { return &m_Mixer; }

private:
    static void ApplyVolume(CSoundInterface* sound, int setting);
    int MusicComponent() const;

    CAppMain* m_lpApp = nullptr;
    CAudioMixer m_Mixer;
    CBGMLoader m_BGMLoader;
    CCDDA m_CDDA;
    CSoundList m_SoundList;
    CSEList m_SEList;
    int m_nCDDriveOpened = 0;
};
