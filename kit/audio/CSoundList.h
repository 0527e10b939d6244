// The numbered list of voices and jingles ("data/interface/sound_define.txt"),
// in the kit's list format (CLoaderList.h). Each entry owns one CSound, loaded
// on first use as a WAVE file. The first field is the file; no options are read.
// An entry whose file does not load gives no sound.
#pragma once
#include <memory>
#include <vector>

#include "CLoaderList.h"
#include "CSound.h"

class CSoundList : public CLoaderList {
public:
    CSoundList() = default;
    ~CSoundList() override;
    // Entry n's sound, loaded now if needed; null outside the list or when its
    // file did not load.
    CSound* GetSound(int n);
    // Starts decoding sound n ahead (CSound::Prefetch) when it is not loaded.
    void Prefetch(int n);

protected:
    int Release(int i) override;
    int Load(int i) override;
    void Resize() override;
    void Clear() override;

private:
    std::vector<std::unique_ptr<CSound>> m_Sounds;
};
