/*
 * Opens a display mode through the backend, keeps a drawing plane of the matching pixel type, and
 * sends that plane out whenever OnDraw is called. Both ways of setting a mode, SetDisplay and
 * TestDisplayMode, end in MakePlanes, which also brings live planes of the old display type along.
 * OnDraw presents either the drawing plane itself or a copy that the layers and the brightness may
 * alter, so what the scenes drew stays unmarked. m_lpShown remembers which of the two was used.
 * Until a display has been opened, OnDraw returns 1 and presents nothing.
 */
#include "CFastDraw.h"

#include <algorithm>
#include <cstring>

#include "Backend.h"
#include "XrgbConvert.h"

CDrawLayer::~CDrawLayer() = default;

CFastDraw::CFastDraw() = default;
CFastDraw::~CFastDraw() = default;

void CFastDraw::MakePlanes(int width, int height, int type) {
    // Comes first because it may convert the drawing plane as well; at an unchanged size the test
    // below then finds nothing to do and the picture survives the change of depth.
    CFastPlane::SetDisplayType(type);
    if (!m_DrawPlane.HasSurface() || m_nWidth != width || m_nHeight != height ||
        m_DrawPlane.GetSurfaceType() != type) {
        m_DrawPlane.Create(width, height, type);
    }
    // Made again, at the new size and type, by the first frame that needs it.
    m_PresentPlane.Release();
    // The present plane was released just above, so a pointer left on it would lead to an empty
    // surface.
    m_lpShown = &m_DrawPlane;
    m_nWidth = width;
    m_nHeight = height;
}

int CFastDraw::SetDisplay(bool fullscreen, int width, int height, int bpp) {
    kit::Backend& be = kit::GetBackend();
    if (!be.HasVideo()) {
        m_bHasDirectDraw = false;
        return 1;
    }
    bool ok = be.SetDisplayMode(fullscreen, fullscreen ? bpp : 0);
    // A refused full-screen mode is tried again as a window. Clearing fullscreen also makes m_nBpp
    // below the window's 16.
    if (!ok && fullscreen) {
        fullscreen = false;
        ok = be.SetDisplayMode(false, 0);
    }
    if (!ok) {
        m_bHasDirectDraw = false;
        return 2;
    }
    m_bHasDirectDraw = true;
    m_bFullScreen = be.IsFullScreen();
    m_nBpp = fullscreen ? bpp : 16;
    if (m_nBpp != 24 && m_nBpp != 32) m_nBpp = 16;
    MakePlanes(width, height, TypeForBpp(m_nBpp));
    return 0;
}

bool CFastDraw::IsFullScreen() const { return m_bFullScreen; }

int CFastDraw::GetScreenBpp() const { return m_nBpp; }

// The list keeps plain pointers in drawing order, later layers over earlier ones. A null or
// repeated layer is ignored, and a layer must be removed before it is destroyed.
void CFastDraw::AddLayer(CDrawLayer* layer) {
    if (layer && std::find(m_Layers.begin(), m_Layers.end(), layer) == m_Layers.end()) m_Layers.push_back(layer);
}

void CFastDraw::RemoveLayer(CDrawLayer* layer) {
    m_Layers.erase(std::remove(m_Layers.begin(), m_Layers.end(), layer), m_Layers.end());
}

void CFastDraw::SetBrightness(int brightness) { m_nBrightness = std::clamp(brightness, 0, 256); }

int CFastDraw::OnDraw(const KitRect* rect, bool layers) {
    if (!m_bHasDirectDraw || !m_DrawPlane.HasSurface()) return 1;
    int w, h;
    m_DrawPlane.GetSize(w, h);
    // Most frames have nothing drawn over them (the pointer hidden, no frame
    // rate, full brightness): they go out from the drawing plane itself, and
    // the copy is made only for frames that need one.
    const bool over = layers && std::any_of(m_Layers.begin(), m_Layers.end(), [](CDrawLayer* l) { return l->Draws(); });
    m_lpShown = &m_DrawPlane;
    if (rect || over || m_nBrightness < 256) {
        int pw = 0, ph = 0;
        if (m_PresentPlane.HasSurface()) m_PresentPlane.GetSize(pw, ph);
        if (pw != w || ph != h || m_PresentPlane.GetSurfaceType() != m_DrawPlane.GetSurfaceType())
            m_PresentPlane.Create(w, h, m_DrawPlane.GetSurfaceType());
        if (rect) {
            KitRect r = *rect;
            // The rectangle's corner serves as source and as target, so the part lands where it
            // was.
            m_PresentPlane.BltOpaque(&m_DrawPlane, r.left, r.top, &r);
        } else {
            m_PresentPlane.BltOpaque(&m_DrawPlane, 0, 0);
        }
        // Runs over a copy of the list, so a layer that adds or removes layers while drawing
        // cannot upset the loop.
        if (layers)
            for (CDrawLayer* l : std::vector<CDrawLayer*>(m_Layers)) l->OnDraw(&m_PresentPlane);
        // Comes after the layers so that they are dimmed along with the picture.
        ApplyBrightness();
        m_lpShown = &m_PresentPlane;
    }
    void* px = nullptr;
    int pitch = 0;
    if (m_lpShown->Lock(&px, &pitch) != 0) return 1;
    kit::Backend& be = kit::GetBackend();
    // Only types 7 and 8 are converted to; for any other wish the frame goes out in its own type,
    // which is passed along.
    const int want = be.PresentType(), type = m_lpShown->GetSurfaceType();
    if ((want == 7 || want == 8) && type != want) {
        // The layers and the brightness stay in the game's own type; the
        // frame changes format once, here, instead of inside the upload.
        m_Frame.resize(static_cast<size_t>(w) * h);
        auto convert = want == 7 ? kitgfx::ConvertToXrgb : kitgfx::ConvertToXbgr;
        convert(type, static_cast<const uint8_t*>(px), static_cast<size_t>(pitch), w, h, m_Frame.data(),
                static_cast<size_t>(w));
        // m_Frame has no row padding, so its pitch is exactly w * 4.
        be.Present(m_Frame.data(), w, h, w * 4, want);
    } else {
        be.Present(px, w, h, pitch, type);
    }
    m_lpShown->Unlock();
    return 0;
}

// Scales every channel by brightness / 256 in place. MakePlanes is given type 3 or 7, so any type
// but 3 is treated as four bytes a pixel.
void CFastDraw::ApplyBrightness() {
    if (m_nBrightness >= 256) return;
    void* px = nullptr;
    int pitch = 0;
    if (m_PresentPlane.Lock(&px, &pitch) != 0) return;
    int w, h;
    m_PresentPlane.GetSize(w, h);
    uint32_t b = static_cast<uint32_t>(m_nBrightness);
    int type = m_PresentPlane.GetSurfaceType();
    for (int y = 0; y < h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(px) + static_cast<size_t>(y) * pitch;
        if (type == 3) {
            uint16_t* p = reinterpret_cast<uint16_t*>(row);
            for (int x = 0; x < w; ++x) {
                uint32_t v = p[x];
                // At b = 128 a white pixel becomes 31 * 128 >> 8 = 15 in red and blue and 63 * 128
                // >> 8 = 31 in green.
                uint32_t r = ((v >> 11) * b) >> 8, g = (((v >> 5) & 63) * b) >> 8, bl = ((v & 31) * b) >> 8;
                p[x] = static_cast<uint16_t>(r << 11 | g << 5 | bl);
            }
        } else {
            uint32_t* p = reinterpret_cast<uint32_t*>(row);
            for (int x = 0; x < w; ++x) {
                uint32_t v = p[x];
                // Red and blue share one multiplication: b is below 256 here, so blue's product
                // stays within the 16 bits beneath red's, and the mask drops the fractions.
                uint32_t rb = ((v & 0xFF00FF) * b >> 8) & 0xFF00FF;
                uint32_t g = ((v & 0xFF00) * b >> 8) & 0xFF00;
                p[x] = rb | g;
            }
        }
    }
    m_PresentPlane.Unlock();
}

void CFastDraw::BeginChangeDisplay() {
    m_bChanging = true;
    m_bChangeDone = false;
}

// Unlike SetDisplay, a refused full-screen mode is not replaced by the window: the planes and
// flags stay as they were and the caller may try the next mode.
bool CFastDraw::TestDisplayMode(int width, int height, bool fullscreen, int bpp) {
    if (!m_bChanging || m_bChangeDone) return false;
    // The back plane has no 8-bit form: such a mode is never set.
    if (fullscreen && bpp != 16 && bpp != 24 && bpp != 32) return false;
    kit::Backend& be = kit::GetBackend();
    if (!be.HasVideo()) return false;
    if (!be.SetDisplayMode(fullscreen, fullscreen ? bpp : 0)) return false;
    m_bChangeDone = true;
    m_bHasDirectDraw = true;
    m_bFullScreen = be.IsFullScreen();
    m_nBpp = fullscreen ? bpp : 16;
    MakePlanes(width, height, TypeForBpp(m_nBpp));
    return true;
}

void CFastDraw::EndChangeDisplay() { m_bChanging = false; }
