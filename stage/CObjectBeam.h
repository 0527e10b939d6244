// A beam fixed to the enemy that fired it: a warning marker fading in, then
// the beam itself, which hurts the player, then its fade-out. It follows its
// parent and fades away at once when the parent stops fighting.
#pragma once
#include "CMoverBase.h"

class CObjectBeam : public CMoverBase {
public:
    CObjectBeam() = default;
    ~CObjectBeam() override = default;

    void OnCreate() override;
    void OnMove() override;
    void GetHitRect(KitRect* rc, int nPart) override;

    // The maker sets the marker's pose and offset itself; these three record them.
    int m_nMarkPose = 0;
    int m_nBeamPose = 0;
    int m_nMarkX = 0;
    int m_nBeamX = 0;
    int m_nMarkY = 0;
    int m_nBeamY = 0;
    int m_nWarnTime = 24;
    int m_nOnTime = 30;
    int m_nOutTime = 24;
};
