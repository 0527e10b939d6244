/*
 * Keeps one picture slot per list entry and goes through LoadEntry whenever Get asks for a
 * picture.
 */
#include "CPlaneList.h"

CPlaneList::~CPlaneList() {
    // Done here because virtual calls from the base destructor would no longer reach this class's
    // Release.
    ReleaseAll();
    m_Items.clear();
}

int CPlaneList::Release(int i) {
    if (i >= 0 && i < static_cast<int>(m_Items.size())) m_Items[static_cast<size_t>(i)].reset();
    return 0;
}

int CPlaneList::Load(int i) {
    if (i < 0 || i >= static_cast<int>(m_Items.size())) return -1;
    auto& item = m_Items[static_cast<size_t>(i)];
    item = std::make_unique<CFastPlane>();
    int rc = item->Load(m_Entries[static_cast<size_t>(i)].name, 1);
    if (m_bColorKey) item->SetColorKey(m_nR, m_nG, m_nB);
    return rc;
}

void CPlaneList::Resize() { m_Items.resize(m_Entries.size()); }

void CPlaneList::Clear() {
    ReleaseAll();
    m_Items.clear();
}

CFastPlane* CPlaneList::Get(int i) {
    i = ConvertIndex(i);
    if (i < 0 || i >= Count()) return nullptr;
    LoadEntry(i, -1);
    m_Entries[static_cast<size_t>(i)].idle = 0;
    return m_Items[static_cast<size_t>(i)].get();
}

// Affects later loads only; a picture already in its slot keeps the key it was loaded with.
void CPlaneList::SetColorKey(int r, int g, int b) {
    m_nR = r;
    m_nG = g;
    m_nB = b;
    m_bColorKey = 1;
}
