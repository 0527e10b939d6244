// A burst of particles flying out from one point, growing and fading.
#pragma once
#include "CGameObject.h"

class CObjectBurst : public CGameObject {
public:
    CObjectBurst() = default;
    ~CObjectBurst() override = default;

    void OnCreate() override;
    void OnStart() override;
    void OnMove() override;
    void OnDraw() override;

    static constexpr int kParticles = 16;
    int m_nSpawned = 0;
    int m_anX[kParticles] = {}, m_anY[kParticles] = {};
    int m_anDirX[kParticles] = {}, m_anDirY[kParticles] = {};
    int m_anSpeed[kParticles] = {};
    int m_anLife[kParticles] = {};
    int m_anScale[kParticles] = {};
};
