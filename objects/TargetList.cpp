/*
 * Keeps one program-wide list of ids and a shared cursor; a rebuild refills it from the
 * live-object set, and Next hands the ids out in rotation.
 */
#include "TargetList.h"

#include "CMoverBase.h"

std::vector<int>& TargetList::Entries() {
    // Built on the first call, so it is ready even during static initialisation.
    static std::vector<int> entries;
    return entries;
}

std::size_t& TargetList::Cursor() {
    static std::size_t cursor = 0;
    return cursor;
}

void TargetList::Clear() {
    Entries().clear();
    Cursor() = 0;
}

void TargetList::Add(int id) { Entries().push_back(id); }

bool TargetList::Next(int* id) {
    std::vector<int>& e = Entries();
    if (e.empty()) return false;
    std::size_t& c = Cursor();
    // With three entries, the fourth call finds c at 3 and starts again at entry 0.
    if (c >= e.size()) c = 0;
    *id = e[c];
    ++c;
    return true;
}

void AddTargetCandidate(int id) {
    TargetList::Add(id);
    TargetList::Rewind();
}

void RefreshTargetList() {
    TargetList::Clear();
    const auto& set = CManagedObject::GetLiveSet();
    for (auto it = set.begin(); it != set.end(); ++it) {
        CGameObject* obj = AsGameObject(*it);
        if (IsActive(obj) && IsEnemyType(obj->m_nObjectType) && obj->m_bHitEnable) AddTargetCandidate(obj->m_nID);
    }
}
