/*
 * Writes the record in one fixed field order, and does so on destruction when m_bSave is set.
 */
#include "CDemoData.h"

#include "CByteArchive.h"
#include "CMyKeyInput.h"

CDemoData::~CDemoData() {
    if (m_bSave) SaveToFile("demo.dat");
}

void CDemoData::Serialize(CByteArchive& ar) {
    ar.Int(m_nHeader);
    for (int32_t& v : m_anSnapshot) ar.Int(v);
    for (int32_t& v : m_anFurther) ar.Int(v);
    ar.Byte(m_byFlag);
    ar.Int(m_nFurther);
    for (auto& seq : m_aSequences) ar.ShortVector(seq);
}

int CDemoData::SaveToFile(const std::string& file) {
    CByteArchive ar;
    ar.StartWrite();
    ar.SerializeObject(*this);
    ar.Save(file);
    return 0;
}

void CDemoData::StopReplay() {
    m_nReplayPos = 0;
    // Hands the buttons back to the live devices; the pointer stays null until the main loop sets
    // it.
    if (m_lpKeyInput) m_lpKeyInput->m_bReplay = 0;
}
