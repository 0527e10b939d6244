// A software drawing surface and the blitters the game draws with.
//
// Surface types (GetSurfaceType): 2 8-bit (grey levels, no blits), 3 RGB565,
// 4 RGB555, 5 24-bit (bytes B,G,R), 6 24-bit (bytes R,G,B), 7 32-bit (bytes
// B,G,R,x), 8 32-bit (bytes R,G,B,x), 10 RGB565 + alpha (16-bit colour, alpha
// byte, spare byte), 11 RGB555 + alpha, 12 32-bit B,G,R,A, 13 32-bit R,G,B,A
// (there is no type 9). The spare byte of
// types 7, 8, 10 and 11 is always 0. New planes take the back plane's type
// (CFastPlane::DisplayType(): 3 in the 16-bit display mode, 7 in the 24/32-bit
// ones); when the display type changes, every live plane of the old display
// type is converted to the new one (planes made in any other type stay).
//
// Every blit is clipped to the destination's clip rectangle (normally the
// whole plane) and to an optional extra clip; an optional destination size
// scales the source rectangle by nearest neighbour. Blits return 0 when they
// drew or had nothing to draw (wholly clipped away), kErrNoSurface when either
// plane has no pixels, kErrUnsupported for the 8-bit type.
//
// Colour key: every plane starts with magenta (255, 0, 255) as its key, also
// a loaded picture; SetColorKey changes it, DisableColorKey turns keying off
// (then the keyed blits copy every pixel).
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

#include "KeyedPieces.h"
#include "KitTypes.h"

namespace kit {
template <class T>
class Prefetcher;
}

class CFastPlane {
public:
    // Results of Load / LoadFromMemory / Create (0 = success).
    enum {
        kErrNotFound = 1,     // the file is missing or cannot be read
        kErrBadHeader = 2,    // not a BMP, or its headers contradict themselves
        kErrUnsupported = 3,  // a BMP variant the kit does not read (RLE, JPEG/PNG inside, 2 bits, ...)
        kErrBadSize = 4,      // zero, negative or absurd width/height (over kMaxSide)
        kErrTruncated = 5,    // pixel data or palette past the end of the file
        kErrNoSurface = 6,    // blit/lock on a plane without pixels
        kErrBadType = 7,      // Create with an unknown surface type
    };
    static constexpr int kMaxSide = 16384;

    // Load flags. Bit 1 drops a 32-bit picture's alpha channel (the picture
    // then takes the back plane's type). Any other bit (the game passes 1 for
    // pictures it owns in scenes and lists) has no effect on the pixels.
    enum { kLoadIgnoreAlpha = 2 };

    CFastPlane();
    CFastPlane(const CFastPlane&) = delete;
    CFastPlane& operator=(const CFastPlane&) = delete;
    virtual ~CFastPlane();

    // --- creation ---------------------------------------------------------
    // Loads a BMP picture, converted to the back plane's type (to type 12 when
    // the file has a real alpha channel: an alpha mask in its header and at
    // least one pixel not fully opaque). 0 on success, else an error code
    // above; on failure the plane is left without pixels.
    int Load(const std::string& file, int flag = 0);
    int LoadFromMemory(const void* data, size_t size, int flag = 0);
    // Starts decoding a picture on a thread of the kit's own, so that a later
    // Load(file, flag) only takes its pixels over instead of stalling the
    // frame that asks for it. The outcome of that Load is the same either way.
    static void Prefetch(const std::string& file, int flag = 0);
    // Waits until every picture asked for ahead has been decoded (tests).
    static void SettlePrefetch();
    // A blank plane of w x h in the given type (-1: the back plane's type),
    // filled with black.
    int Create(int width, int height, int surfaceType = -1);
    void Release();
    bool HasSurface() const;
    void GetSize(int& width, int& height) const;
    int GetKind() const { return 3; }
    int GetSurfaceType() const;
    // Writes the pixels as a 24-bit BMP (alpha dropped); 0 on success, 1 when
    // the plane is empty, 2 when the file cannot be written.
    int SaveBmp(const std::string& file) const;
    // Converts the pixels to another type (colour key and fill colour kept); 0 on success.
    int ConvertTo(int surfaceType);

    // The type new planes take (the back plane's): 3 until the draw device
    // picks a 24/32-bit display. SetDisplayType converts the live planes.
    static int DisplayType();
    static void SetDisplayType(int surfaceType);

    // --- colour key, fill, clip ---------------------------------------------
    void SetColorKey(int r, int g, int b);
    void DisableColorKey();
    bool HasColorKey() const { return m_bKey; }
    // The key as a pixel value of this plane's type (the colour part only for
    // the alpha types); 0xFFFFFFFF when keying is off (matches no pixel).
    uint32_t GetColorKeyPixel() const;
    void SetFillColor(uint32_t rgb);
    uint32_t GetFillColor() const;
    // Fills the rectangle (whole plane when null), clipped, with the fill colour.
    int Clear(const KitRect* rect = nullptr);
    int Clear(int left, int top, int right, int bottom);
    void SetClipRect(const KitRect* rect);  // null: the whole plane
    KitRect GetClipRect() const;

    // --- pixel access -------------------------------------------------------
    // 0 on success; pixels points at row 0, pitch is bytes per row.
    int Lock(void** pixels, int* pitch);
    int Unlock();
    // One pixel's raw value / as 0xAARRGGBB (0 outside the plane). For tests
    // and tools, not for drawing loops.
    uint32_t GetPixel(int x, int y) const;
    uint32_t GetPixelARGB(int x, int y) const;
    void SetPixel(int x, int y, uint32_t value);
    const uint8_t* Pixels() const { return m_Pixels.data(); }
    int Pitch() const { return m_nPitch; }

    // --- blits onto this plane ------------------------------------------------
    // Copies every pixel (key and alpha ignored).
    int BltOpaque(CFastPlane* src, int x, int y, const KitRect* srcRect = nullptr,
                  const KitSize* dstSize = nullptr, const KitRect* clip = nullptr);
    // Skips source pixels equal to the source's key; a source with alpha is
    // blended by it.
    int BltKeyed(CFastPlane* src, int x, int y, const KitRect* srcRect = nullptr,
                 const KitSize* dstSize = nullptr, const KitRect* clip = nullptr);
    // dst = (src * alpha + dst * (256 - alpha)) / 256, alpha 0..256 (256: a
    // plain copy, 0: nothing); the key is not consulted.
    int BltBlend(CFastPlane* src, int x, int y, int alpha, const KitRect* srcRect = nullptr,
                 const KitSize* dstSize = nullptr, const KitRect* clip = nullptr);
    // dst = src * a / 255 + dst * (255 - a) / 255 per channel (one rounding),
    // alpha 0..255, key pixels skipped.
    int BltBlendKeyed(CFastPlane* src, int x, int y, int alpha, const KitRect* srcRect = nullptr,
                      const KitSize* dstSize = nullptr, const KitRect* clip = nullptr);
    // dst = min(dst + src * fade / 255, channel maximum), fade 0..255 (255 adds
    // the source unscaled), key pixels skipped.
    int BltAddFade(CFastPlane* src, int x, int y, int fade, const KitRect* srcRect = nullptr,
                   const KitSize* dstSize = nullptr, const KitRect* clip = nullptr);
    // Blocks of block x block pixels of the rectangle (whole plane when null),
    // clipped, each take the colour of its top-left pixel.
    int MosaicBlt(int block, const KitRect* rect = nullptr);

    // Live planes (the display change converts them).
    static int LivePlaneCount();

private:
    friend struct PlaneBlitter;
    // Leaves new bytes uninitialised: a loaded picture overwrites every one.
    template <class T>
    struct NoInitAlloc : std::allocator<T> {
        using value_type = T;
        template <class U> struct rebind { using other = NoInitAlloc<U>; };
        NoInitAlloc() = default;
        template <class U> NoInitAlloc(const NoInitAlloc<U>&) {}
        template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <class U, class... A> void construct(U* p, A&&... a) { ::new (static_cast<void*>(p)) U(std::forward<A>(a)...); }
    };
    using PixelBuffer = std::vector<uint8_t, NoInitAlloc<uint8_t>>;
    // Pixels made away from any plane (a prefetch makes them on its own
    // thread, where no plane may be touched), then handed to one.
    struct Decoded {
        int width = 0, height = 0, type = 0, pitch = 0;
        PixelBuffer pixels;
    };
    // Sizes out for a w x h picture of the given type without filling its
    // pixels; the spare bytes at the row ends are zeroed.
    static void Reserve(int width, int height, int surfaceType, Decoded& out);
    // A BMP file or its bytes decoded for a back plane of type displayType;
    // 0, else the error code Load gives.
    static int Decode(const void* data, size_t size, int flag, int displayType, Decoded& out);
    static int DecodeFile(const std::string& file, int flag, int displayType, Decoded& out);
    void Adopt(Decoded&& decoded);
    static kit::Prefetcher<Decoded>& Prefetched();
    // Allocates the pixels of a w x h plane of the given type without
    // filling them; the spare bytes at the row ends are zeroed.
    void Allocate(int width, int height, int surfaceType);
    // Every write to the pixels or change of the key calls this, so the
    // opaque runs of a keyed picture are never stale.
    void Touch() {
        m_nKeyedSinceTouch = 0;
        m_bSpansValid = false;
        ++m_nTouches;
    }
    bool BuildSpans();
    // The pieces of the frame at (left, top), w x h, for a destination of
    // pitch dp, or null while that frame has been drawn keyed only once since
    // the last change (or onto this pitch only once in a row), or when its
    // runs are too short to be worth it.
    const kitgfx::KeyedPieces* KeyedFrame(int left, int top, int w, int h, size_t dp);
    // Calls f(j, a, b) for each run [a, b) of rows top + j (0 <= j < rows)
    // that meets columns [c0, c1), cut to them.
    template <class F>
    void ForEachRun(int top, int rows, int c0, int c1, F&& f) const {
        const uint16_t* runs = m_SpanRuns.data();
        const int bx = c0 / kSpanBlock;
        for (int j = 0; j < rows; ++j) {
            const int y = top + j;
            const uint16_t* r = runs + m_SpanRow[y] + 2 * m_SpanBlock[static_cast<size_t>(y) * m_nSpanBlocks + bx];
            const uint16_t* e = runs + m_SpanRow[y + 1];
            while (r < e && r[1] <= c0) r += 2;
            for (; r < e && r[0] < c1; r += 2) f(j, r[0] < c0 ? c0 : r[0], r[1] > c1 ? c1 : r[1]);
        }
    }
    static constexpr int kSpanBlock = 64;

    int m_nWidth = 0, m_nHeight = 0, m_nPitch = 0, m_nType = 0, m_nBpp = 0;
    PixelBuffer m_Pixels;
    // The runs of non-key pixels of each row, [start, end) pairs, for keyed
    // blits of pictures that stay unchanged between blits: transparent pixels
    // then cost nothing. Row y's runs are m_SpanRuns[m_SpanRow[y] ..
    // m_SpanRow[y + 1]). Built at the second keyed blit after a change, so a
    // plane redrawn before every blit never pays for them.
    std::vector<uint32_t> m_SpanRow;
    std::vector<uint16_t> m_SpanRuns;
    std::vector<uint16_t> m_SpanBlock;  // per row and block of columns: its first run
    int m_nSpanBlocks = 0;
    // One bit per pixel, set where the pixel is not the key; row y's bits
    // start at byte y * m_nMaskStride. Each row has eight spare zero bytes,
    // so a word read at any column stays inside the row. Built with the runs
    // and kept also when the runs are not: a masked store skips key pixels
    // without reading the destination, whatever the runs look like.
    std::vector<uint8_t> m_SpanMask;
    int m_nMaskStride = 0;
    // Frames drawn whole and keyed, by rectangle: a sprite sheet is drawn one
    // frame at a time, and a frame cut into pieces is copied with no work for
    // its transparent pixels and no decision per run. Dropped at the first
    // lookup after a change (m_nTouches moved on since m_nFramesAt).
    struct KeyedFrameEntry {
        bool built = false, pays = false;
        size_t nextPitch = 0;  // another pitch asked for by the draw before
        kitgfx::KeyedPieces pieces;
    };
    std::unordered_map<uint64_t, KeyedFrameEntry> m_Frames;
    KeyedFrameEntry* m_pLastFrame = nullptr;
    uint64_t m_nLastFrameKey = 0;
    uint64_t m_nTouches = 0, m_nFramesAt = 0;
    bool m_bSpansValid = false;
    bool m_bSpansPay = false;  // the runs are long enough to be worth walking
    int m_nKeyedSinceTouch = 0;
    bool m_bKey = true;
    uint8_t m_KeyR = 255, m_KeyG = 0, m_KeyB = 255;
    uint32_t m_nFill = 0;
    KitRect m_Clip;
    int m_nLock = 0;
};
