/*
 * Keeps one slot per list entry and fills it the first time the entry is asked for. A lookup
 * converts the caller's number to an index, goes through LoadEntry, then judges success by the
 * slot itself. m_Sets runs parallel to m_Entries, so one index serves both.
 */
#include "CSpriteCharaList.h"

#include "CErrorLog.h"

CSpriteCharaList::CSpriteCharaList() = default;

// Done here because in a base destructor virtual calls would no longer reach the overrides of this
// class.
CSpriteCharaList::~CSpriteCharaList() { ReleaseAll(); }

SpriteTable* CSpriteCharaList::GetSprites(int n) {
    CSpriteChara* set = GetChara(n);
    return set ? set->GetTable() : nullptr;
}

void CSpriteCharaList::Prefetch(int n) {
    n = ConvertIndex(n);
    const LoaderEntry* e = GetEntry(n);
    if (e && !e->loaded) CSpriteChara::Prefetch(e->name);
}

CSpriteChara* CSpriteCharaList::GetChara(int n) {
    n = ConvertIndex(n);
    if (n < 0 || n >= Count()) return nullptr;
    LoadEntry(n, -1);
    if (LoaderEntry* e = GetEntry(n)) e->idle = 0;
    if (n >= static_cast<int>(m_Sets.size()) || !m_Sets[n] || !m_Sets[n]->IsLoaded()) return nullptr;
    return m_Sets[n].get();
}

int CSpriteCharaList::Load(int i) {
    if (i < 0 || i >= static_cast<int>(m_Sets.size())) return -1;
    // The set is built aside and moved in only on success; a failure empties the slot, so GetChara
    // returns null.
    auto set = std::make_unique<CSpriteChara>();
    int rc = set->Load(m_Entries[i].name);
    if (rc != 0) {
        CErrorLog::Write("sprite set " + std::to_string(i) + " (" + m_Entries[i].name +
                         ") could not be loaded: " + std::to_string(rc));
        m_Sets[i].reset();
        return rc;
    }
    m_Sets[i] = std::move(set);
    return 0;
}

int CSpriteCharaList::Release(int i) {
    if (i < 0 || i >= static_cast<int>(m_Sets.size())) return -1;
    m_Sets[i].reset();
    return 0;
}

void CSpriteCharaList::Resize() { m_Sets.resize(m_Entries.size()); }

void CSpriteCharaList::Clear() { m_Sets.clear(); }
