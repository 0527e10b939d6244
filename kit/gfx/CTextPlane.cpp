/*
 * Finds a font file through fontconfig, opens it with FreeType and renders a text into the plane.
 * Update first lays out all glyphs and keeps copies of their coverage, because the plane's size is
 * known only after the last one. It then stamps text and shadow into separate coverage buffers and
 * merges them into pixels with alpha. Font paths and opened faces are cached for the whole
 * process, shared by all text planes under one mutex.
 */
#include "CTextPlane.h"

#include "TextCodec.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "PixelFormat.h"

namespace {

// Guards the path cache, the face cache and the use of a face, since a size set or glyph loaded by
// one thread would disturb another. It is not recursive.
std::mutex g_fontMutex;

// One kana and one kanji must both be present, so a font with kana alone does not pass.
bool HasJapanese(FcPattern* font) {
    FcCharSet* cs = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
    return FcCharSetHasChar(cs, 0x3042) && FcCharSetHasChar(cs, 0x6F22);  // あ, 漢
}

std::string FileOf(FcPattern* font) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return "";
    return reinterpret_cast<const char*>(file);
}

// A font file whose family is exactly `family`.
std::string ExactFamily(const std::string& family) {
    std::string result;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* os = FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_STYLE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pat, os);
    if (set) {
        for (int i = 0; i < set->nfont && result.empty(); ++i) result = FileOf(set->fonts[i]);
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    return result;
}

// Tries the asked family, then the two named fonts, then fontconfig's sorted list for Japanese. An
// unknown family is therefore no error but falls through to the default choice.
std::string SearchFont(const std::string& family) {
    if (!FcInit()) return "";
    if (!family.empty()) {
        std::string f = ExactFamily(family);
        if (!f.empty()) return f;
    }
    for (const char* name : {"IPAGothic", "IPAexGothic"}) {
        std::string f = ExactFamily(name);
        if (!f.empty()) return f;
    }
    std::string result, any;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &res);
    if (set) {
        for (int i = 0; i < set->nfont && result.empty(); ++i) {
            std::string f = FileOf(set->fonts[i]);
            if (f.empty()) continue;
            // Remembers the best-ranked font with a file, used only when no font in the list has
            // the Japanese glyphs.
            if (any.empty()) any = f;
            if (HasJapanese(set->fonts[i])) result = f;
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pat);
    return result.empty() ? any : result;
}

struct FaceCache {
    FT_Library lib = nullptr;
    std::map<std::string, FT_Face> faces;
    ~FaceCache() {
        // Faces go before the library, because closing the library destroys the faces that belong
        // to it.
        for (auto& f : faces)
            if (f.second) FT_Done_Face(f.second);
        if (lib) FT_Done_FreeType(lib);
    }
    FT_Face Get(const std::string& path) {
        if (!lib && FT_Init_FreeType(&lib) != 0) return nullptr;
        auto it = faces.find(path);
        if (it != faces.end()) return it->second;
        FT_Face face = nullptr;
        if (path.empty() || FT_New_Face(lib, path.c_str(), 0, &face) != 0) face = nullptr;
        // A failed open is stored as null too, so a bad path is tried only once.
        faces[path] = face;
        return face;
    }
};

FaceCache& Faces() {
    static FaceCache cache;
    return cache;
}

}  // namespace

std::string CTextFont::FindFontFile(const std::string& family) {
    std::lock_guard<std::mutex> lock(g_fontMutex);
    // Empty results are kept as well, so each family is searched once per run and a font installed
    // later goes unnoticed.
    static std::map<std::string, std::string> found;
    auto it = found.find(family);
    if (it != found.end()) return it->second;
    return found[family] = SearchFont(family);
}

int CTextPlane::Update() {
    const CTextFont& f = m_Font;
    if (f.GetText().empty()) {
        Release();
        return 0;
    }
    // Must come before the lock below: FindFontFile takes the same mutex and would deadlock if
    // called while it is held.
    std::string path = CTextFont::FindFontFile(f.GetFace());
    std::lock_guard<std::mutex> lock(g_fontMutex);
    FT_Face face = Faces().Get(path);
    if (!face) {
        Release();
        return 1;
    }
    int size = std::clamp(f.GetSize(), 1, 512);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    // FreeType metrics are in 1/64 pixel; adding 63 rounds up so no row is lost. For example 900
    // (14.06 pixels) gives 963 >> 6 = 15.
    int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    int lineHeight = ascent + descent;
    int pitch = f.GetPitch() > 0 ? f.GetPitch() : static_cast<int>((face->size->metrics.height + 63) >> 6);

    struct Glyph { int x, y, w, h; std::vector<uint8_t> cov; };
    std::vector<Glyph> glyphs;
    std::string text = f.GetText();
    int lines = 1, width = 0, pen = 0;
    // NextCodePoint moves i forward, so the loop has no step of its own.
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodePoint(text, i);
        if (cp == '\r') continue;
        if (cp == '\n') {
            ++lines;
            pen = 0;
            continue;
        }
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        // A blank such as a space has no bitmap to keep, but still moves the pen below.
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0) {
            Glyph gl;
            gl.x = pen + g->bitmap_left;
            gl.y = (lines - 1) * pitch + ascent - g->bitmap_top;
            gl.w = static_cast<int>(bm.width);
            gl.h = static_cast<int>(bm.rows);
            gl.cov.resize(static_cast<size_t>(gl.w) * gl.h);
            // Copied row by row, since FreeType's rows may be padded beyond the glyph's width; the
            // slot is overwritten by the next load.
            for (int r = 0; r < gl.h; ++r)
                std::copy_n(bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch, gl.w, gl.cov.data() + static_cast<size_t>(r) * gl.w);
            width = std::max(width, gl.x + gl.w);
            glyphs.push_back(std::move(gl));
        }
        pen += static_cast<int>((g->advance.x + 32) >> 6);
        // Both the ink and the pen count: a slanted glyph can reach past its advance, and a
        // trailing space has advance but no ink.
        width = std::max(width, pen);
    }
    int height = (lines - 1) * pitch + lineHeight;
    int sx = f.HasShadow() ? f.GetShadowX() : 0, sy = f.HasShadow() ? f.GetShadowY() : 0;
    // A shadow to the left or above pushes the text in. With sx = -2, ox is 2: text starts at
    // column 2, shadow at column 0, and W grows by 2.
    int ox = std::max(0, -sx), oy = std::max(0, -sy);
    int W = width + std::abs(sx), H = height + std::abs(sy);
    if (W <= 0 || H <= 0) {
        Release();
        return 0;
    }
    std::vector<uint8_t> textCov(static_cast<size_t>(W) * H, 0), shadowCov;
    if (f.HasShadow()) shadowCov.assign(textCov.size(), 0);
    auto stamp = [&](std::vector<uint8_t>& cov, int dx, int dy) {
        for (const Glyph& g : glyphs)
            for (int r = 0; r < g.h; ++r) {
                int y = g.y + r + dy;
                // Glyphs may start left of the pen or above the ascent, so parts outside the plane
                // are dropped.
                if (y < 0 || y >= H) continue;
                for (int c = 0; c < g.w; ++c) {
                    int x = g.x + c + dx;
                    if (x < 0 || x >= W) continue;
                    uint8_t& d = cov[static_cast<size_t>(y) * W + x];
                    // The larger value wins, so overlapping glyphs neither overflow a byte nor
                    // erase each other.
                    d = std::max(d, g.cov[static_cast<size_t>(r) * g.w + c]);
                }
            }
    };
    stamp(textCov, ox, oy);
    if (f.HasShadow()) stamp(shadowCov, ox + sx, oy + sy);

    if (Create(W, H, kitgfx::kTypeBGRA) != 0) return 1;
    DisableColorKey();
    uint32_t tc = f.GetColor(), sc = f.GetShadowColor();
    int tr = tc & 255, tg = tc >> 8 & 255, tb = tc >> 16 & 255;
    int sr = sc & 255, sg = sc >> 8 & 255, sb = sc >> 16 & 255;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            size_t i = static_cast<size_t>(y) * W + x;
            uint32_t t = textCov[i], s = shadowCov.empty() ? 0 : shadowCov[i];
            // Also keeps the divisions below from dividing by a = 0.
            if (!t && !s) continue;
            // text over its shadow
            uint32_t sa = kitgfx::Div255(s * (255 - t));
            uint32_t a = t + sa;
            int r = static_cast<int>((tr * t + sr * sa) / a);
            int g = static_cast<int>((tg * t + sg * sa) / a);
            int b = static_cast<int>((tb * t + sb * sa) / a);
            SetPixel(x, y, kitgfx::EncodePixel(kitgfx::kTypeBGRA, r, g, b, static_cast<int>(a)));
        }
    return 0;
}
