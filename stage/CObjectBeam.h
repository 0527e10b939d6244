// A beam: a warning marker, the beam itself, then its fade-out.
#pragma once
#include "CMoverBase.h"

class CObjectBeam : public CMoverBase {
public:
    CObjectBeam() = default;
    ~CObjectBeam() override = default;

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
