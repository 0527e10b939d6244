// A mover that fires bullets: each shot is a new bullet (object type 2) on the
// shooter's sprite set and side, parented to the shooter, with a movement
// program, already started. The shooter keeps no reference to it.
#pragma once
#include "CMoverBase.h"

class CObjectBullet;

class CShooterBase : public CMoverBase {
public:
    CShooterBase();
    ~CShooterBase() override = default;

    // Null when no bullet could be made.
    virtual CObjectBullet* Shot(int x, int y, int pose, int kind, int power, int speed, int life, int angle,
                                int pierce, int drawMode, int alpha, int duration);
    // The step becomes the bullet's program; it is freed when nothing is fired.
    virtual CObjectBullet* ShotStep(int x, int y, MoveStep* step);
    virtual CObjectBullet* ShotTwoStep(int offsetX1, int offsetY1, int pose1, int kind1, int duration1, int offsetX2,
                                       int offsetY2, int pose2, int kind2, int duration2, unsigned char hittable);

protected:
    // A bullet with the settings every shot shares, or null.
    CObjectBullet* NewBullet();
};
