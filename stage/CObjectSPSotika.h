// The special-attack sweep: a wide picture crossing the screen from the left
// that strikes every enemy and bullet it meets, and keeps its player in the
// special attack until it has left the screen.
#pragma once
#include <vector>

#include "CShooterBase.h"

class CObjectSPSotika : public CShooterBase {
public:
    CObjectSPSotika() = default;
    ~CObjectSPSotika() override = default;

    void OnCreate() override;
    void OnMove() override;
    void OnDraw() override;

    int m_nFrame = 0;
    std::vector<CGameObject*> m_StruckList;  // compared by identity, never followed
    int m_nListClear = 30;

private:
    void Strike();
};
