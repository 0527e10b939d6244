// The special-attack sweep across the screen.
#pragma once
#include <vector>
#include "CShooterBase.h"

class CObjectSPSotika : public CShooterBase {
public:
    CObjectSPSotika() = default;
    ~CObjectSPSotika() override = default;

    int m_nFrame = 0;
    std::vector<CGameObject*> m_StruckList;  // compared by identity, never followed
    int m_nListClear = 30;
};
