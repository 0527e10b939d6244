// The draw device on a stand-in backend that records what is presented.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Backend.h"
#include "CFastDraw.h"
#include "CFastPlane.h"
#include "PixelFormat.h"
#include "XrgbConvert.h"

namespace {

// Runs CFastDraw on a backend that copies each presented frame into memory, so a test can read
// back what a display would get. Install puts a fresh FakeVideo in place and returns a pointer to
// it, through which a test sets refusals or the wanted frame type before it calls the device.
// Present then fills the fields that the assertions read, partly through FramePixel16. The backend
// and the display type of CFastPlane are shared by the whole process, so the tests that use the
// device begin with Install.
struct FakeVideo : kit::Backend {
    bool video = true;
    bool allowFull = true;
    std::vector<int> refusedBpp;
    bool full = false;
    int presents = 0, lastType = 0, lastW = 0, lastH = 0;
    std::vector<uint8_t> frame;
    int lastPitch = 0;

    const char* Name() const override { return "fake"; }
    bool CreateMainWindow(const std::string&, const std::string&, int, int) override { return true; }
    void DestroyMainWindow() override {}
    bool HasVideo() override { return video; }
    // Refusals apply to full screen only, and a window is always granted, so both the fallback and
    // the way back to a window can be tested. A refused request leaves the current mode as it was.
    bool SetDisplayMode(bool fullscreen, int bpp) override {
        if (fullscreen && !allowFull) return false;
        for (int b : refusedBpp)
            if (fullscreen && b == bpp) return false;
        full = fullscreen;
        return true;
    }
    bool IsFullScreen() const override { return full; }
    int ScreenBpp() const override { return 16; }
    int presentType = 0;
    int PresentType() const override { return presentType; }
    void Present(const void* pixels, int w, int h, int pitch, int type) override {
        ++presents;
        lastType = type; lastW = w; lastH = h; lastPitch = pitch;
        // Copies whole rows, padding included, so a reader has to step by lastPitch and not by the
        // width.
        frame.assign(static_cast<const uint8_t*>(pixels), static_cast<const uint8_t*>(pixels) + pitch * h);
    }
    void PumpEvents() override {}
    bool TakeCloseRequest() override { return false; }
    void PollInput(kit::InputState&) override {}
    uint64_t MicroTicks() override { return 0; }
    void SleepUntilMicro(uint64_t) override {}
    int MessageBox(const std::string&, const std::string&, int) override { return kit::kIdOk; }
    bool StartAudio(kit::AudioSource*) override { return true; }
    void StopAudio() override {}
};

// Ownership moves to kit, so a test must not delete the pointer it gets. The display type is
// static and is put back to 3 here, whatever an earlier test left.
FakeVideo* Install() {
    auto be = std::make_unique<FakeVideo>();
    FakeVideo* raw = be.get();
    kit::SetBackend(std::move(be));
    CFastPlane::SetDisplayType(3);
    return raw;
}

// Paints a white 2 by 2 square at the top left. Draws follows the same flag as OnDraw, so the
// device can learn beforehand that there is nothing to paint.
struct Marker : CDrawLayer {
    bool on = true;
    void OnDraw(CFastPlane* plane) override {
        if (!on) return;
        plane->SetFillColor(PackRGB(255, 255, 255));
        plane->Clear(0, 0, 2, 2);
    }
    bool Draws() const override { return on; }
};

// Swaps the red and blue bytes when turn is set: 0x112233 becomes 0x332211. The top byte is
// dropped only in that case, so callers mask it off first.
uint32_t RedFirst(uint32_t xrgb, bool turn) {
    return turn ? (xrgb & 0xFF) << 16 | (xrgb & 0xFF00) | (xrgb >> 16 & 0xFF) : xrgb;
}

// Valid for 16-bit frames only. The bytes are copied out because the frame is held as a plain byte
// vector.
uint16_t FramePixel16(const FakeVideo* v, int x, int y) {
    uint16_t p;
    std::memcpy(&p, v->frame.data() + y * v->lastPitch + x * 2, 2);
    return p;
}

}  // namespace

TEST(FastDraw, NoVideoMeansNoDevice) {
    FakeVideo* v = Install();
    v->video = false;
    CFastDraw draw;
    EXPECT_NE(draw.SetDisplay(false, 640, 480, 16), 0);
    EXPECT_FALSE(draw.HasDirectDraw());
    // The plane object exists even without a device; it just has no surface. OnDraw then has to
    // report failure and present nothing.
    EXPECT_FALSE(draw.GetDrawPlane()->HasSurface());
    EXPECT_NE(draw.OnDraw(), 0);
    EXPECT_EQ(v->presents, 0);
}

TEST(FastDraw, WindowGivesRgb565DrawingPlane) {
    FakeVideo* v = Install();
    CFastDraw draw;
    ASSERT_EQ(draw.SetDisplay(false, 640, 480, 16), 0);
    EXPECT_TRUE(draw.HasDirectDraw());
    EXPECT_FALSE(draw.IsFullScreen());
    EXPECT_EQ(draw.GetScreenBpp(), 16);
    int w, h;
    draw.GetDrawPlane()->GetSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(draw.GetDrawPlane()->GetSurfaceType(), 3);
    EXPECT_EQ(CFastPlane::DisplayType(), 3);
    (void)v;
}

TEST(FastDraw, FullScreenFallsBackToWindow) {
    FakeVideo* v = Install();
    v->allowFull = false;
    CFastDraw draw;
    // A refused full screen still counts as success, so a caller has to ask IsFullScreen which
    // mode it got.
    ASSERT_EQ(draw.SetDisplay(true, 640, 480, 16), 0);
    EXPECT_FALSE(draw.IsFullScreen());
    EXPECT_TRUE(draw.HasDirectDraw());
}

TEST(FastDraw, LayersLandOnThePresentedCopyOnly) {
    FakeVideo* v = Install();
    CFastDraw draw;
    ASSERT_EQ(draw.SetDisplay(false, 8, 4, 16), 0);
    CFastPlane* plane = draw.GetDrawPlane();
    plane->SetFillColor(PackRGB(255, 0, 0));
    plane->Clear();
    Marker marker;
    draw.AddLayer(&marker);
    ASSERT_EQ(draw.OnDraw(), 0);
    ASSERT_EQ(v->presents, 1);
    EXPECT_EQ(v->lastType, 3);
    EXPECT_EQ(v->lastW, 8);
    EXPECT_EQ(FramePixel16(v, 0, 0), 0xFFFF);  // the layer
    EXPECT_EQ(FramePixel16(v, 5, 3), 0xF800);  // the scene
    EXPECT_EQ(plane->GetPixel(0, 0), 0xF800u);  // drawing plane untouched
    // Passing false leaves the layers out of this one frame while the marker stays registered, so
    // the corner shows the scene's red.
    draw.OnDraw(nullptr, false);
    EXPECT_EQ(FramePixel16(v, 0, 0), 0xF800);
    // A layer that has nothing to draw leaves the frame to go out as drawn,
    // and one that comes back draws on a copy again.
    marker.on = false;
    draw.OnDraw();
    EXPECT_EQ(FramePixel16(v, 0, 0), 0xF800);
    // With no layer drawing, no copy is made: the plane presented is the drawing plane itself.
    EXPECT_EQ(draw.GetPresentPlane(), plane);
    plane->SetFillColor(PackRGB(0, 0, 255));
    plane->Clear();
    marker.on = true;
    draw.OnDraw();
    EXPECT_EQ(FramePixel16(v, 0, 0), 0xFFFF);
    EXPECT_EQ(FramePixel16(v, 5, 3), 0x001F);
    EXPECT_EQ(plane->GetPixel(0, 0), 0x001Fu);
    draw.RemoveLayer(&marker);
    draw.OnDraw();
    EXPECT_EQ(FramePixel16(v, 0, 0), 0x001F);
    // One present for each of the five OnDraw calls above, with or without layers.
    EXPECT_EQ(v->presents, 5);
}

TEST(FastDraw, BrightnessScalesThePresentedFrame) {
    FakeVideo* v = Install();
    CFastDraw draw;
    ASSERT_EQ(draw.SetDisplay(false, 4, 4, 16), 0);
    draw.GetDrawPlane()->SetFillColor(PackRGB(255, 255, 255));
    draw.GetDrawPlane()->Clear();
    draw.SetBrightness(128);
    draw.OnDraw();
    // Each channel is scaled by 128/256 and rounded down: 31 becomes 15 and the six-bit green 63
    // becomes 31.
    EXPECT_EQ(FramePixel16(v, 1, 1), (15 << 11) | (31 << 5) | 15);
    draw.SetBrightness(0);
    draw.OnDraw();
    EXPECT_EQ(FramePixel16(v, 1, 1), 0);
    // 256 is full brightness. White comes back without a redraw because dimming never touched the
    // drawing plane.
    draw.SetBrightness(256);
    draw.OnDraw();
    EXPECT_EQ(FramePixel16(v, 1, 1), 0xFFFF);
    EXPECT_EQ(draw.GetDrawPlane()->GetPixel(1, 1), 0xFFFFu);
}

// A display that holds 32-bit frames, blue or red first, gets the finished
// 16-bit frame, layers and brightness worked out in 16 bits, widened once.
TEST(FastDraw, FrameIsWidenedForADisplayThatWantsIt) {
    for (int want : {7, 8}) {
        SCOPED_TRACE(want);
        FakeVideo* v = Install();
        v->presentType = want;
        CFastDraw draw;
        ASSERT_EQ(draw.SetDisplay(false, 8, 4, 16), 0);
        CFastPlane* plane = draw.GetDrawPlane();
        // Each pixel gets a value of its own, such as 0x1357 at (1,0) and 0x2468 at (0,1), so a
        // misplaced pixel or row shows up.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) plane->SetPixel(x, y, static_cast<uint32_t>(x * 0x1357 + y * 0x2468) & 0xFFFF);
        Marker marker;
        draw.AddLayer(&marker);
        draw.SetBrightness(100);
        ASSERT_EQ(draw.OnDraw(), 0);
        ASSERT_EQ(v->lastType, want);
        ASSERT_EQ(v->lastPitch, 8 * 4);
        CFastPlane* shown = draw.GetPresentPlane();
        // The present plane stays 16-bit although the backend received 32-bit pixels: widening
        // comes after the layers and the brightness.
        EXPECT_EQ(shown->GetSurfaceType(), 3);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                uint32_t got;
                std::memcpy(&got, v->frame.data() + y * v->lastPitch + x * 4, 4);
                EXPECT_EQ(got, RedFirst(shown->GetPixelARGB(x, y) & 0xFFFFFF, want == 8)) << x << "," << y;
            }
        // At brightness 100, 31 * 100 / 256 gives 12 and 63 * 100 / 256 gives 24.
        EXPECT_EQ(shown->GetPixel(0, 0), (12u << 11) | (24u << 5) | 12u);  // the layer's white, dimmed in 16 bits
        // The marker is destroyed before draw, being declared later, so it is taken off while both
        // still exist.
        draw.RemoveLayer(&marker);
    }
}

// Frames widened for the display and captured by the harness: every 16-bit
// value, and a row of each other type, as the planes themselves decode them.
// Rows of 256 and of 255 pixels, so the vector loops and the pixels after
// them are both seen, in both byte orders.
TEST(XrgbConvert, EveryTypeMatchesThePlanesOwnDecoding) {
    for (bool redFirst : {false, true}) {
        SCOPED_TRACE(redFirst ? "red first" : "blue first");
        const auto convert = redFirst ? kitgfx::ConvertToXbgr : kitgfx::ConvertToXrgb;
        for (int type : {3, 4})
            for (int w : {256, 255}) {
                std::vector<uint16_t> all(65536);
                for (uint32_t i = 0; i < 65536; ++i) all[i] = static_cast<uint16_t>(i);
                std::vector<uint32_t> out(65536);
                // The source pitch is in bytes (256 pixels of 2 bytes), the output pitch in
                // pixels. Each value therefore lands at its own index, for either width.
                convert(type, reinterpret_cast<const uint8_t*>(all.data()), 512, w, 256, out.data(), 256);
                for (uint32_t i = 0; i < 65536; ++i) {
                    // At width 255 the last pixel of each row is not converted, so values such as
                    // 255 and 511 have nothing to compare.
                    if (static_cast<int>(i % 256) >= w) continue;
                    ASSERT_EQ(out[i], RedFirst(kitgfx::DecodePixel(type, i) & 0xFFFFFF, redFirst))
                        << "type " << type << " value " << i;
                }
            }
        for (int type : {5, 6, 7, 8, 10, 11, 12, 13}) {
            CFastPlane p;
            ASSERT_EQ(p.Create(7, 2, type), 0);
            // Only row 1 is filled, and the conversion starts one pitch into the plane. The
            // expected colour is read back from the plane, so precision lost in encoding does not
            // matter.
            for (int x = 0; x < 7; ++x) p.SetPixel(x, 1, kitgfx::EncodePixel(type, x * 37, 255 - x * 20, x * 11 + 3, 90));
            std::vector<uint32_t> out(7);
            convert(type, p.Pixels() + p.Pitch(), static_cast<size_t>(p.Pitch()), 7, 1, out.data(), 7);
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(out[x], RedFirst(p.GetPixelARGB(x, 1) & 0xFFFFFF, redFirst)) << "type " << type << " x " << x;
        }
    }
}

TEST(FastDraw, DisplayChangeKeepsFirstSuccessAndConvertsPlanes) {
    FakeVideo* v = Install();
    // With 16 and 24 bits refused, 32 is the first full-screen depth that can succeed.
    v->refusedBpp = {16, 24};
    CFastDraw draw;
    ASSERT_EQ(draw.SetDisplay(false, 16, 16, 16), 0);
    CFastPlane picture;
    ASSERT_EQ(picture.Create(2, 2), 0);
    picture.SetFillColor(PackRGB(255, 0, 0));
    picture.Clear();
    CFastPlane alpha;
    // Created with an explicit type, unlike picture, so it must keep that type when the display
    // changes.
    ASSERT_EQ(alpha.Create(2, 2, 12), 0);

    draw.BeginChangeDisplay();
    EXPECT_FALSE(draw.TestDisplayMode(640, 480, true, 16));
    EXPECT_FALSE(draw.TestDisplayMode(640, 480, true, 24));
    EXPECT_TRUE(draw.TestDisplayMode(640, 480, true, 32));
    EXPECT_FALSE(draw.TestDisplayMode(640, 480, false, 0));  // ignored after a success
    draw.EndChangeDisplay();

    EXPECT_TRUE(draw.IsFullScreen());
    // The backend itself reports 16, so this depth comes from the mode that was accepted.
    EXPECT_EQ(draw.GetScreenBpp(), 32);
    EXPECT_EQ(CFastPlane::DisplayType(), 7);
    EXPECT_EQ(draw.GetDrawPlane()->GetSurfaceType(), 7);
    EXPECT_EQ(picture.GetSurfaceType(), 7);
    // Converting 0xF800 to 32 bits widens the full five-bit red to 255.
    EXPECT_EQ(picture.GetPixel(1, 1), 0xFF0000u);
    EXPECT_EQ(alpha.GetSurfaceType(), 12);
    draw.OnDraw();
    EXPECT_EQ(v->lastType, 7);

    // A new round forgets the earlier success, so a window can be accepted now.
    draw.BeginChangeDisplay();
    EXPECT_TRUE(draw.TestDisplayMode(640, 480, false, 0));
    draw.EndChangeDisplay();
    EXPECT_FALSE(draw.IsFullScreen());
    EXPECT_EQ(picture.GetSurfaceType(), 3);
    // Pure red survives the way back to 16 bits unchanged.
    EXPECT_EQ(picture.GetPixel(0, 0), 0xF800u);
    CFastPlane::SetDisplayType(3);
}
