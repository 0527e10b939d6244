/*
 * Draws a picture one source row at a time through two tables indexed by screen row, so the effect
 * stays fixed on the screen while the picture moves through it.
 */
#include "CRasterEffect.h"

#include <algorithm>

#include "CFastPlane.h"

CRasterEffect::CRasterEffect() { Reset(); }

void CRasterEffect::Reset() {
    std::fill(std::begin(m_Opacity), std::end(m_Opacity), 256);
    std::fill(std::begin(m_Offset), std::end(m_Offset), 0);
}

void CRasterEffect::SetOpacity(int row, int opacity) {
    if (row >= 0 && row < kRows) m_Opacity[row] = std::clamp(opacity, 0, 256);
}

void CRasterEffect::SetOffset(int row, int offset) {
    if (row >= 0 && row < kRows) m_Offset[row] = offset;
}

int CRasterEffect::GetOpacity(int row) const { return row >= 0 && row < kRows ? m_Opacity[row] : 0; }

int CRasterEffect::GetOffset(int row) const { return row >= 0 && row < kRows ? m_Offset[row] : 0; }

int CRasterEffect::Draw(CFastPlane* dst, CFastPlane* src, int x, int y) {
    if (!dst || !src || !src->HasSurface() || !dst->HasSurface()) return CFastPlane::kErrNoSurface;
    int w, h;
    src->GetSize(w, h);
    // Keeps r = y + j inside the tables: with y = -10 the loop starts at j = 10.
    int first = std::max(0, -y), last = std::min(h, kRows - y);
    for (int j = first; j < last; ++j) {
        int r = y + j;
        int op = m_Opacity[r];
        if (op <= 0) continue;
        KitRect row{0, j, w, j + 1};
        // The blended blit takes 0..255, so opacity 128 becomes 127; 256 takes the plain keyed
        // blit.
        int rc = op >= 256 ? dst->BltKeyed(src, x + m_Offset[r], r, &row)
                           : dst->BltBlendKeyed(src, x + m_Offset[r], r, op * 255 / 256, &row);
        if (rc != 0) return rc;
    }
    return 0;
}
