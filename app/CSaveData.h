// Everything kept between runs in savedata.dat: the ten-row ranking, the CD
// drive and MP3 decoding choices, and values the file carries along.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "CByteArchive.h"
#include "CSerializable.h"

class CSaveData : public CSerializable {
public:
    ~CSaveData() override = default;
    void Serialize(CByteArchive& archive) override;
    virtual void Reset();
    void ResizeRanking(int n);

    // Loads from archive data; damaged content (an item running past the end,
    // an empty flags A, a ranking column other than ten rows) leaves this
    // object as it was. Returns true when the content was taken.
    bool LoadFrom(CByteArchive& archive);
    // The full load of start-up: the file, the fallbacks, the defaults. A
    // file that is there but does not load is kept aside first (KeepDamaged),
    // since the next save would replace it.
    void LoadFile(const std::string& file);
    // Keeps a file that did not load beside itself as "<file>.damaged" (or,
    // when that name is taken, a name with the time it was kept): a private
    // copy of its bytes, or the file itself moved aside when its bytes cannot
    // be read or it is a link (never followed). True once nothing of it can
    // be lost any more (also when nothing is there, or nothing that holds
    // bytes); logs what it did.
    static bool KeepDamaged(const std::string& file);
    // Set while a damaged file could not be kept aside: it must not be
    // saved over until KeepDamaged succeeds.
    bool m_bDamagedUnkept = false;

    std::vector<uint8_t> m_FlagsA;
    std::vector<uint8_t> m_FlagsB;
    int32_t m_nReserved = 0;
    int32_t m_nPostedVersion = 0;
    std::vector<int32_t> m_anVersion;
    std::vector<int32_t> m_anChara;
    std::vector<int32_t> m_anStyle;
    std::vector<int32_t> m_anScore;
    std::vector<std::string> m_aszName;
    std::vector<int32_t> m_anLevel;
    std::vector<int32_t> m_anStage;
    std::vector<int32_t> m_anCrc;
    int32_t m_nCDDrive = 0;
    // Stored options, in the widths of the application's settings.
    int32_t m_nLevel = 2;
    int32_t m_nBGMMode = 0;
    uint8_t m_bSoundEnable = 1;
    int32_t m_nExplosionSEOff = 0;
    int32_t m_nKeyConfig = 0;
    int32_t m_nBGMVolume = 9;
    int32_t m_nSoundVolume = 10;
    int32_t m_nMP3Order = 0;

    static constexpr int kRankingRows = 10;
};
