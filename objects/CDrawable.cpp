/*
 * Binds an object to a sprite set and draws it through three NoAdvance methods, one each for
 * keyed, blended and additive output. The other draw methods pass through these and then step the
 * animation cursor. SetSprite has to come before SetDirection, which needs both bound pointers and
 * takes the frame size from the chosen pose.
 */
#include "CDrawable.h"

#include "CErrorLog.h"
#include "DrawSprite.h"

// The table is let go, not freed; this class does not own it.
CDrawable::~CDrawable() { m_lpSpriteBase = nullptr; }

// A null pointer is logged but still stored, which unbinds the drawable, and SetDirection then
// refuses every pose. Direction and size keep their old values until the next successful
// SetDirection.
void CDrawable::SetSprite(int nSpriteLoader, SpriteTable* lpSpriteBase, CSpriteChara* lpSpriteChara) {
    if (!lpSpriteBase) CErrorLog::Write("CDrawable::SetSpriteで lpSpriteBaseがNULL");
    if (!lpSpriteChara) CErrorLog::Write("CDrawable::SetSpriteで lpSpriteCharaがNULL");
    m_nSpriteLoader = nSpriteLoader;
    m_lpSpriteBase = lpSpriteBase;
    m_lpSpriteChara = lpSpriteChara;
    m_SpriteCursor.SetTable(lpSpriteBase);
}

void CDrawable::SetDirection(int nNo) {
    if (!m_lpSpriteBase) {
        CErrorLog::Write("CDrawable::SetDirectionで m_lpSpriteBaseがNULL");
        return;
    }
    if (!m_lpSpriteChara) {
        CErrorLog::Write("CDrawable::SetDirectionで m_lpSpriteCharaがNULL");
        return;
    }
    // A refused number leaves the previous pose, cursor and size as they were.
    if (nNo < 0 || nNo >= m_lpSpriteChara->GetSpriteCount()) {
        CErrorLog::Printf("CDrawable::SetDirectionで、 nDirectionが範囲外(nSpriteLoader=%d nNo=%d)", m_nSpriteLoader,
                          nNo);
        return;
    }
    m_nDirection = nNo;
    m_SpriteCursor.Select(nNo);
    // The size follows the pose only when there is a visible frame to measure; otherwise the last
    // one stays. The right and bottom edges are exclusive: 10 to 42 gives a width of 32.
    if (m_SpriteCursor.IsVisible()) {
        if (const SpriteFrame* f = m_SpriteCursor.CurrentFrame()) {
            m_nWidth = f->rect.right - f->rect.left;
            m_nHeight = f->rect.bottom - f->rect.top;
        }
    }
}

// --- keyed ---------------------------------------------------------------

int CDrawable::DrawWithCursorNoAdvance(CSpriteCursor* cursor, int x, int y, const KitSize* size) {
    if (!m_bVisible) return 0;
    // The silhouette takes its colour from m_nColor and ignores the requested size.
    if (m_bSolidColor) return DrawSpriteSolid(cursor, x, y, static_cast<uint32_t>(m_nColor), nullptr);
    return DrawSprite(cursor, x, y, size);
}

int CDrawable::Draw(int x, int y, const KitSize* size) { return DrawWithCursor(&m_SpriteCursor, x, y, size); }

// The current frame is drawn before the cursor moves on. The step is taken even when nothing was
// drawn, so a hidden object's animation keeps running.
int CDrawable::DrawWithCursor(CSpriteCursor* cursor, int x, int y, const KitSize* size) {
    int r = DrawWithCursorNoAdvance(cursor, x, y, size);
    AdvanceIfAnimated(cursor);
    return r;
}

// Lets one object be drawn several times without speeding up its animation.
int CDrawable::DrawNoAdvance(int x, int y, const KitSize* size) {
    return DrawWithCursorNoAdvance(&m_SpriteCursor, x, y, size);
}

// --- blended -------------------------------------------------------------

int CDrawable::DrawBlendWithCursorNoAdvance(CSpriteCursor* cursor, int x, int y, int alpha, const KitSize* size) {
    // The alpha is a byte for the blitter: 256 is as transparent as 0.
    int a = alpha & 255;
    // The test is on the masked value: 256 gives 0 and draws nothing, 300 gives 44, and -1 gives
    // 255.
    if (!m_bVisible || a == 0) return 0;
    // Here the silhouette is a grey as bright as the alpha, and m_nColor plays no part.
    if (m_bSolidColor) return DrawSpriteSolid(cursor, x, y, PackRGB(a, a, a), nullptr);
    return DrawSpriteBlend(cursor, x, y, a, size);
}

int CDrawable::DrawBlend(int x, int y, int alpha, const KitSize* size) {
    return DrawBlendWithCursor(&m_SpriteCursor, x, y, alpha, size);
}

// As with the keyed draw, an alpha of 0 skips the drawing but not the animation step.
int CDrawable::DrawBlendWithCursor(CSpriteCursor* cursor, int x, int y, int alpha, const KitSize* size) {
    int r = DrawBlendWithCursorNoAdvance(cursor, x, y, alpha, size);
    AdvanceIfAnimated(cursor);
    return r;
}

int CDrawable::DrawBlendNoAdvance(int x, int y, int alpha, const KitSize* size) {
    return DrawBlendWithCursorNoAdvance(&m_SpriteCursor, x, y, alpha, size);
}

// --- additive ------------------------------------------------------------

int CDrawable::DrawAddNoAdvance(CSpriteCursor* cursor, int x, int y, int fade, const KitSize* size) {
    int f = fade & 255;
    if (!m_bVisible || f == 0) return 0;
    // A flash is added at full strength however far the object has faded, but a fade of 0 has
    // already returned above and shows no flash.
    return DrawSpriteAdd(cursor, x, y, m_bSolidColor ? 255 : f, size);
}

int CDrawable::DrawAdd(int x, int y, int fade, const KitSize* size) {
    return DrawAddWithCursor(&m_SpriteCursor, x, y, fade, size);
}

int CDrawable::DrawAddWithCursor(CSpriteCursor* cursor, int x, int y, int fade, const KitSize* size) {
    int r = DrawAddNoAdvance(cursor, x, y, fade, size);
    AdvanceIfAnimated(cursor);
    return r;
}
