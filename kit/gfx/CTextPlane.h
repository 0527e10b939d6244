// A plane holding a rendered text. Update renders the font's text with
// FreeType into this plane, sized to the text's extent (shadow included), as
// a plane of type 12 whose alpha carries the glyphs' coverage; so it draws
// with smooth edges through BltKeyed (and the raster effect) onto any back
// plane. An empty text leaves the plane empty (size 0 x 0).
#pragma once
#include <string>

#include "CFastPlane.h"
#include "CTextFont.h"

class CTextPlane : public CFastPlane {
public:
    CTextFont* GetFont() { return &m_Font; }
    CFastPlane* GetPlane() { return this; }

    // The font's setters, for convenience.
    void SetText(const std::string& utf8) { m_Font.SetText(utf8); }
    void SetSize(int pixels) { m_Font.SetSize(pixels); }
    void SetPitch(int pixels) { m_Font.SetPitch(pixels); }
    void SetColor(uint32_t rgb) { m_Font.SetColor(rgb); }
    void SetShadowColor(uint32_t rgb) { m_Font.SetShadowColor(rgb); }

    // 0 rendered (or empty text), 1 no font could be opened.
    int Update();

private:
    CTextFont m_Font;
};
