/*
 * Builds bullets for a shooter in three forms: from loose values, from a ready step, or as a
 * two-step program placed at the shooter's own position. Each form gets its bullet from NewBullet,
 * fills in sprite, pose and program, and sets eState_Start last, so the bullet is complete before
 * it is marked as starting.
 */
#include "CShooterBase.h"

#include "CAppMain.h"
#include "CObjectBullet.h"

CShooterBase::CShooterBase() { m_nSide = 0; }

CObjectBullet* CShooterBase::NewBullet() {
    if (!m_lpApp) return nullptr;
    // Type 2 is always a CObjectBullet.
    auto* b = static_cast<CObjectBullet*>(m_lpApp->CreateObject(2));
    if (!b) return nullptr;
    b->SetParent(this);
    // The side is copied at the moment of firing, so a later SetSide on the shooter leaves bullets
    // already made unchanged.
    b->SetSide(m_nSide);
    b->m_nLayer = 4;
    return b;
}

CObjectBullet* CShooterBase::Shot(int x, int y, int pose, int kind, int power, int speed, int life, int angle,
                                  int pierce, int drawMode, int alpha, int duration) {
    CObjectBullet* b = NewBullet();
    if (!b) return nullptr;
    b->SetPos(x, y);
    b->SetSprite(m_nSpriteLoader);
    b->SetDirection(pose);
    b->m_nAngle = angle;
    b->m_nDrawMode = drawMode;
    b->m_nAlpha = alpha;
    b->m_nType = kind;
    b->m_nPower = power;
    b->m_nSpeed = speed;
    b->m_nLife = life;
    b->AddMoveStep(NewMoveStep(pose, kind, power, speed, life, angle, static_cast<unsigned char>(pierce), drawMode,
                               alpha, duration, 0, 0));
    b->m_nState = eState_Start;
    return b;
}

CObjectBullet* CShooterBase::ShotStep(int x, int y, MoveStep* step) {
    if (!step) return nullptr;
    CObjectBullet* b = NewBullet();
    if (!b) {
        // Ownership of the step came with the call, so it has to be freed here; after AddMoveStep
        // the bullet's program holds it.
        delete step;
        return nullptr;
    }
    b->SetPos(x, y);
    b->SetSprite(m_nSpriteLoader);
    b->SetDirection(step->nPose);
    b->m_nAngle = step->nAngle;
    b->m_nDrawMode = step->nDrawMode;
    b->m_nAlpha = step->nAlpha;
    b->m_nType = step->nKind;
    b->m_nPower = step->nPower;
    b->m_nSpeed = step->nSpeed;
    b->m_nLife = step->nLife;
    b->AddMoveStep(step);
    b->m_nState = eState_Start;
    return b;
}

CObjectBullet* CShooterBase::ShotTwoStep(int offsetX1, int offsetY1, int pose1, int kind1, int duration1,
                                         int offsetX2, int offsetY2, int pose2, int kind2, int duration2,
                                         unsigned char hittable) {
    CObjectBullet* b = NewBullet();
    if (!b) return nullptr;
    b->SetPos(m_nX, m_nY);
    b->SetOffset(offsetX1, offsetY1);
    b->SetSprite(m_nSpriteLoader);
    b->SetDirection(pose1);
    b->m_bHitEnable = hittable;
    // Both steps carry power 1, speed 0, life 0, angle 0, pierce 1 and alpha 255; they differ in
    // pose, kind, duration, offset and draw mode, which is 1 and then 2.
    b->AddMoveStep(NewMoveStep(pose1, kind1, 1, 0, 0, 0, 1, 1, 255, duration1, offsetX1, offsetY1));
    b->AddMoveStep(NewMoveStep(pose2, kind2, 1, 0, 0, 0, 1, 2, 255, duration2, offsetX2, offsetY2));
    b->m_nState = eState_Start;
    return b;
}
