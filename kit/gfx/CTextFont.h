// The style and content of a text plane: the UTF-8 text, pixel size, line
// pitch, colours and shadow. The kit's default style: the Japanese gothic
// font found through fontconfig ("IPAGothic", then "IPAexGothic", then any
// font with Japanese glyphs, then any font), 16 pixels, white text, no
// shadow (SetShadowColor turns it on, one pixel down and right), line pitch
// from the font (SetPitch sets the distance between the rows of a text with
// newlines).
#pragma once
#include <cstdint>
#include <string>

class CTextFont {
public:
    void SetText(const std::string& utf8) { m_Text = utf8; }
    const std::string& GetText() const { return m_Text; }
    void SetSize(int pixels) { m_nSize = pixels; }
    int GetSize() const { return m_nSize; }
    void SetPitch(int pixels) { m_nPitch = pixels; }  // 0: the font's own line height
    int GetPitch() const { return m_nPitch; }
    // Colours packed red | green << 8 | blue << 16.
    void SetColor(uint32_t rgb) { m_nColor = rgb & 0xFFFFFF; }
    uint32_t GetColor() const { return m_nColor; }
    void SetShadowColor(uint32_t rgb) { m_nShadow = static_cast<int>(rgb & 0xFFFFFF); }
    void ClearShadow() { m_nShadow = -1; }
    bool HasShadow() const { return m_nShadow >= 0; }
    uint32_t GetShadowColor() const { return m_nShadow < 0 ? 0 : static_cast<uint32_t>(m_nShadow); }
    void SetShadowOffset(int dx, int dy) { m_nShadowX = dx; m_nShadowY = dy; }
    int GetShadowX() const { return m_nShadowX; }
    int GetShadowY() const { return m_nShadowY; }
    // A fontconfig family name; empty (the default) picks the kit's font.
    void SetFace(const std::string& family) { m_Face = family; }
    const std::string& GetFace() const { return m_Face; }

    // The font file the kit uses for a family ("" = the default); empty when
    // the machine has no font at all.
    static std::string FindFontFile(const std::string& family = "");

private:
    std::string m_Text;
    std::string m_Face;
    int m_nSize = 16;
    int m_nPitch = 0;
    uint32_t m_nColor = 0xFFFFFF;
    int m_nShadow = -1;
    int m_nShadowX = 1, m_nShadowY = 1;
};
