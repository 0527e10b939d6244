// The record a replayed play would start from; dormant in this game but
// written to demo.dat when its save flag is set.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "CSerializable.h"

class CMyKeyInput;

class CDemoData : public CSerializable {
public:
    ~CDemoData() override;
    void Serialize(CByteArchive& archive) override;
    int SaveToFile(const std::string& file);
    void StopReplay();

    int32_t m_nHeader = 0;
    unsigned char m_bSave = 0;
    CMyKeyInput* m_lpKeyInput = nullptr;
    int32_t m_nReplayPos = 0;
    int32_t m_anSnapshot[8] = {};
    int32_t m_anFurther[2] = {};
    uint8_t m_byFlag = 0;
    int32_t m_nFurther = 0;
    std::vector<int16_t> m_aSequences[19];
};
