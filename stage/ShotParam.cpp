/*
 * Bends speed and interval in two passes, the first skipped for slow bullets up to level 2; at
 * level 4 speed 8 and interval 40 become 10 and 10.
 */
#include "ShotParam.h"

void ScaleByLevel(int level, int* speed, int* interval) {
    int s = *speed, d = *interval;
    if (s > 8 || level > 2) {
        switch (level) {
        case 0: s = s / 2; break;
        case 1: s = s - s / 4; break;
        case 3:
            s = s + s / 4;
            d = d - d / 4;
            break;
        case 4:
            s = s + s / 4;
            d = d / 2;
            break;
        default: break;
        }
    }
    switch (level) {
    case 0: d = 2 * d; break;
    case 1: d = d + d / 4; break;
    case 3: d = d - d / 4; break;
    case 4: d = d / 2; break;
    default: break;
    }
    if (d < 1) d = 1;
    *speed = s;
    *interval = d;
}
