/*
 * Keeps one sound slot per list entry and the index of the current music, -1 for none. PlayBGM
 * fetches the new entry before it stops the old one, so music that fails to load leaves the
 * current music playing.
 */
#include "CBGMLoader.h"

#include "CSound.h"
#include "CStreamSound.h"
#include "SoundLoadGuard.h"

// Done here because virtual calls from the base destructor would no longer reach this class's
// overrides.
CBGMLoader::~CBGMLoader() { ReleaseAll(); }

CSoundInterface* CBGMLoader::GetSound(int n) {
    if (!GetEntry(n)) return nullptr;
    LoadEntry(n);
    return m_Sounds[static_cast<size_t>(n)].get();
}

int CBGMLoader::PlayBGM(int n) {
    CSoundInterface* sound = GetSound(n);
    if (!sound) return 1;
    if (n == m_nCurrent) return 0;
    StopBGM();
    sound->SetLoop(true);
    sound->Play();
    m_nCurrent = n;
    return 0;
}

int CBGMLoader::StopBGM() {
    if (m_nCurrent >= 0) {
        if (CSoundInterface* sound = m_Sounds[static_cast<size_t>(m_nCurrent)].get()) sound->Stop();
    }
    m_nCurrent = -1;
    return 0;
}

int CBGMLoader::Release(int i) {
    // Left set, this index would make PlayBGM take the released entry for playing and start
    // nothing.
    if (i == m_nCurrent) m_nCurrent = -1;
    m_Sounds[static_cast<size_t>(i)].reset();
    return 0;
}

int CBGMLoader::Load(int i) {
    const std::string& file = m_Entries[static_cast<size_t>(i)].name;
    return LoadWithoutThrowing([&] {
        std::unique_ptr<CSoundInterface> loaded;
        int rc;
        if (m_bStreaming) {
            auto sound = std::make_unique<CStreamSound>();
            rc = sound->Open(file, m_Factory);
            loaded = std::move(sound);
        } else {
            auto sound = std::make_unique<CSound>();
            rc = sound->Load(file, &m_Factory);
            loaded = std::move(sound);
        }
        // A failed load leaves the slot null, which GetSound passes on.
        if (rc == 0) m_Sounds[static_cast<size_t>(i)] = std::move(loaded);
        return rc;
    });
}

void CBGMLoader::Resize() { m_Sounds.resize(m_Entries.size()); }

void CBGMLoader::Clear() {
    m_Sounds.clear();
    m_nCurrent = -1;
}
