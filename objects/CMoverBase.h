// A game object that moves by itself along a movement program: a list of steps
// each setting pose, movement kind, combat values, direction, piercing, draw
// mode and offset for a number of frames. Every active frame RunMoveProgram
// advances the program, steers the homing kinds, moves, tests collisions and
// removes the mover once it is off screen or its program has ended. The mover
// keeps a trail of past positions, which it draws and which widens its
// off-screen span.
//
// Angles: 512 a turn, 0 along +x, 128 up. Direction components are 16.16 from
// the cosine table; the vertical one is positive upward.
#pragma once
#include <vector>

#include "CGameObject.h"
#include "MoveStep.h"

class CMoverBase : public CGameObject {
public:
    static constexpr int kTrailCapacity = 512;
    // A trail shift writes one entry past the length, so this is the longest.
    static constexpr int kMaxTrailLength = kTrailCapacity - 1;
    static constexpr int kEmptyTrail = -32;

    CMoverBase();
    ~CMoverBase() override;

    void OnDraw() override;
    void OnMove() override;
    void OnStart() override;
    void GetHitRect(KitRect* rc, int nPart) override;
    // What GetHitRect answers, whatever the part; not virtual, so that the hit
    // walk can take it inline.
    void MoverHitRect(KitRect* rc) const {
        if (m_bHitRect) *rc = KitRect{m_nX + m_rcHit.left, m_nY + m_rcHit.top, m_nX + m_rcHit.right, m_nY + m_rcHit.bottom};
        else FrameRect(rc);
    }
    bool IsOutX() override;
    bool IsOutY() override;
    virtual void RunMoveProgram(int kind);

    // Takes ownership; a null step stays in the program as an empty entry.
    void AddMoveStep(MoveStep* step) { m_Program.push_back(step); }
    void SetSide(int side) { m_nSide = side; }
    int GetSide() const { return m_nSide; }
    // Trail lengths beyond the arrays' room are cut to the longest there is.
    void SetTrailLength(int n);

    void Collide();
    // What movers of this class are to the hit grid (HitGrid::Role), asked
    // once for each mover. None by default: a class that says nothing is
    // tested as any object through its own operations.
    virtual unsigned GridRole() const;
    // A bullet that cannot cancel others: the shot whose hit a mover of
    // HitGrid::kIgnoresPlainShots ignores.
    bool IsPlainShot() const;

    // The objects a player-side mover can strike are all movers (the factory
    // makes every bullet and enemy type as one), so its hit test walks the
    // live movers alone, in the live-object set's order, and during a move
    // pass only those the hit grid finds near it (HitGrid.h). Off, the hit
    // tests walk the whole live-object set instead and test every object
    // through its virtual operations: the plain walk that the movers' walk
    // must match hit for hit.
    static void SetMoverWalk(bool on);

    unsigned char m_bOutKill = 1;
    int m_nVX = 0;
    int m_nVY = 0;
    int m_nAngle = 0;
    int m_nTurnRate = 16;
    int m_nWorkA = 0, m_nWorkB = 0;
    unsigned char m_bPierce = 0;
    unsigned char m_bCancel = 0;
    int m_nStrength = 10;
    unsigned char m_bGravity = 0;
    int m_nFallSpeed = 0;
    int m_nGravity = 0x10000;
    int m_nGravityFrac = 0;
    int m_nSide = 0;
    int m_nSteps = 0;
    int m_nSpanX = 0, m_nSpanY = 0;
    int m_nFracX = 0, m_nFracY = 0;
    int m_nWorkC = 0;
    int m_nTrailLength = 1;
    int m_nTrailCount = 0;
    int m_anTrailX[kTrailCapacity];
    int m_anTrailY[kTrailCapacity];
    int m_nTrailFade = 0;
    int m_nAimDelay = 0;
    int m_nAimPeriod = 0;
    int m_nAimCount = 0;
    int m_nHomingCount = 32;
    int m_nTurnLock = 0;
    unsigned char m_bTurnLock = 0;
    unsigned char m_bFixedTarget = 0;
    int m_nFixedX = 0, m_nFixedY = 0;
    unsigned char m_bKeepTarget = 0;
    int m_nKeptX = 0, m_nKeptY = 0;
    int m_nDriftX = 0, m_nDriftY = 0;
    KitRect m_rcHit{};
    unsigned char m_bHitRect = 0;
    unsigned char m_bAccel = 0;
    unsigned char m_bCurve = 0;
    int m_nShrink = 0;
    int m_nMinSpeed = 8;
    int m_nMaxSpeed = 24;
    std::vector<CGameObject*> m_HitList;
    int m_nHitListTime = 8;
    int m_nTargetId = 0;
    int m_nStepNow = -1;
    int m_nStepNext = 0;
    int m_nStepTime = 0;
    std::vector<MoveStep*> m_Program;
    unsigned char m_bDived = 0;

protected:
    void ApplyStep(const MoveStep& step);
    void SetDirectionComponents();
    void UpdateHoming(int kind);
    void Move(int kind);
    void MoveStraight(int kind);
    void MoveLineWalk();
    void KillOffScreen(int kind);
    void PushTrail(int x, int y);
    int TrailLength() const;
    void DrawPoint(int x, int y, int alpha, const KitSize* size);
    void DrawCurvedTrail();
    CGameObject* Player() const;

private:
    // The player-side test against one object of the walk; ownGeometry
    // takes the movers' own geometry inline, for an object whose class says
    // it has it. Whether any hit handler ran.
    bool CollideWith(CGameObject* obj, const KitRect* mine, int own, bool ownGeometry);
    // The player-side walk during a move pass, through the hit grid.
    void CollideInGrid(const KitRect* mine, int own);
};

// Type tests on factory type numbers.
inline bool IsBulletType(int t) { return t == 2; }
inline bool IsSpecialType(int t) { return t == 4; }
inline bool IsEnemyType(int t) { return 15 <= t && t <= 20; }
inline bool IsBossType(int t) { return 16 <= t && t <= 20; }
inline bool IsActive(const CGameObject* obj) { return obj && obj->m_bAlive && obj->m_nState == eState_Active; }

inline bool CMoverBase::IsPlainShot() const { return IsBulletType(m_nObjectType) && !m_bCancel; }

// The cubic Bezier value of four integer control values at t.
double Bezier(int a, int b, int c, int d, double t);
// Angle (512 a turn) of the vector (dx, dy upward), truncated: -256 .. 256.
int AngleOf(double dy, double dx);
// Adds 512 when negative, then the remainder by 512.
inline int NormalizeAngle(int a) {
    if (a < 0) a += 512;
    return a % 512;
}
