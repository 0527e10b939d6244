#include "CSaveData.h"

void CSaveData::Serialize(CByteArchive& ar) {
    ar.ByteVector(m_FlagsA);
    ar.ByteVector(m_FlagsB);
    ar.Int(m_nReserved);
    ar.Int(m_nPostedVersion);
    ar.IntVector(m_anVersion);
    ar.IntVector(m_anChara);
    ar.IntVector(m_anStyle);
    ar.IntVector(m_anScore);
    ar.StringVector(m_aszName);
    ar.IntVector(m_anLevel);
    ar.IntVector(m_anStage);
    ar.IntVector(m_anCrc);
    ar.Int(m_nCDDrive);
    ar.Int(m_nLevel);
    ar.Int(m_nBGMMode);
    ar.Byte(m_bSoundEnable);
    ar.Int(m_nExplosionSEOff);
    ar.Int(m_nKeyConfig);
    ar.Int(m_nBGMVolume);
    ar.Int(m_nSoundVolume);
    ar.Int(m_nMP3Order);
    m_nPostedVersion = 0;
}

void CSaveData::Reset() {
    m_nReserved = 0;
    m_FlagsA.assign(1, 0);
    m_FlagsB.assign(1, 0);
    m_FlagsB[0] = 0;
    m_FlagsA[0] = 1;
    ResizeRanking(kRankingRows);
    m_nPostedVersion = 0;
}

void CSaveData::ResizeRanking(int n) {
    size_t rows = n < 0 ? 0 : static_cast<size_t>(n);
    m_anVersion.resize(rows);
    m_anChara.resize(rows);
    m_anStyle.resize(rows);
    m_anScore.resize(rows);
    m_aszName.resize(rows);
    m_anLevel.resize(rows);
    m_anStage.resize(rows);
    m_anCrc.resize(rows);
    for (size_t i = 0; i < rows; ++i) {
        m_anVersion[i] = 0;
        m_anChara[i] = 0;
        m_anStyle[i] = 0;
        m_anScore[i] = 100000 - 10000 * static_cast<int32_t>(i);
        m_aszName[i] = "SOTIKA";
        m_anLevel[i] = 2;
        m_anStage[i] = 0;
        m_anCrc[i] = 0;
    }
}

bool CSaveData::LoadFrom(CByteArchive& archive) {
    CSaveData loaded;
    archive.StartRead();
    archive.SerializeObject(loaded);
    if (archive.IsFailed() || loaded.m_FlagsA.empty()) return false;
    const size_t n = kRankingRows;
    if (loaded.m_anVersion.size() != n || loaded.m_anChara.size() != n || loaded.m_anStyle.size() != n ||
        loaded.m_anScore.size() != n || loaded.m_aszName.size() != n || loaded.m_anLevel.size() != n ||
        loaded.m_anStage.size() != n || loaded.m_anCrc.size() != n) {
        return false;
    }
    *this = loaded;
    return true;
}

void CSaveData::LoadFile(const std::string& file) {
    CByteArchive archive;
    archive.StartWrite();
    if (archive.Load(file) == 0) LoadFrom(archive);
    if (m_FlagsB.empty()) Reset();
}
