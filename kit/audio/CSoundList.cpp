/*
 * Keeps one CSound slot per list entry, at the same index, filled by Load when GetSound first
 * needs it.
 */
#include "CSoundList.h"

#include "SoundLoadGuard.h"

// Called here because the virtual Release no longer reaches this class once the base destructor
// runs.
CSoundList::~CSoundList() { ReleaseAll(); }

CSound* CSoundList::GetSound(int n) {
    if (!GetEntry(n)) return nullptr;
    LoadEntry(n);
    return m_Sounds[static_cast<size_t>(n)].get();
}

void CSoundList::Prefetch(int n) {
    const LoaderEntry* e = GetEntry(n);
    if (e && !e->loaded) CSound::Prefetch(e->name);
}

int CSoundList::Release(int i) {
    m_Sounds[static_cast<size_t>(i)].reset();
    return 0;
}

int CSoundList::Load(int i) {
    return LoadWithoutThrowing([&] {
        auto sound = std::make_unique<CSound>();
        int rc = sound->Load(m_Entries[static_cast<size_t>(i)].name);
        // A failed load leaves the slot null, which GetSound then returns.
        if (rc == 0) m_Sounds[static_cast<size_t>(i)] = std::move(sound);
        return rc;
    });
}

void CSoundList::Resize() { m_Sounds.resize(m_Entries.size()); }
void CSoundList::Clear() { m_Sounds.clear(); }
