// One step of a mover's movement program.
#pragma once

struct MoveStep {
    int nPose = 0;
    int nKind = 0;
    int nPower = 0;
    int nSpeed = 0;
    int nLife = 0;
    int nAngle = 0;       // negative: keep the current direction
    unsigned char bPierce = 0;
    int nDrawMode = 0;
    int nAlpha = 0;       // reaches an object only through ShotStep
    int nDuration = 0;    // 0 or below: until the object ends
    int nOffsetX = 0;
    int nOffsetY = 0;
    unsigned char bHoming = 0;
    int nAimDelay = 0;
    int nAimPeriod = 0;
    int nHomingCount = 0;
    int nTurnRate = 0;
};

// A new step with the homing settings left at 0, or null when memory runs out.
MoveStep* NewMoveStep(int nPose, int nKind, int nPower, int nSpeed, int nLife, int nAngle, unsigned char bPierce,
                      int nDrawMode, int nAlpha, int nDuration, int nOffsetX, int nOffsetY);
