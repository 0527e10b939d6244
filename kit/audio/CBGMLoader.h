// The numbered list of music ("data/interface/bgm_define.txt", the kit's list
// format, CLoaderList.h); the first field of an entry is its file, WAVE or a
// format of a reader plug-in (OGG Vorbis through data/plugin/sound.so). No
// options are read.
//
// With the streaming flag set, an entry loaded from then on is decoded as it
// plays (CStreamSound); otherwise it is decoded whole when loaded (CSound).
// An entry whose file does not load gives no sound, and its load is not tried
// again until the list is read anew.
#pragma once
#include <memory>
#include <vector>

#include "CLoaderList.h"
#include "CPCMReaderFactory.h"
#include "CSoundInterface.h"
#include "CVolumeFader.h"

class CBGMLoader : public CLoaderList {
public:
    CBGMLoader() = default;
    ~CBGMLoader() override;

    // Entry n's music, loaded now if needed; null outside the list or when its
    // file did not load.
    CSoundInterface* GetSound(int n);
    // Entry n looped as the current music; nothing when n is the current music
    // already. 0, or 1 when entry n gives no music.
    int PlayBGM(int n);
    // Stops the current music (with the kit's short ramp); none is current then.
    int StopBGM();
    int GetCurrent() const { return m_nCurrent; }

    void SetStreaming(bool stream) { m_bStreaming = stream; }
    bool IsStreaming() const { return m_bStreaming; }
    CPCMReaderFactory* GetReaderFactory() { return &m_Factory; }
    CVolumeFader* GetFader() { return &m_Fader; }

protected:
    int Release(int i) override;
    int Load(int i) override;
    void Resize() override;
    void Clear() override;

private:
    CPCMReaderFactory m_Factory;
    CVolumeFader m_Fader;
    std::vector<std::unique_ptr<CSoundInterface>> m_Sounds;
    bool m_bStreaming = false;
    int m_nCurrent = -1;
};
