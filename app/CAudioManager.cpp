/*
 * Turns a request for a numbered entry into a fetch from the matching list, a volume setting and a
 * start, stop or fade. The play calls go through their load counterparts first, so the volume
 * setting is read again at each play. Music branches on m_nBGMMode, where a value other than 0 or
 * 1 does nothing and reports success. Sounds and effects depend on m_bSoundEnable, and while it is
 * off their int calls do nothing and return 0.
 */
#include "CAudioManager.h"

#include <string>

#include "CAppMain.h"
#include "CErrorLog.h"

void CAudioManager::ApplyVolume(CSoundInterface* sound, int setting) {
    // Full volume leaves the entry's own volume alone.
    if (setting == 10) return;
    // Settings below 10 become a negative level, and integer division drops the fraction: 6 gives
    // -4000 / 3 = -1333, 0 gives -3333.
    sound->SetVolume((1000 * setting - 10000) / 3);
}

int CAudioManager::MusicComponent() const {
    return m_lpApp->m_nBGMMode == 1 ? CAudioMixer::kCompactDisc : CAudioMixer::kWaveOut;
}

int CAudioManager::BGMLoad(int n) {
    switch (m_lpApp->m_nBGMMode) {
    case 0: {
        CSoundInterface* sound = m_BGMLoader.GetSound(n);
        if (!sound) {
            CErrorLog::Printf("CAudioManager::BGMLoadで、BGMNo(%d)の読み込みに失敗", n);
            return 1;
        }
        ApplyVolume(sound, m_lpApp->m_nBGMVolume);
        return 0;
    }
    case 1: {
        const int drive = m_lpApp->m_SaveData.m_nCDDrive;
        // The drive is opened only when the setting differs from the last one used, so repeated
        // plays do not reopen it. Drive 3 becomes the letter C.
        if (drive != m_nCDDriveOpened) {
            m_nCDDriveOpened = drive;
            m_CDDA.Open(drive == 0 ? std::string() : std::string(1, static_cast<char>('A' + drive - 1)));
        }
        m_Mixer.SetVolume(CAudioMixer::kCompactDisc, m_lpApp->m_nBGMVolume * 0.1, 0);
        return 0;
    }
    default:
        return 0;
    }
}

int CAudioManager::BGMPlay(int n) {
    switch (m_lpApp->m_nBGMMode) {
    case 0:
        if (BGMLoad(n) != 0) return 1;
        m_BGMLoader.PlayBGM(n);
        return 0;
    case 1:
        if (BGMLoad(n) != 0) return 1;
        m_CDDA.SetLoopMode(1);
        // Entry 0 is track 2 on the disc, entry 1 is track 3.
        m_CDDA.Play(n + 2);
        return 0;
    default:
        return 0;
    }
}

int CAudioManager::BGMStop() {
    switch (m_lpApp->m_nBGMMode) {
    case 0:
        m_BGMLoader.StopBGM();
        break;
    case 1:
        if (m_CDDA.IsOpen()) m_CDDA.Stop();
        break;
    default:
        break;
    }
    return 0;
}

int CAudioManager::BGMFadeIn(int ms) {
    const int mode = m_lpApp->m_nBGMMode;
    // The fader belongs to the BGM loader but is told which mixer component to act on, so it
    // serves CD audio too.
    if (mode == 0 || mode == 1) m_BGMLoader.GetFader()->FadeIn(MusicComponent(), ms);
    return 0;
}

int CAudioManager::BGMFadeOut(int ms) {
    const int mode = m_lpApp->m_nBGMMode;
    if (mode == 0 || mode == 1) m_BGMLoader.GetFader()->FadeOut(MusicComponent(), ms);
    return 0;
}

int CAudioManager::BGMVolumeReset() {
    const int mode = m_lpApp->m_nBGMMode;
    if (mode == 0 || mode == 1) m_BGMLoader.GetFader()->StopFade(MusicComponent());
    return 0;
}

int CAudioManager::SoundLoad(int n) {
    if (!m_lpApp->m_bSoundEnable) return 0;
    CSound* sound = m_SoundList.GetSound(n);
    if (!sound) {
        CErrorLog::Printf("CAudioManager::SoundPlayで、SoundNo(%d)の読み込みに失敗", n);
        return 1;
    }
    ApplyVolume(sound, m_lpApp->m_nSoundVolume);
    return 0;
}

int CAudioManager::SoundPlay(int n) {
    // Needed although SoundLoad tests it too: that returns 0 when sound is off, and the code would
    // go on to use an entry not checked for null.
    if (!m_lpApp->m_bSoundEnable) return 0;
    if (SoundLoad(n) != 0) return 1;
    m_SoundList.GetSound(n)->Play();
    return 0;
}

int CAudioManager::SoundStop(int n) {
    if (!m_lpApp->m_bSoundEnable) return 0;
    CSound* sound = m_SoundList.GetSound(n);
    if (!sound) return 1;
    sound->Stop();
    return 0;
}

// A missing entry counts as silent, as does any entry while sound is off.
bool CAudioManager::IsSoundPlaying(int n) {
    if (!m_lpApp->m_bSoundEnable) return false;
    CSound* sound = m_SoundList.GetSound(n);
    return sound && sound->IsPlaying();
}

int CAudioManager::SELoad(int n) {
    if (!m_lpApp->m_bSoundEnable) return 0;
    CSound* sound = m_SEList.GetSound(n);
    if (!sound) {
        CErrorLog::Printf("CAudioManager::SEPlayで、SENo(%d)の読み込みに失敗", n);
        return 1;
    }
    ApplyVolume(sound, m_lpApp->m_nSoundVolume);
    return 0;
}

int CAudioManager::SEPlay(int n) {
    if (!m_lpApp->m_bSoundEnable) return 0;
    // A missing entry is logged by SELoad and never gets as far as a request.
    if (SELoad(n) != 0) return 1;
    m_SEList.RequestIfSilent(n);
    return 0;
}

int CAudioManager::SEPlayRestart(int n) {
    if (!m_lpApp->m_bSoundEnable) return 0;
    if (SELoad(n) != 0) return 1;
    m_SEList.Request(n);
    return 0;
}

int CAudioManager::SEFlush() {
    if (!m_lpApp->m_bSoundEnable) return 0;
    m_SEList.Flush();
    return 0;
}
