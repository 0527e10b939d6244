// The kit's cosine table: 512 steps a turn, 16.16 fixed point.
// The sine of angle a is CosTable[(a - 128) & 511] (positive upward).
#pragma once

extern const int CosTable[512];
