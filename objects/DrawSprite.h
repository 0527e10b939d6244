// The sprite-drawing back-end: puts the current frame of a sprite cursor onto
// the screen's draw plane (g_lpDrawPlane) colour-keyed, blended, additive or as
// a one-colour silhouette, plus two small rectangle helpers.
//
// `size` scales the frame to a width and height, or is null for the frame's
// own size. Every frame is drawn the operation's way whatever blit kind its
// sprite definition names. None of these advances the cursor.
#pragma once
#include <cstdint>

#include "CFastPlane.h"
#include "CSpriteChara.h"
#include "KitTypes.h"

extern CFastPlane* g_lpDrawPlane;

int DrawSprite(CSpriteCursor* cursor, int x, int y, const KitSize* size);
int DrawSpriteBlend(CSpriteCursor* cursor, int x, int y, int alpha, const KitSize* size);
int DrawSpriteAdd(CSpriteCursor* cursor, int x, int y, int fade, const KitSize* size);
int DrawSpriteSolid(CSpriteCursor* cursor, int x, int y, uint32_t colour, const KitSize* size);

// Results of BltSolidColor.
enum : int { kSolidDrawn = 0, kSolidLockFailed = 1, kSolidTypeMismatch = 2 };

// Writes `colour` (red | green << 8 | blue << 16) onto the draw plane at every
// pixel whose source pixel is not the source's colour key.
int BltSolidColor(CFastPlane* source, int x, int y, uint32_t colour, const KitRect* rect,
                  const KitSize* size, const KitRect* clip);

// A one-pixel outline; each edge is drawn only when its own row or column
// lies on the 640 x 480 screen.
void DrawRectFrame(CFastPlane* plane, int x, int y, int w, int h, uint32_t colour);
// Fills the rectangle with a colour through the plane's own fill.
void FillRectEdge(CFastPlane* plane, int x, int y, int w, int h, uint32_t colour);
