// Planes: BMP reading, colour keys, clipping and the blitters' arithmetic.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CFastPlane.h"
#include "PixelFormat.h"
#include "support/PixelReference.h"

namespace {

// Builds a BMP file in memory. pixels: 0xAARRGGBB, top row first.
struct BmpFixture {
    // The defaults describe a plain 2x2, 24-bit, bottom-up file with a 40-byte header, so a test
    // sets only the fields it varies. `pixels` has no default and must hold width * height entries
    // before MakeBmp runs, which indexes it without a check.
    int width = 2, height = 2;
    int bits = 24;
    int compression = 0;
    int headerSize = 40;
    bool topDown = false;
    std::vector<uint32_t> masks;       // r, g, b[, a] for bit fields
    std::vector<uint32_t> palette;     // 0x00RRGGBB
    std::vector<uint32_t> pixels;      // argb (or palette index for <= 8 bits)
};

// Low byte first, as BMP stores its numbers. Only the low 16 bits are kept, so a negative height
// in the short header comes out as its 16-bit two's complement.
void Put16(std::vector<uint8_t>& v, uint32_t x) { v.push_back(x & 255); v.push_back(x >> 8 & 255); }
void Put32(std::vector<uint8_t>& v, uint32_t x) { Put16(v, x & 0xFFFF); Put16(v, x >> 16); }

// Moves one 8-bit channel of an ARGB colour into the bits a mask selects. For red 255 and mask
// 0xF800 the shift is 11 and the width 5, so 255 >> 3 = 31 and 31 << 11 = 0xF800.
uint32_t Pack(uint32_t argb, uint32_t mask, int fromShift) {
    // An empty mask means the channel is absent. It has to leave here because __builtin_ctz is
    // undefined for 0.
    if (!mask) return 0;
    uint32_t c = argb >> fromShift & 255;
    int shift = __builtin_ctz(mask), bits = __builtin_popcount(mask);
    uint32_t v = bits >= 8 ? c << (bits - 8) : c >> (8 - bits);
    return v << shift & mask;
}

// Builds the info header, then the masks and palette, then the pixel rows, and writes the 14-byte
// file header last, because that needs the sizes of all the others.
std::vector<uint8_t> MakeBmp(const BmpFixture& s) {
    std::vector<uint8_t> h;
    Put32(h, s.headerSize);
    // The 12-byte header has 16-bit dimensions and no fields for compression or palette size.
    if (s.headerSize == 12) {
        Put16(h, s.width); Put16(h, s.topDown ? -s.height : s.height); Put16(h, 1); Put16(h, s.bits);
    } else {
        // A negative height is how the format marks rows stored top first.
        Put32(h, s.width); Put32(h, s.topDown ? -s.height : s.height); Put16(h, 1); Put16(h, s.bits);
        Put32(h, s.compression); Put32(h, 0); Put32(h, 2835); Put32(h, 2835);
        // Up to here the header is exactly 40 bytes, so the loop below adds nothing for that size.
        // Longer headers take their masks from byte 40 on and zeros after them: with 108 bytes and
        // four masks, 16 bytes of masks and 52 of zeros.
        Put32(h, static_cast<uint32_t>(s.palette.size())); Put32(h, 0);
        size_t k = 0;
        while (static_cast<int>(h.size()) < s.headerSize) Put32(h, k < s.masks.size() && s.headerSize > 40 ? s.masks[k++] : 0);
    }
    std::vector<uint8_t> extra;
    // A 40-byte header has no room for masks, so they follow it as separate words, ahead of the
    // palette.
    if (s.headerSize == 40 && (s.compression == 3 || s.compression == 6))
        for (uint32_t m : s.masks) Put32(extra, m);
    // Palette entries are stored blue, green, red. The fourth, unused byte exists only with the
    // longer headers; with the 12-byte one an entry is three bytes.
    for (uint32_t c : s.palette) {
        extra.push_back(c & 255); extra.push_back(c >> 8 & 255); extra.push_back(c >> 16 & 255);
        if (s.headerSize != 12) extra.push_back(0);
    }
    // Rows are padded to a multiple of four bytes. Two 24-bit pixels are 48 bits: (48 + 31) / 32 =
    // 2 words, so 8 bytes of which 6 are used.
    int stride = ((s.width * s.bits + 31) / 32) * 4;
    std::vector<uint8_t> data(static_cast<size_t>(stride) * s.height, 0);
    for (int y = 0; y < s.height; ++y) {
        // In a bottom-up file the top picture row goes last: for height 2, y = 0 lands in file row
        // 1.
        uint8_t* row = data.data() + stride * (s.topDown ? y : s.height - 1 - y);
        for (int x = 0; x < s.width; ++x) {
            uint32_t p = s.pixels[y * s.width + x];
            switch (s.bits) {
                // The leftmost pixel takes the highest bit of its byte, and at 4 bits the high
                // half. The rows start zeroed, so OR-ing the pixels in is enough.
                case 1: row[x / 8] |= (p & 1) << (7 - x % 8); break;
                case 4: row[x / 2] |= (p & 15) << (x % 2 ? 0 : 4); break;
                case 8: row[x] = static_cast<uint8_t>(p); break;
                case 24: row[x * 3] = p & 255; row[x * 3 + 1] = p >> 8 & 255; row[x * 3 + 2] = p >> 16 & 255; break;
                default: {
                    std::vector<uint32_t> m = s.masks;
                    // Without masks the layout is the format's default: five bits a channel at 16
                    // bits, eight a channel at 32.
                    if (m.empty()) m = s.bits == 16 ? std::vector<uint32_t>{0x7C00, 0x3E0, 0x1F} : std::vector<uint32_t>{0xFF0000, 0xFF00, 0xFF};
                    uint32_t v = Pack(p, m[0], 16) | Pack(p, m[1], 8) | Pack(p, m[2], 0) | (m.size() > 3 ? Pack(p, m[3], 24) : 0);
                    for (int b = 0; b < s.bits / 8; ++b) row[x * (s.bits / 8) + b] = v >> (8 * b) & 255;
                }
            }
        }
    }
    std::vector<uint8_t> f = {'B', 'M'};
    // The offset to the pixels counts everything before them: 14 + 40 = 54 for a 24-bit file
    // without palette. The malformed-file test patches bytes at fixed positions that follow from
    // this layout.
    uint32_t off = 14 + static_cast<uint32_t>(h.size() + extra.size());
    Put32(f, off + static_cast<uint32_t>(data.size())); Put32(f, 0); Put32(f, off);
    f.insert(f.end(), h.begin(), h.end());
    f.insert(f.end(), extra.begin(), extra.end());
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

// Red and green over blue and white. Every channel is 0 or 255, so the colours survive five- and
// six-bit channels exactly and can be compared without tolerance.
const std::vector<uint32_t> kFour = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

// The display type is static state shared by all planes and decides which type a load produces.
// The destructor runs on an early return from a failed ASSERT too, and it always sets 3, not the
// type that was there before.
struct DisplayType32 {
    DisplayType32() { CFastPlane::SetDisplayType(7); }
    ~DisplayType32() { CFastPlane::SetDisplayType(3); }
};

// Plane of type t with the given 0xRRGGBB pixels, row by row.
void Fill(CFastPlane& p, int w, int h, int t, const std::vector<uint32_t>& rgb) {
    // A failed ASSERT returns from this helper only; the calling test carries on with the plane as
    // it is.
    ASSERT_EQ(p.Create(w, h, t), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A list shorter than the plane repeats: pixel number 7 of a five-colour list gets
            // colour 2.
            uint32_t c = rgb[(y * w + x) % rgb.size()];
            // A top byte of 0 is read as "no alpha given" and becomes 255, so a fully transparent
            // pixel can't be made through this helper.
            p.SetPixel(x, y, kitgfx::EncodePixel(t, c >> 16 & 255, c >> 8 & 255, c & 255, c >> 24 ? c >> 24 : 255));
        }
}

}  // namespace

// ---- loading ------------------------------------------------------------------

TEST(PlaneLoad, EveryDepthAndLayoutReadsTheSamePicture) {
    // Must outlive all the loads below, since each expects type 7 with exact 8-bit channels.
    DisplayType32 d32;
    struct Case { const char* name; BmpFixture bmp; };
    std::vector<Case> cases;
    BmpFixture s24; s24.pixels = kFour; cases.push_back({"24 bottom-up", s24});
    BmpFixture s24t = s24; s24t.topDown = true; cases.push_back({"24 top-down", s24t});
    BmpFixture s32 = s24; s32.bits = 32; cases.push_back({"32 rgb", s32});
    // The masks put red in the lowest byte, the reverse of the default, so a loader that ignored
    // them would swap red and blue.
    BmpFixture s32f = s32; s32f.compression = 3; s32f.masks = {0xFF, 0xFF00, 0xFF0000}; cases.push_back({"32 bitfields", s32f});
    BmpFixture s16 = s24; s16.bits = 16; cases.push_back({"16 555", s16});
    BmpFixture s565 = s16; s565.compression = 3; s565.masks = {0xF800, 0x7E0, 0x1F}; cases.push_back({"16 565", s565});
    // Here the masks sit inside the longer header. The fourth one is zero, meaning there is no
    // alpha channel, and the picture must still come out opaque.
    BmpFixture s565v4 = s565; s565v4.headerSize = 108; s565v4.masks.push_back(0); cases.push_back({"16 565 v4", s565v4});
    // The same four colours by way of indices 0 to 3. The 4-bit case and the 12-byte-header case
    // are copied from this one.
    BmpFixture s8 = s24; s8.bits = 8; s8.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}; s8.pixels = {0, 1, 2, 3};
    cases.push_back({"8", s8});
    BmpFixture s4 = s8; s4.bits = 4; cases.push_back({"4", s4});
    BmpFixture s8c = s8; s8c.headerSize = 12; cases.push_back({"8 core", s8c});
    // One bit allows only two colours, so this picture can't match the four expected above and is
    // checked on its own after the loop.
    BmpFixture s1; s1.width = 2; s1.height = 2; s1.bits = 1; s1.palette = {0x000000, 0xFFFFFF}; s1.pixels = {1, 0, 0, 1};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = MakeBmp(c.bmp);
        CFastPlane p;
        ASSERT_EQ(p.LoadFromMemory(bytes.data(), bytes.size()), 0);
        int w, h;
        p.GetSize(w, h);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(p.GetSurfaceType(), 7);
        EXPECT_EQ(p.GetPixelARGB(0, 0), 0xFFFF0000u);
        EXPECT_EQ(p.GetPixelARGB(1, 0), 0xFF00FF00u);
        EXPECT_EQ(p.GetPixelARGB(0, 1), 0xFF0000FFu);
        EXPECT_EQ(p.GetPixelARGB(1, 1), 0xFFFFFFFFu);
    }
    // The rows 1,0 and 0,1 are stored as 0x80 and 0x40, so a wrong bit order or row order shows
    // up.
    auto b1 = MakeBmp(s1);
    CFastPlane p1;
    ASSERT_EQ(p1.LoadFromMemory(b1.data(), b1.size()), 0);
    EXPECT_EQ(p1.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(p1.GetPixel(1, 0), 0u);
    EXPECT_EQ(p1.GetPixel(1, 1), 0xFFFFFFu);
}

// Each depth decodes straight into each back-plane type: the same pixels as
// the 32-bit load converted, and the spare bytes at the row ends zero.
TEST(PlaneLoad, EveryDepthIntoEveryBackPlaneType) {
    std::vector<uint32_t> colours;
    // The multiplier changes all three channels from one pixel to the next, and the mask cuts off
    // what runs past 24 bits.
    for (int i = 0; i < 15; ++i) colours.push_back(0xFF000000u | (i * 0x1F3A57u & 0xFFFFFF));
    // Five pixels are an odd width: 15 bytes in a 16-byte row at 24 bits, so the file has padding
    // to step over.
    BmpFixture s24; s24.width = 5; s24.height = 3; s24.pixels = colours;
    BmpFixture s16 = s24; s16.bits = 16; s16.compression = 3; s16.masks = {0xF800, 0x7E0, 0x1F};
    BmpFixture s32 = s24; s32.bits = 32;
    BmpFixture s8 = s24; s8.bits = 8;
    // One palette entry per pixel, replacing the colours copied from s24 by their indices. Fifteen
    // entries still fit a 4-bit index, so s4 can share them.
    for (int i = 0; i < 15; ++i) { s8.palette.push_back(colours[i] & 0xFFFFFF); s8.pixels[i] = i; }
    BmpFixture s4 = s8; s4.bits = 4;
    for (const BmpFixture* f : {&s24, &s16, &s32, &s8, &s4}) {
        auto bytes = MakeBmp(*f);
        // Held as type 12, which no display change below touches.
        CFastPlane want;
        {
            // Scoped to this block, so the display type is back at 3 before the loop below sets
            // its own.
            DisplayType32 d32;
            ASSERT_EQ(want.LoadFromMemory(bytes.data(), bytes.size()), 0);
            want.ConvertTo(12);
        }
        for (int type : {2, 3, 4, 5, 6, 7, 8, 10, 11, 13}) {
            SCOPED_TRACE(testing::Message() << "bits " << f->bits << " into type " << type);
            CFastPlane::SetDisplayType(type);
            CFastPlane got, conv;
            ASSERT_EQ(got.LoadFromMemory(bytes.data(), bytes.size()), 0);
            ASSERT_EQ(got.GetSurfaceType(), type);
            // Rebuilt for each type, because ConvertTo changes the plane in place and would
            // otherwise start from the previous type's rounded colours.
            conv.Create(5, 3, 12);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x) conv.SetPixel(x, y, want.GetPixel(x, y));
            conv.ConvertTo(type);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 5; ++x) EXPECT_EQ(got.GetPixel(x, y), conv.GetPixel(x, y)) << x << "," << y;
                // Pitch can be larger than the bytes the pixels use. The spare bytes must be zero,
                // since a later test compares whole rows with memcmp.
                const int used = 5 * kitgfx::BytesPerPixel(type);
                for (int i = used; i < got.Pitch(); ++i) EXPECT_EQ(got.Pixels()[y * got.Pitch() + i], 0);
            }
        }
        // Back to 3, which the tests that name no display type count on.
        CFastPlane::SetDisplayType(3);
    }
}

// Full red and blue with no green are 31 << 11 | 31 = 0xF81F in type 3, so the loaded magenta
// pixel has to equal the plane's key exactly to be skipped later.
TEST(PlaneLoad, IntoRgb565AndKeyedByMagenta) {
    BmpFixture s; s.pixels = {0xFFFF00FF, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    auto bytes = MakeBmp(s);
    CFastPlane p;
    ASSERT_EQ(p.LoadFromMemory(bytes.data(), bytes.size(), 1), 0);
    EXPECT_EQ(p.GetSurfaceType(), 3);
    EXPECT_EQ(p.GetColorKeyPixel(), 0xF81Fu);
    EXPECT_EQ(p.GetPixel(0, 0), 0xF81Fu);
    EXPECT_EQ(p.GetPixel(1, 0), 0x07E0u);
    EXPECT_EQ(p.GetPixel(1, 1), 0xFFFFu);
}

TEST(PlaneLoad, RealAlphaGivesAlphaType) {
    BmpFixture s; s.bits = 32; s.compression = 3; s.headerSize = 124;
    // The fourth mask gives the file an alpha channel, and the 124-byte header has room to hold
    // it.
    s.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    // The alpha bytes are 0x80, 0xFF, 0 and 0xFF. They differ, so they count as real alpha and the
    // result is type 12 even though the display type is 3.
    s.pixels = {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFFFFFFFF};
    auto bytes = MakeBmp(s);
    CFastPlane p;
    ASSERT_EQ(p.LoadFromMemory(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(p.GetSurfaceType(), 12);
    EXPECT_EQ(p.GetPixelARGB(0, 0), 0x80FF0000u);
    EXPECT_EQ(p.GetPixelARGB(0, 1) >> 24, 0u);
    // the flag drops it; a file whose alpha is all opaque or all zero is opaque
    ASSERT_EQ(p.LoadFromMemory(bytes.data(), bytes.size(), CFastPlane::kLoadIgnoreAlpha), 0);
    EXPECT_EQ(p.GetSurfaceType(), 3);
    // With every alpha byte zero the channel is taken as unused. Otherwise the whole picture would
    // be invisible.
    s.pixels = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    bytes = MakeBmp(s);
    ASSERT_EQ(p.LoadFromMemory(bytes.data(), bytes.size()), 0);
    EXPECT_EQ(p.GetSurfaceType(), 3);
    EXPECT_EQ(p.GetPixel(0, 0), 0xF800u);
}

TEST(PlaneLoad, MalformedFilesGiveDistinctCodes) {
    BmpFixture s; s.pixels = kFour;
    // 54 bytes of headers and two rows of 8, 70 bytes in all. Each case below spoils one copy of
    // it, or builds its own file, so that a single fault decides the code.
    auto good = MakeBmp(s);
    CFastPlane p;
    EXPECT_EQ(p.Load("no/such/picture.bmp"), CFastPlane::kErrNotFound);
    EXPECT_FALSE(p.HasSurface());

    auto notBmp = good; notBmp[0] = 'P';
    EXPECT_EQ(p.LoadFromMemory(notBmp.data(), notBmp.size()), CFastPlane::kErrBadHeader);
    // Twenty bytes hold the file header but end inside the info header.
    EXPECT_EQ(p.LoadFromMemory(good.data(), 20), CFastPlane::kErrBadHeader);
    // Byte 14 starts the info header's size, which now claims 65535 bytes, more than the file has.
    auto hugeHeader = good; hugeHeader[14] = 0xFF; hugeHeader[15] = 0xFF;
    EXPECT_EQ(p.LoadFromMemory(hugeHeader.data(), hugeHeader.size()), CFastPlane::kErrBadHeader);

    // The last row ends in two padding bytes, so dropping three also takes a byte of the last
    // pixel.
    auto cut = good; cut.resize(cut.size() - 3);
    EXPECT_EQ(p.LoadFromMemory(cut.data(), cut.size()), CFastPlane::kErrTruncated);
    // Bytes 10 to 13 hold the pixel offset. It becomes 0x00FFFFF0, far behind the end of the file.
    auto farOffset = good; farOffset[10] = 0xF0; farOffset[11] = 0xFF; farOffset[12] = 0xFF;
    EXPECT_EQ(p.LoadFromMemory(farOffset.data(), farOffset.size()), CFastPlane::kErrTruncated);

    BmpFixture rle = s; rle.bits = 8; rle.compression = 1; rle.palette = {0}; rle.pixels = {0, 0, 0, 0};
    auto r = MakeBmp(rle);
    EXPECT_EQ(p.LoadFromMemory(r.data(), r.size()), CFastPlane::kErrUnsupported);
    // Byte 28 is the low byte of the bit depth: 14 bytes of file header and 14 into the info
    // header.
    auto twoBits = good; twoBits[28] = 2;
    EXPECT_EQ(p.LoadFromMemory(twoBits.data(), twoBits.size()), CFastPlane::kErrUnsupported);

    // Bytes 18 to 21 are the width. The file is also much too short for such a picture, so the
    // expected code fixes the order of the checks: size before length.
    auto wide = good; wide[18] = 0x01; wide[19] = 0x41; wide[20] = 0; wide[21] = 0;  // 16641 wide
    EXPECT_EQ(p.LoadFromMemory(wide.data(), wide.size()), CFastPlane::kErrBadSize);
    // Bytes 22 to 25 are the height.
    auto zero = good; zero[22] = zero[23] = zero[24] = zero[25] = 0;
    EXPECT_EQ(p.LoadFromMemory(zero.data(), zero.size()), CFastPlane::kErrBadSize);
    // Setting the width's top byte makes it negative. Unlike the height, a negative width has no
    // meaning.
    auto negW = good; negW[21] = 0xFF;
    EXPECT_EQ(p.LoadFromMemory(negW.data(), negW.size()), CFastPlane::kErrBadSize);
    // a palette that runs past the end
    BmpFixture pal = s; pal.bits = 8; pal.palette = {1, 2, 3, 4}; pal.pixels = {0, 1, 2, 3};
    auto pb = MakeBmp(pal);
    // Byte 46 is the palette count, 32 bytes into the info header.
    pb[46] = 200;  // claims 200 colours
    // The file now ends right after the four real palette entries, 16 bytes, where 200 entries
    // would need 800.
    pb.resize(14 + 40 + 16);
    EXPECT_EQ(p.LoadFromMemory(pb.data(), pb.size()), CFastPlane::kErrTruncated);
    // None of the failed loads may leave a surface behind.
    EXPECT_FALSE(p.HasSurface());
}

TEST(PlaneLoad, FromFile) {
    BmpFixture s; s.pixels = kFour;
    auto bytes = MakeBmp(s);
    // The stream that writes the file is a temporary in the next line, so the file is flushed and
    // closed before Load opens it.
    std::string path = std::string(TOLV_BINARY_DIR) + "/gfx_plane_test_fixture.bmp";
    { std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size()); }
    CFastPlane p;
    EXPECT_EQ(p.Load(path, 1), 0);
    EXPECT_EQ(p.GetPixel(0, 0), 0xF800u);
    std::remove(path.c_str());
}

// A file is decoded in pieces of rows as it is read: it loads exactly as the
// same bytes do from memory, whatever its depth, row order and size, with a
// gap before its pixels, more bytes after them, its last row short of its
// padding or the file cut short.
TEST(PlaneLoad, FilesLoadAsTheirBytesDoFromMemory) {
    // The fixed seed gives the same pictures on every run, so a failure can be repeated.
    std::mt19937 rnd(7);
    auto picture = [&](int w, int h, int bits, bool topDown) {
        BmpFixture b;
        b.width = w;
        b.height = h;
        b.bits = bits;
        b.topDown = topDown;
        // Indexed pictures use at most 16 colours: 2 at 1 bit, 16 at both 4 and 8 bits. The
        // palette below is built to the same count, so no index runs past it.
        for (int i = 0; i < w * h; ++i) b.pixels.push_back(bits <= 8 ? rnd() % (1u << std::min(bits, 4)) : rnd() | 0xFF000000u);
        if (bits <= 8)
            for (uint32_t i = 0; i < (1u << std::min(bits, 4)); ++i) b.palette.push_back(rnd() & 0xFFFFFF);
        return MakeBmp(b);
    };
    // Inserts n filler bytes in front of the pixels and moves the offset at bytes 10 to 13 along:
    // 54 becomes 5054 for n = 5000. A loader that assumed the pixels follow the headers directly
    // would read the filler as colours.
    auto gap = [](std::vector<uint8_t> f, size_t n) {
        uint32_t off = f[10] | f[11] << 8 | f[12] << 16 | static_cast<uint32_t>(f[13]) << 24;
        f.insert(f.begin() + off, n, 0x5A);
        off += static_cast<uint32_t>(n);
        for (int i = 0; i < 4; ++i) f[10 + i] = static_cast<uint8_t>(off >> (8 * i));
        return f;
    };
    BmpFixture alpha;
    alpha.width = 40;
    alpha.height = 30;
    alpha.bits = 32;
    alpha.compression = 3;
    alpha.headerSize = 56;
    alpha.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    // The alpha runs through all values from 0 to 255, so the file counts as having real alpha.
    for (int i = 0; i < 40 * 30; ++i) alpha.pixels.push_back(static_cast<uint32_t>(i % 256) << 24 | 0x336699);
    // 701 pixels take 2103 bytes in a row of 2104. That single padding byte is what the "last row
    // unpadded" case below removes, while "cut short" takes 5000 bytes, more than two whole rows.
    const std::vector<uint8_t> big = picture(701, 507, 24, false);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int flag;
    } cases[] = {
        {"24 bottom-up, many pieces", big, 0},
        {"24 top-down, many pieces", picture(701, 507, 24, true), 1},
        {"8 with padding", picture(333, 401, 8, false), 0},
        {"4", picture(99, 70, 4, true), 0},
        {"1", picture(77, 90, 1, false), 0},
        {"16", picture(123, 45, 16, false), 0},
        {"32", picture(64, 300, 32, true), 0},
        {"32 with alpha", MakeBmp(alpha), 0},
        {"32 with alpha ignored", MakeBmp(alpha), CFastPlane::kLoadIgnoreAlpha},
        {"gap before the pixels", gap(picture(50, 60, 24, false), 5000), 0},
        {"small, more bytes behind", [&] { auto f = picture(3, 2, 24, false); f.resize(f.size() + 3000, 0x77); return f; }(), 0},
        {"last row unpadded", [&] { auto f = picture(701, 507, 24, false); f.resize(f.size() - 1); return f; }(), 0},
        {"cut short", [&] { auto f = big; f.resize(f.size() - 5000); return f; }(), 0},
        {"cut inside the headers", [&] { auto f = big; f.resize(40); return f; }(), 0},
    };
    const std::string path = std::string(TOLV_BINARY_DIR) + "/gfx_plane_test_pieces.bmp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size()); }
        CFastPlane fromFile, fromMemory;
        const int rc = fromFile.Load(path, c.flag);
        // Both ways must agree on failures as well, down to the same error code.
        ASSERT_EQ(rc, fromMemory.LoadFromMemory(c.bytes.data(), c.bytes.size(), c.flag));
        // Equal error codes are all there is to compare, as there are no pixels to look at.
        if (rc != 0) continue;
        ASSERT_EQ(fromFile.GetSurfaceType(), fromMemory.GetSurfaceType());
        int w, h;
        fromMemory.GetSize(w, h);
        ASSERT_EQ(fromFile.Pitch(), fromMemory.Pitch());
        // Compares whole rows, spare bytes included, which works only because loading zeroes them
        // and the pitches were found equal first.
        ASSERT_EQ(std::memcmp(fromFile.Pixels(), fromMemory.Pixels(), static_cast<size_t>(fromMemory.Pitch()) * h), 0);
    }
    std::remove(path.c_str());
    CFastPlane none;
    // On Linux a directory can be opened for reading and only the read itself fails, so this case
    // must be reported as well as a missing path.
    EXPECT_EQ(none.Load(TOLV_BINARY_DIR), CFastPlane::kErrNotFound);  // a folder
}

// A picture decoded ahead is what a later load takes over, and it loads
// exactly as it would have without it; when the file or the back plane
// changed in between it is not taken.
TEST(PlaneLoad, PrefetchedLoadsMatchDirectOnes) {
    const std::string path = std::string(TOLV_BINARY_DIR) + "/gfx_plane_test_prefetch.bmp";
    // Replaces the whole file and closes it within the statement, so the times and sizes set or
    // read afterwards are final.
    auto write = [&](const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    BmpFixture small; small.pixels = kFour;
    BmpFixture other = small; other.pixels = {0xFF00FFFF, 0xFFFF00FF, 0xFF808080, 0xFF000000};  // same size, other pixels
    // One row of 12 bytes against two of 8, so this file is 66 bytes where the small one is 70.
    // The size alone gives the rewrite away.
    BmpFixture wide; wide.width = 4; wide.height = 1; wide.pixels = {0xFF00FF00, 0xFF0000FF, 0xFFFF0000, 0xFFFFFFFF};

    // Two planes without a surface count as equal, which the malformed and removed cases need.
    auto same = [](CFastPlane& a, CFastPlane& b) {
        if (a.HasSurface() != b.HasSurface()) return false;
        if (!a.HasSurface()) return true;
        int w, h, bw, bh;
        a.GetSize(w, h);
        b.GetSize(bw, bh);
        if (w != bw || h != bh || a.GetSurfaceType() != b.GetSurfaceType()) return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (a.GetPixelARGB(x, y) != b.GetPixelARGB(x, y)) return false;
        return true;
    };

    struct Case {
        const char* name;
        std::vector<uint8_t> prefetched, loaded;  // the file when prefetched, when loaded
        int type;                                  // back plane type at the load
        // When given, the decoded result must be taken: the file is then
        // overwritten with these bytes of the same size and its time put
        // back, so it looks unchanged and only the taken result shows the
        // pixels it had.
        std::vector<uint8_t> poison;
        // When 0 or more: after the rewrite the file's time is put back to
        // its time at the prefetch plus that many seconds, so that only its
        // size, or only its time, shows the change.
        int secondsLater = -1;
    };
    std::vector<uint8_t> truncated = MakeBmp(small);
    truncated.resize(20);
    const Case cases[] = {
        {"unchanged", MakeBmp(small), MakeBmp(small), 3, MakeBmp(other)},
        {"rewritten, its time put back", MakeBmp(small), MakeBmp(wide), 3, {}, 0},
        {"rewritten at its size, a second later", MakeBmp(small), MakeBmp(other), 3, {}, 1},
        {"display changed", MakeBmp(small), MakeBmp(small), 7, {}},
        {"malformed", truncated, truncated, 3, {}},
        {"removed", MakeBmp(small), {}, 3, {}},
    };
    // The poison, and the case rewritten at its size, only prove something if the file size can't
    // reveal the change.
    ASSERT_EQ(MakeBmp(small).size(), MakeBmp(other).size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.prefetched);
        CFastPlane::Prefetch(path, 1);
        // The prefetch has to be finished before the file is touched. Otherwise it might read the
        // rewritten bytes instead of the first ones.
        CFastPlane::SettlePrefetch();
        // Remembers the file's times as the prefetch saw them, to be put back after the rewrites.
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        // An empty `loaded` stands for a file removed between prefetch and load.
        if (c.loaded.empty()) std::remove(path.c_str()); else write(c.loaded);
        // With 0 the old time returns and only the size differs; with 1 the size is the same and
        // the time is one second later.
        if (c.secondsLater >= 0) {
            timespec later = before.st_mtim;
            later.tv_sec += c.secondsLater;
            const timespec times[2] = {before.st_atim, later};
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
        if (!c.poison.empty()) {
            write(c.poison);
            // The first entry is the access time and the second the modification time. Both are
            // restored to the nanosecond, so the rewritten file looks untouched.
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
        // Set only after the prefetch, which ran with type 3, so the case with 7 asks for a result
        // the prefetched one doesn't fit.
        CFastPlane::SetDisplayType(c.type);
        CFastPlane fetched, direct, first;
        // This load must come first: it takes over the prefetched result, and the direct load
        // after it has to read the file itself.
        const int rc = fetched.Load(path, 1);
        EXPECT_EQ(rc, direct.Load(path, 1));
        if (c.poison.empty()) {
            EXPECT_TRUE(same(fetched, direct));
        } else {
            // Decodes the bytes the file had at the prefetch, which is what the taken result must
            // show although the file now holds other pixels.
            ASSERT_EQ(first.LoadFromMemory(c.prefetched.data(), c.prefetched.size(), 1), 0);
            EXPECT_TRUE(same(fetched, first));
            EXPECT_FALSE(same(direct, first));  // the poison shows in a load of its own
        }
        CFastPlane::SetDisplayType(3);
    }
    std::remove(path.c_str());
}

// ---- plane basics --------------------------------------------------------------

TEST(Plane, CreateClearClipAndLock) {
    CFastPlane p;
    EXPECT_FALSE(p.HasSurface());
    EXPECT_EQ(p.Create(0, 5), CFastPlane::kErrBadSize);
    EXPECT_EQ(p.Create(4, 4, 9), CFastPlane::kErrBadType);
    ASSERT_EQ(p.Create(5, 3), 0);
    EXPECT_EQ(p.GetSurfaceType(), 3);
    EXPECT_EQ(p.GetKind(), 3);
    p.SetFillColor(PackRGB(255, 0, 0));
    // The arguments are edges, with right and bottom exclusive. Clipped to the 5x3 plane they
    // leave columns 3 to 4 and rows 0 to 1, so (2, 0) and (4, 2) stay as created.
    EXPECT_EQ(p.Clear(3, -2, 9, 2), 0);
    EXPECT_EQ(p.GetPixel(2, 0), 0u);
    EXPECT_EQ(p.GetPixel(3, 0), 0xF800u);
    EXPECT_EQ(p.GetPixel(4, 1), 0xF800u);
    EXPECT_EQ(p.GetPixel(4, 2), 0u);
    void* px;
    int pitch;
    ASSERT_EQ(p.Lock(&px, &pitch), 0);
    // The pitch is in bytes: five pixels of two bytes need at least 10.
    EXPECT_GE(pitch, 10);
    EXPECT_EQ(static_cast<uint16_t*>(px)[3], 0xF800);
    p.Unlock();
    p.Release();
    EXPECT_FALSE(p.HasSurface());
    EXPECT_NE(p.Lock(&px, &pitch), 0);
}

TEST(Plane, ColourKeyPixelPerType) {
    // The keys hold colour bits only: types 10 to 13 can store alpha but have the same keys as
    // their opaque counterparts.
    struct { int type; uint32_t key; } cases[] = {
        {3, 0xF81F}, {4, 0x7C1F}, {5, 0xFF00FF}, {6, 0xFF00FF}, {7, 0xFF00FF}, {8, 0xFF00FF},
        {10, 0xF81F}, {11, 0x7C1F}, {12, 0xFF00FF}, {13, 0xFF00FF},
    };
    for (auto& c : cases) {
        CFastPlane p;
        ASSERT_EQ(p.Create(1, 1, c.type), 0);
        EXPECT_EQ(p.GetColorKeyPixel(), c.key) << c.type;
    }
    CFastPlane p;
    p.Create(1, 1, 7);
    p.SetColorKey(1, 2, 3);
    EXPECT_EQ(p.GetColorKeyPixel(), 0x010203u);
    // The key colour set above survives a new Create and is encoded again for the new type. Type 8
    // keeps red in the low byte, so 1, 2, 3 turns from 0x010203 into 0x030201.
    p.Create(1, 1, 8);
    EXPECT_EQ(p.GetColorKeyPixel(), 0x030201u);
}

// ---- blits ------------------------------------------------------------------------

TEST(Blit, KeyedSkipsKeyAndClipsOnAllSides) {
    for (int type : {3, 7, 5, 4}) {
        SCOPED_TRACE(type);
        CFastPlane src;
        // 3x3: magenta corners
        Fill(src, 3, 3, type, {0xFF00FF, 0x00FF00, 0xFF00FF, 0x0000FF, 0xFFFFFF, 0x0000FF, 0xFF00FF, 0x00FF00, 0xFF00FF});
        CFastPlane dst;
        // The offsets cut the source at the left and top, at the right and bottom, and on mixed
        // sides. At (3, 3) only the source's corner overlaps, which has the key colour, so nothing
        // may change.
        for (auto [x, y] : std::vector<std::pair<int, int>>{{-1, -1}, {3, 3}, {-2, 1}, {1, -2}}) {
            ASSERT_EQ(dst.Create(4, 4, type), 0);
            dst.SetFillColor(PackRGB(255, 0, 0));
            dst.Clear();
            ASSERT_EQ(dst.BltKeyed(&src, x, y), 0);
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) {
                    int sx = dx - x, sy = dy - y;
                    uint32_t expect = 0xFFFF0000;
                    // Only the corners are magenta, so a source pixel is visible exactly when it
                    // lies in the middle column or the middle row.
                    if (sx >= 0 && sx < 3 && sy >= 0 && sy < 3 && (sx == 1 || sy == 1)) expect = src.GetPixelARGB(sx, sy);
                    EXPECT_EQ(dst.GetPixelARGB(dx, dy), expect) << x << "," << y << " at " << dx << "," << dy;
                }
        }
        // wholly outside: success, nothing drawn
        EXPECT_EQ(dst.BltKeyed(&src, 4, 0), 0);
        // At -3 the source's last column ends just left of the plane, the nearest position that
        // draws nothing.
        EXPECT_EQ(dst.BltKeyed(&src, -3, 0), 0);
    }
}

TEST(Blit, OpaqueSourceRectScalingAndExtraClip) {
    CFastPlane src;
    Fill(src, 4, 2, 3, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF00FF, 0xFFFF00, 0x00FFFF});
    CFastPlane dst;
    ASSERT_EQ(dst.Create(8, 8, 3), 0);
    // Right and bottom are exclusive, so this picks columns 1 and 2 of both rows.
    KitRect rect{1, 0, 3, 2};  // red, green / magenta, yellow
    KitSize size{4, 4};
    // The 2x2 part is drawn at 4x4 from (2, 2), so each source pixel covers 2x2: (5, 5) is 3
    // pixels in, and 3 * 2 / 4 = 1 gives the lower right one, yellow.
    ASSERT_EQ(dst.BltOpaque(&src, 2, 2, &rect, &size), 0);
    EXPECT_EQ(dst.GetPixel(2, 2), 0xF800u);
    EXPECT_EQ(dst.GetPixel(3, 3), 0xF800u);
    EXPECT_EQ(dst.GetPixel(4, 2), 0x07E0u);
    EXPECT_EQ(dst.GetPixel(5, 5), 0xFFE0u);
    EXPECT_EQ(dst.GetPixel(2, 4), 0xF81Fu);  // opaque copies the key colour too
    EXPECT_EQ(dst.GetPixel(6, 2), 0u);
    // shrink: every second column
    dst.Create(8, 8, 3);
    // Four columns onto two read columns 0 and 2, black and green.
    KitSize half{2, 1};
    ASSERT_EQ(dst.BltOpaque(&src, 0, 0, nullptr, &half), 0);
    EXPECT_EQ(dst.GetPixel(0, 0), 0u);
    EXPECT_EQ(dst.GetPixel(1, 0), 0x07E0u);
    EXPECT_EQ(dst.GetPixel(2, 0), 0u);
    // extra clip and the plane's clip rectangle
    dst.Create(8, 8, 3);
    // Given in destination coordinates. Clipping must not shift the picture: (1, 0) still shows
    // the source's column 1, red.
    KitRect clip{1, 0, 3, 1};
    ASSERT_EQ(dst.BltOpaque(&src, 0, 0, nullptr, nullptr, &clip), 0);
    EXPECT_EQ(dst.GetPixel(0, 0), 0u);
    EXPECT_EQ(dst.GetPixel(1, 0), 0xF800u);
    EXPECT_EQ(dst.GetPixel(2, 0), 0x07E0u);
    EXPECT_EQ(dst.GetPixel(3, 0), 0u);
    EXPECT_EQ(dst.GetPixel(1, 1), 0u);
    dst.Create(8, 8, 3);
    // The plane's own clip applies to each blit without being passed. It drops row 0, while row 1
    // still gets the source's row 1.
    KitRect planeClip{0, 1, 8, 8};
    dst.SetClipRect(&planeClip);
    ASSERT_EQ(dst.BltOpaque(&src, 0, 0), 0);
    EXPECT_EQ(dst.GetPixel(1, 0), 0u);
    EXPECT_EQ(dst.GetPixel(1, 1), 0xF81Fu);
    // A null pointer resets the clip to the whole plane, hence a right edge of 8.
    dst.SetClipRect(nullptr);
    EXPECT_EQ(dst.GetClipRect().right, 8);
    // no source
    CFastPlane empty;
    EXPECT_NE(dst.BltOpaque(&empty, 0, 0), 0);
    EXPECT_NE(dst.BltKeyed(nullptr, 0, 0), 0);
}

// ---- blending arithmetic against per-pixel references ---------------------------

namespace {

using test::Chan;
using test::Split;

// The first entry is magenta, the default key, so the keyed kinds meet pixels they must skip.
const std::vector<uint32_t> kColours = {0xFF00FF, 0x000000, 0xFFFFFF, 0x123456, 0xFEDCBA, 0x808080, 0x0A0B0C, 0xF0F0F0};

// The values index kBlends, so both lists must keep the same order.
enum Kind { kBlend, kBlendKeyed, kAdd };
constexpr test::Blend kBlends[] = {test::Blend::kBlend, test::Blend::kBlendKeyed, test::Blend::kAdd};

// Every source colour over every destination colour, 13 pixels a row (so the
// vector kernels' scalar tails run too), drawn at dx (partly off the left
// edge when negative).
void CheckBlend(int type, Kind kind, int param, int dx = 0) {
    SCOPED_TRACE(::testing::Message() << "type " << type << " kind " << kind << " param " << param << " dx " << dx);
    const int w = 13, h = static_cast<int>(kColours.size());
    CFastPlane src, dst, before;
    ASSERT_EQ(src.Create(w, h, type), 0);
    ASSERT_EQ(dst.Create(w, h, type), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The source varies by column and the destination by row, so the first 8 columns over
            // 8 rows hold all 64 pairs. Columns 8 to 12 repeat five sources over the next row's
            // colour.
            uint32_t s = kColours[x % h], d = kColours[(y + x / h) % h];
            src.SetPixel(x, y, kitgfx::EncodePixel(type, s >> 16, s >> 8 & 255, s & 255));
            dst.SetPixel(x, y, kitgfx::EncodePixel(type, d >> 16, d >> 8 & 255, d & 255));
        }
    // The blend overwrites dst, so its old pixels are kept here as input for the reference.
    before.Create(w, h, type);
    before.BltOpaque(&dst, 0, 0);
    int rc = kind == kBlend ? dst.BltBlend(&src, dx, 0, param)
           : kind == kBlendKeyed ? dst.BltBlendKeyed(&src, dx, 0, param)
                                 : dst.BltAddFade(&src, dx, 0, param);
    ASSERT_EQ(rc, 0);
    uint32_t key = src.GetColorKeyPixel();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t dv = before.GetPixel(x, y);
            int sx = x - dx;
            // Columns the shifted source doesn't reach must stay as they were: 0 to 3 for dx = 4,
            // and 10 to 12 for dx = -3.
            if (sx < 0 || sx >= w) {
                EXPECT_EQ(dst.GetPixel(x, y), dv);
                continue;
            }
            uint32_t sv = src.GetPixel(sx, y);
            Chan e = test::BlendPixel(type, kBlends[kind], param, sv, dv);
            // The keyed blend and the add leave the destination alone where the source is the key;
            // the plain blend mixes that colour in like any other.
            if (kind != kBlend && sv == key) e = Split(type, dv);
            // Compares the three colour channels rather than raw values, so bits outside them
            // don't matter here.
            Chan got = Split(type, dst.GetPixel(x, y));
            EXPECT_TRUE(got.r == e.r && got.g == e.g && got.b == e.b)
                << "at " << x << "," << y << " src " << std::hex << sv << " dst " << dv << " got " << dst.GetPixel(x, y);
        }
}

}  // namespace

TEST(Blit, BlendBlendKeyedAndAddMatchTheirFormulas) {
    for (int type : {3, 4, 7, 8, 5})
        for (int p : {0, 1, 128, 255, 256, 300, -5})
            for (int dx : {0, -3, 4}) {
                CheckBlend(type, kBlend, p, dx);
                CheckBlend(type, kBlendKeyed, p, dx);
                CheckBlend(type, kAdd, p, dx);
            }
}

TEST(Blit, ScaledBlendAndAddHitTheSameSourcePixels) {
    CFastPlane src;
    Fill(src, 2, 2, 7, {0x102030, 0xFF00FF, 0x405060, 0x708090});
    KitSize size{4, 4};
    CFastPlane dst;
    dst.Create(5, 5, 7);
    // A background of blue 1 tells adding from copying: 0x102030 becomes 0x102031 where it is
    // added.
    dst.SetFillColor(PackRGB(0, 0, 0x01));  // blue 1
    dst.Clear();
    // At 255 the source is added in full. The 4x4 target turns each source pixel into a 2x2 block,
    // so (1, 1) and (2, 2) share one source pixel and (3, 1) falls on the key.
    ASSERT_EQ(dst.BltAddFade(&src, 1, 1, 255, nullptr, &size), 0);
    EXPECT_EQ(dst.GetPixel(0, 0), 0x000001u);
    EXPECT_EQ(dst.GetPixel(1, 1), 0x102031u);
    EXPECT_EQ(dst.GetPixel(2, 2), 0x102031u);
    EXPECT_EQ(dst.GetPixel(3, 1), 0x000001u);  // key pixel skipped
    EXPECT_EQ(dst.GetPixel(4, 4), 0x708091u);
}

TEST(Blit, AlphaSourcesBlendByTheirAlpha) {
    using kitgfx::EncodePixel;
    for (int st : {12, 13, 10, 11})
        for (int dt : {3, 7, 12}) {
            SCOPED_TRACE(::testing::Message() << st << " onto " << dt);
            CFastPlane src;
            ASSERT_EQ(src.Create(4, 1, st), 0);
            src.SetPixel(0, 0, EncodePixel(st, 255, 255, 255, 255));  // opaque white
            src.SetPixel(1, 0, EncodePixel(st, 255, 255, 255, 0));    // transparent
            src.SetPixel(2, 0, EncodePixel(st, 255, 255, 255, 128));  // half
            src.SetPixel(3, 0, EncodePixel(st, 255, 0, 255, 255));    // opaque magenta = key
            CFastPlane dst;
            ASSERT_EQ(dst.Create(4, 1, dt), 0);
            // Over black, a white source's result is simply its alpha, so the blue channel can be
            // read as the blend strength.
            dst.SetFillColor(0);
            dst.Clear();
            ASSERT_EQ(dst.BltKeyed(&src, 0, 0), 0);
            EXPECT_EQ(dst.GetPixelARGB(0, 0) & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(dst.GetPixelARGB(1, 0) & 0xFFFFFF, 0u);
            // Type 3 has five bits for blue, steps of about 8, so the half-transparent result
            // can't be held to an exact 128.
            EXPECT_NEAR(static_cast<int>(dst.GetPixelARGB(2, 0) & 0xFF), 128, 8);
            EXPECT_EQ(dst.GetPixelARGB(3, 0) & 0xFFFFFF, 0u);
            // opaque ignores alpha
            ASSERT_EQ(dst.BltOpaque(&src, 0, 0), 0);
            EXPECT_EQ(dst.GetPixelARGB(1, 0) & 0xFFFFFF, 0xFFFFFFu);
            // blend-keyed multiplies its alpha with the pixel's
            dst.Clear();
            ASSERT_EQ(dst.BltBlendKeyed(&src, 0, 0, 128), 0);
            EXPECT_NEAR(static_cast<int>(dst.GetPixelARGB(0, 0) & 0xFF), 128, 8);
            // Both alphas apply: 128 * 128 / 255 is about 64.
            EXPECT_NEAR(static_cast<int>(dst.GetPixelARGB(2, 0) & 0xFF), 64, 8);
        }
}

TEST(Plane, ConversionKeepsColoursAcrossEveryType) {
    CFastPlane p;
    Fill(p, 4, 1, 7, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    // Each conversion starts from the result of the one before, so a loss at any step would carry
    // through to the last. Only channels of 0 and 255 are used, which the narrower types hold
    // without rounding.
    for (int t : {3, 4, 5, 6, 8, 10, 11, 12, 13, 7}) {
        ASSERT_EQ(p.ConvertTo(t), 0);
        EXPECT_EQ(p.GetSurfaceType(), t);
        EXPECT_EQ(p.GetPixelARGB(0, 0) & 0xFFFFFF, 0xFF0000u) << t;
        EXPECT_EQ(p.GetPixelARGB(1, 0) & 0xFFFFFF, 0x00FF00u) << t;
        EXPECT_EQ(p.GetPixelARGB(2, 0) & 0xFFFFFF, 0x0000FFu) << t;
        EXPECT_EQ(p.GetPixelARGB(3, 0) & 0xFFFFFF, 0xFFFFFFu) << t;
    }
    EXPECT_EQ(p.ConvertTo(9), CFastPlane::kErrBadType);
}

TEST(Blit, MismatchedFormatsConvertAndSelfBlitIsSafe) {
    CFastPlane src;
    Fill(src, 2, 1, 7, {0xFF0000, 0xFF00FF});
    CFastPlane dst;
    dst.Create(2, 1, 3);
    // The source is type 7 and the target type 3, yet the key must still be recognised: magenta
    // leaves the new plane's 0 in place.
    ASSERT_EQ(dst.BltKeyed(&src, 0, 0), 0);
    EXPECT_EQ(dst.GetPixel(0, 0), 0xF800u);
    EXPECT_EQ(dst.GetPixel(1, 0), 0u);
    CFastPlane row;
    Fill(row, 4, 1, 3, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    // Source and target overlap by three pixels. A plain left-to-right copy would read pixels it
    // had just written and spread red to the end, instead of giving red, red, green, blue.
    ASSERT_EQ(row.BltOpaque(&row, 1, 0), 0);
    EXPECT_EQ(row.GetPixel(1, 0), 0xF800u);
    EXPECT_EQ(row.GetPixel(2, 0), 0x07E0u);
    EXPECT_EQ(row.GetPixel(3, 0), 0x001Fu);
    // 8-bit planes take no blits from other types
    CFastPlane grey;
    ASSERT_EQ(grey.Create(2, 2, 2), 0);
    EXPECT_EQ(grey.BltKeyed(&src, 0, 0), CFastPlane::kErrUnsupported);
}

TEST(Blit, MosaicTakesEachBlocksTopLeftPixel) {
    CFastPlane p;
    // Five colours in rows of five make each column a single colour, from red at the left to black
    // at the right.
    Fill(p, 5, 5, 3, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000});
    // Read before the mosaic, which works in place.
    uint32_t a = p.GetPixel(0, 0), b = p.GetPixel(4, 0), c = p.GetPixel(0, 4);
    ASSERT_EQ(p.MosaicBlt(4), 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(p.GetPixel(x, y), a);
    // Five isn't a multiple of 4, so the last column and row form blocks cut off by the plane's
    // edge, and each takes its own top-left pixel: (3, 4) turns from white to the red of (0, 4).
    EXPECT_EQ(p.GetPixel(4, 3), b);
    EXPECT_EQ(p.GetPixel(3, 4), c);
}
