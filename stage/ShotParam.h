// The shot record of the fire patterns, and how the difficulty level bends a
// pattern's bullet speed and its frames between volleys.
#pragma once

struct ShotParam {
    int nX = 0, nY = 0;          // origin of the shots; for beams the marker's offset
    int nBeamX = 0, nBeamY = 0;  // beams only: the beam's offset from the enemy
    int nPose = 0;
    int nPattern = 0;
    int nPower = 0;
    int nSpeed = 0;
    int nLife = 0;
    int nAngle = 0;
    int bPierce = 0;  // only the low byte counts
    int nDrawMode = 0;
    int nCount = 0;  // the caller's frame counter
    int nInterval = 0;
    int bAim = 0;  // only the low byte counts
    int nMinInterval = 0;
};

// Level 2 is the reference: lower levels shoot slower and less often, higher
// ones faster and more often (the interval is cut twice there). Slow bullets
// (speed 8 or less) are only ever sped up. The interval never drops below 1.
void ScaleByLevel(int level, int* speed, int* interval);
