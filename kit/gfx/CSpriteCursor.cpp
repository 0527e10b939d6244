/*
 * Steps through the frames of a pose and draws them, holding only indices into a table it does not
 * own, so the table must outlive its use here. The setters store indices unchecked; GetFrameCount
 * and CurrentFrame test them at each use, so a bad pose or frame simply draws nothing.
 */
#include "CSpriteChara.h"

void CSpriteCursor::SetTable(SpriteTable* table) {
    m_pTable = table;
    m_nSprite = 0;
    m_nFrame = 0;
}

SpriteTable* CSpriteCursor::GetTable() const { return m_pTable; }

void CSpriteCursor::Select(int sprite) {
    if (sprite == m_nSprite) return;
    m_nSprite = sprite;
    m_nFrame = 0;
}

int CSpriteCursor::GetSelected() const { return m_nSprite; }

int CSpriteCursor::GetFrameCount() const {
    if (!m_pTable || m_nSprite < 0 || m_nSprite >= m_pTable->Count()) return 0;
    return static_cast<int>(m_pTable->sprites[m_nSprite].frames.size());
}

void CSpriteCursor::Advance() {
    int n = GetFrameCount();
    // With 3 frames the index runs 0, 1, 2, 0; with a count of 0 it falls back to 0.
    ++m_nFrame;
    if (m_nFrame >= n || m_nFrame < 0) m_nFrame = 0;
}

int CSpriteCursor::GetFrameIndex() const { return m_nFrame; }

void CSpriteCursor::SetFrameIndex(int frame) { m_nFrame = frame; }

const SpriteFrame* CSpriteCursor::CurrentFrame() const {
    int n = GetFrameCount();
    // Without a table n is 0, so this returns before m_pTable is dereferenced.
    if (m_nFrame < 0 || m_nFrame >= n) return nullptr;
    return &m_pTable->sprites[m_nSprite].frames[m_nFrame];
}

void CSpriteCursor::SetOffset(int x, int y) {
    m_nOffsetX = x;
    m_nOffsetY = y;
}

void CSpriteCursor::GetOffset(int& x, int& y) const {
    x = m_nOffsetX;
    y = m_nOffsetY;
}

void CSpriteCursor::SetVisible(bool visible) { m_bVisible = visible; }

bool CSpriteCursor::IsVisible() const { return m_bVisible; }

int CSpriteCursor::DrawAndAdvance(CFastPlane* plane, int x, int y, const KitRect* clip) {
    int rc = 0;
    const SpriteFrame* f = CurrentFrame();
    if (m_bVisible && f && f->plane && plane)
        rc = plane->BltKeyed(f->plane, x + f->ox + m_nOffsetX, y + f->oy + m_nOffsetY, &f->rect, nullptr, clip);
    Advance();
    return rc;
}
