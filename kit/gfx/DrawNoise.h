// The cut-in effect of the demo scenes: a picture drawn row by row, each row
// shifted sideways by its own random amount. The shift shrinks to nothing and
// the picture grows opaque as level goes from 0 to 256.
#pragma once

class CFastPlane;

// level 0..256 (0 draws nothing, 256 draws the picture plainly); seed 0
// continues the kit's own noise sequence (the same sequence in every run),
// any other value gives that seed's fixed pattern; alpha 0..255 is the opacity
// reached at level 256; flags bit 0 draws colour-keyed. Rows are shifted by at
// most kNoiseMaxShift * (256 - level) / 256 pixels. Returns 0, or the blit error.
constexpr int kNoiseMaxShift = 64;
int DrawNoise(CFastPlane* dst, CFastPlane* src, int x, int y, int level, int seed = 0, int alpha = 255, int flags = 0);
