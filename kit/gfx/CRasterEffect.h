// Per screen row an opacity and a sideways offset, applied to a picture
// drawn through it (the scrolling text of the demo scenes fades in and out at
// the top and bottom and waves at the top).
#pragma once

class CFastPlane;

class CRasterEffect {
public:
    static constexpr int kRows = 480;

    CRasterEffect();  // every row: opacity 256, offset 0
    void Reset();
    // Rows outside 0..479 are ignored; opacity is kept within 0..256.
    void SetOpacity(int row, int opacity);
    void SetOffset(int row, int offset);
    int GetOpacity(int row) const;
    int GetOffset(int row) const;

    // Draws src with its top-left at (x, y), colour-keyed: each source row
    // lands on screen row r = y + j shifted by offset[r] and blended by
    // opacity[r] (256 opaque, 0 nothing); rows off 0..479 are not drawn.
    int Draw(CFastPlane* dst, CFastPlane* src, int x, int y);

private:
    int m_Opacity[kRows];
    int m_Offset[kRows];
};
