// What an object needs to show itself: the sprite set it is bound to, its pose
// and animation cursor, its frame size, and the draw family (keyed, blended,
// additive, with a one-colour silhouette for hit flashes).
#pragma once
#include <cstdint>

#include "CSpriteChara.h"
#include "KitTypes.h"

class CDrawable {
public:
    CDrawable() = default;
    CDrawable(const CDrawable&) = delete;
    CDrawable& operator=(const CDrawable&) = delete;
    virtual ~CDrawable();

    void SetSprite(int nSpriteLoader, SpriteTable* lpSpriteBase, CSpriteChara* lpSpriteChara);
    void SetDirection(int nNo);
    void GetSize(int* w, int* h) const {
        if (w) *w = m_nWidth;
        if (h) *h = m_nHeight;
    }

    // Keyed (or the silhouette while m_bSolidColor is set).
    int Draw(int x, int y, const KitSize* size);
    int DrawWithCursor(CSpriteCursor* cursor, int x, int y, const KitSize* size);
    int DrawNoAdvance(int x, int y, const KitSize* size);
    int DrawWithCursorNoAdvance(CSpriteCursor* cursor, int x, int y, const KitSize* size);
    // Blended by the low byte of alpha.
    int DrawBlend(int x, int y, int alpha, const KitSize* size);
    int DrawBlendWithCursor(CSpriteCursor* cursor, int x, int y, int alpha, const KitSize* size);
    int DrawBlendNoAdvance(int x, int y, int alpha, const KitSize* size);
    int DrawBlendWithCursorNoAdvance(CSpriteCursor* cursor, int x, int y, int alpha, const KitSize* size);
    // Additive, dimmed by the low byte of fade.
    int DrawAdd(int x, int y, int fade, const KitSize* size);
    int DrawAddWithCursor(CSpriteCursor* cursor, int x, int y, int fade, const KitSize* size);
    int DrawAddNoAdvance(CSpriteCursor* cursor, int x, int y, int fade, const KitSize* size);

    int m_nSpriteLoader = 0;
    SpriteTable* m_lpSpriteBase = nullptr;
    CSpriteChara* m_lpSpriteChara = nullptr;
    int m_nDirection = 0;
    CSpriteCursor m_SpriteCursor;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nAlpha = 255;
    int m_nFadeStep = 0;
    unsigned char m_bVisible = 1;
    unsigned char m_bSolidColor = 0;
    unsigned char m_bAnimate = 1;
    int m_nColor = 0xFFFFFF;

private:
    void AdvanceIfAnimated(CSpriteCursor* cursor) {
        if (m_bAnimate && cursor) cursor->Advance();
    }
};
