/*
 * Heap-allocates a movement step and fills it field by field from the arguments; nothing here
 * keeps the pointer, so freeing it falls to the caller.
 */
#include "MoveStep.h"

#include <new>

MoveStep* NewMoveStep(int nPose, int nKind, int nPower, int nSpeed, int nLife, int nAngle, unsigned char bPierce,
                      int nDrawMode, int nAlpha, int nDuration, int nOffsetX, int nOffsetY) {
    // The nothrow form turns a failed allocation into null, which the next line tests, instead of
    // an exception.
    MoveStep* s = new (std::nothrow) MoveStep;
    if (!s) return nullptr;
    s->nPose = nPose;
    s->nKind = nKind;
    s->nPower = nPower;
    s->nSpeed = nSpeed;
    s->nLife = nLife;
    s->nAngle = nAngle;
    s->bPierce = bPierce;
    s->nDrawMode = nDrawMode;
    s->nAlpha = nAlpha;
    s->nDuration = nDuration;
    s->nOffsetX = nOffsetX;
    s->nOffsetY = nOffsetY;
    return s;
}
