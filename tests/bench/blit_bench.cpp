// Our blitters against SDL's software blitter on the same RGB565 (and 32-bit)
// pictures, and memcpy of the same bytes as the limit. A sprite is blitted
// onto a 640x480 plane; about a third of its pixels are the colour key.
//
// PresentWiden: the finished frame widened to 32 bits, ours against SDL's
// conversion.
//
// RealSprite: the game's own sprites (boss 5's body, the craft, a bullet) cut
// from their sheets, against SDL holding the same frame the way an SDL game
// holds a sprite: a surface of its own with the key and RLE acceleration.
// Both must leave the same pixels; a mismatch fails the case. RunsFloor is
// what the C library's copy costs for exactly SDL's bytes: one memcpy a run,
// nothing else in the loop, and the same bytes in one piece.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <random>
#include <vector>

#include "CFastPlane.h"
#include "PixelFormat.h"
#include "../support/RealSprites.h"
#include "XrgbConvert.h"

namespace {

struct Scene {
    CFastPlane dst, src;
    SDL_Surface* sdst = nullptr;
    SDL_Surface* ssrc = nullptr;
    int w, h;
    Scene(int type, int w_, int h_) : w(w_), h(h_) {
        dst.Create(640, 480, type);
        src.Create(w, h, type);
        std::mt19937 rng(42);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool key = (rng() % 3) == 0;
                uint32_t c = rng();
                src.SetPixel(x, y, key ? src.GetColorKeyPixel()
                                       : kitgfx::EncodePixel(type, c & 255, c >> 8 & 255, c >> 16 & 255));
            }
        dst.SetFillColor(0x404040);
        dst.Clear();
        sdst = SdlSurface(type, 640, 480);
        ssrc = SdlSurface(type, w, h);
        Copy(dst, sdst);
        Copy(src, ssrc);
    }
    ~Scene() {
        SDL_FreeSurface(sdst);
        SDL_FreeSurface(ssrc);
    }
    static SDL_Surface* SdlSurface(int type, int w, int h) {
        return SDL_CreateRGBSurfaceWithFormat(0, w, h, type == 3 ? 16 : 32,
                                              type == 3 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
    }
    static void Copy(CFastPlane& p, SDL_Surface* s) {
        int w, h;
        p.GetSize(w, h);
        int bpp = kitgfx::BytesPerPixel(p.GetSurfaceType());
        SDL_LockSurface(s);
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, p.Pixels() + y * p.Pitch(), static_cast<size_t>(w) * bpp);
        SDL_UnlockSurface(s);
    }
    int X() const { return w >= 640 ? 0 : 100; }
    int Y() const { return h >= 480 ? 0 : 100; }
};

enum Kind { kOpaque, kKeyed, kBlend, kAdd };

void SetArgs(benchmark::internal::Benchmark* b) {
    for (int type : {3, 7})
        for (int size : {64, 256, 640}) b->Args({type, size});
}

void Ours(benchmark::State& st, Kind kind) {
    int type = static_cast<int>(st.range(0)), size = static_cast<int>(st.range(1));
    Scene s(type, size, size == 640 ? 480 : size);
    for (auto _ : st) {
        switch (kind) {
            case kOpaque: s.dst.BltOpaque(&s.src, s.X(), s.Y()); break;
            case kKeyed: s.dst.BltKeyed(&s.src, s.X(), s.Y()); break;
            case kBlend: s.dst.BltBlendKeyed(&s.src, s.X(), s.Y(), 128); break;
            case kAdd: s.dst.BltAddFade(&s.src, s.X(), s.Y(), 255); break;
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * s.w * s.h);
}

void Sdl(benchmark::State& st, Kind kind) {
    int type = static_cast<int>(st.range(0)), size = static_cast<int>(st.range(1));
    Scene s(type, size, size == 640 ? 480 : size);
    Uint32 key = s.src.GetColorKeyPixel();
    switch (kind) {
        case kOpaque: SDL_SetSurfaceBlendMode(s.ssrc, SDL_BLENDMODE_NONE); break;
        case kKeyed:
            SDL_SetColorKey(s.ssrc, SDL_TRUE, key);
            SDL_SetSurfaceBlendMode(s.ssrc, SDL_BLENDMODE_NONE);
            break;
        case kBlend:
            SDL_SetColorKey(s.ssrc, SDL_TRUE, key);
            SDL_SetSurfaceBlendMode(s.ssrc, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(s.ssrc, 128);
            break;
        case kAdd:
            SDL_SetColorKey(s.ssrc, SDL_TRUE, key);
            SDL_SetSurfaceBlendMode(s.ssrc, SDL_BLENDMODE_ADD);
            break;
    }
    for (auto _ : st) {
        SDL_Rect d{s.X(), s.Y(), s.w, s.h};
        SDL_BlitSurface(s.ssrc, nullptr, s.sdst, &d);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * s.w * s.h);
}

void Memcpy(benchmark::State& st) {
    int type = static_cast<int>(st.range(0)), size = static_cast<int>(st.range(1));
    Scene s(type, size, size == 640 ? 480 : size);
    int bpp = kitgfx::BytesPerPixel(type);
    void* dp;
    int pitch;
    s.dst.Lock(&dp, &pitch);
    for (auto _ : st) {
        for (int y = 0; y < s.h; ++y)
            std::memcpy(static_cast<uint8_t*>(dp) + (s.Y() + y) * pitch + s.X() * bpp, s.src.Pixels() + y * s.src.Pitch(),
                        static_cast<size_t>(s.w) * bpp);
        benchmark::ClobberMemory();
    }
    s.dst.Unlock();
    st.SetItemsProcessed(st.iterations() * s.w * s.h);
}

// A text plane or a picture with real alpha (type 12) drawn keyed onto the
// back plane: blended per pixel by its alpha.
void OursAlpha(benchmark::State& st) {
    int type = static_cast<int>(st.range(0)), size = static_cast<int>(st.range(1));
    int h = size == 640 ? 480 : size;
    CFastPlane dst, src;
    dst.Create(640, 480, type);
    src.Create(size, h, 12);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < size; ++x) src.SetPixel(x, y, rng());
    for (auto _ : st) {
        dst.BltKeyed(&src, size >= 640 ? 0 : 100, size >= 640 ? 0 : 100);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * size * h);
}

// Many small sprites: the per-call cost.
void OursKeyed16(benchmark::State& st) {
    Scene s(static_cast<int>(st.range(0)), 16, 16);
    for (auto _ : st) {
        for (int i = 0; i < 700; ++i) s.dst.BltKeyed(&s.src, (i * 37) % 660 - 10, (i * 53) % 500 - 10);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 700);
}

using test::kRealSprites;
using test::RealSprite;

// Sheets stay loaded across cases, in the type asked for.
CFastPlane* Sheet(const char* file, int type) {
    static std::map<std::string, std::unique_ptr<CFastPlane>> sheets;
    std::string k = std::string(file) + "#" + std::to_string(type);
    auto& p = sheets[k];
    if (!p) {
        p = std::make_unique<CFastPlane>();
        if (p->Load(std::string(TOLV_DATA_DIR) + "/../" + file) != 0) return nullptr;
        p->ConvertTo(type);
    }
    return p.get();
}

struct RealScene {
    CFastPlane dst;
    CFastPlane* sheet = nullptr;
    KitRect rect{};
    int w = 0, h = 0, x = 0, y = 0;
    SDL_Surface* sdst = nullptr;
    SDL_Surface* ssrc = nullptr;
    RealScene(int type, int which) {
        const RealSprite& rs = kRealSprites[which];
        sheet = Sheet(rs.sheet, type);
        rect = rs.rect;
        w = rect.right - rect.left;
        h = rect.bottom - rect.top;
        x = w >= 320 ? 132 : 200;
        y = h >= 480 ? 0 : 150;
        dst.Create(640, 480, type);
        dst.SetFillColor(0x304050);
        dst.Clear();
        sdst = Scene::SdlSurface(type, 640, 480);
        ssrc = Scene::SdlSurface(type, w, h);
        if (!sheet) return;
        Scene::Copy(dst, sdst);
        int bpp = kitgfx::BytesPerPixel(type);
        for (int j = 0; j < h; ++j)
            std::memcpy(static_cast<uint8_t*>(ssrc->pixels) + j * ssrc->pitch,
                        sheet->Pixels() + (rect.top + j) * sheet->Pitch() + rect.left * bpp, static_cast<size_t>(w) * bpp);
        SDL_SetColorKey(ssrc, SDL_TRUE, sheet->GetColorKeyPixel());
        SDL_SetSurfaceBlendMode(ssrc, SDL_BLENDMODE_NONE);
        SDL_SetSurfaceRLE(ssrc, 1);
    }
    ~RealScene() {
        SDL_FreeSurface(sdst);
        SDL_FreeSurface(ssrc);
    }
    void SdlBlit() {
        SDL_Rect d{x, y, w, h};
        SDL_BlitSurface(ssrc, nullptr, sdst, &d);
    }
    // One blit on each side (twice on ours: the second uses what the first
    // one kept) and the two pictures compared.
    bool Same() {
        dst.BltKeyed(sheet, x, y, &rect);
        dst.BltKeyed(sheet, x, y, &rect);
        SdlBlit();
        int bpp = kitgfx::BytesPerPixel(dst.GetSurfaceType());
        SDL_LockSurface(sdst);
        bool same = true;
        for (int j = 0; j < 480 && same; ++j)
            same = std::memcmp(static_cast<uint8_t*>(sdst->pixels) + j * sdst->pitch, dst.Pixels() + j * dst.Pitch(),
                               static_cast<size_t>(640) * bpp) == 0;
        SDL_UnlockSurface(sdst);
        return same;
    }
};

void RealArgs(benchmark::internal::Benchmark* b) {
    for (int type : {3, 7})
        for (int which : {0, 1, 2}) b->Args({type, which});
}

const char* RealName(int which) { return which == 0 ? "boss5_body" : which == 1 ? "craft" : "bullet"; }

// One case on a real sprite: the scene made, checked when `check`, set up,
// then `blit` timed.
template <class Setup, class Blit>
void RunReal(benchmark::State& st, bool check, Setup setup, Blit blit) {
    RealScene s(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    if (!s.sheet) return st.SkipWithError("the game's data is not built");
    if (check && !s.Same()) return st.SkipWithError("our output differs from SDL's");
    st.SetLabel(RealName(static_cast<int>(st.range(1))));
    setup(s);
    // Whatever a side keeps for the picture (SDL's encoding after a change of
    // mode, our runs) is made before the clock starts.
    blit(s);
    blit(s);
    for (auto _ : st) {
        blit(s);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * s.w * s.h);
}

void OursRealSprite(benchmark::State& st) {
    RunReal(st, true, [](RealScene&) {}, [](RealScene& s) { s.dst.BltKeyed(s.sheet, s.x, s.y, &s.rect); });
}

void SdlRleRealSprite(benchmark::State& st) {
    RunReal(st, true, [](RealScene&) {}, [](RealScene& s) { s.SdlBlit(); });
}

// A keyed copy done run by run through the C library: memcpy of exactly the
// bytes SDL writes, from the frame's opaque pixels packed one after another
// (as SDL keeps them) into their places, with nothing else in the loop.
// `Packed` instead copies the same bytes in one piece: the bytes alone,
// unscattered.
void RunsFloorRealSprite(benchmark::State& st) {
    struct Run { uint32_t dst, src, bytes; };
    std::vector<Run> runs;
    std::vector<uint8_t> packed;
    std::vector<uint8_t> flat;
    RunReal(
        st, false,
        [&](RealScene& s) {
            const int bpp = kitgfx::BytesPerPixel(s.dst.GetSurfaceType());
            const uint32_t key = s.sheet->GetColorKeyPixel();
            for (int j = 0; j < s.h; ++j)
                for (int i = 0; i < s.w;) {
                    auto px = [&](int c) { return s.sheet->GetPixel(s.rect.left + c, s.rect.top + j); };
                    if (px(i) == key) { ++i; continue; }
                    int e = i;
                    while (e < s.w && px(e) != key) ++e;
                    runs.push_back({static_cast<uint32_t>((s.y + j) * s.dst.Pitch() + (s.x + i) * bpp),
                                    static_cast<uint32_t>(packed.size()), static_cast<uint32_t>((e - i) * bpp)});
                    const uint8_t* from = s.sheet->Pixels() + (s.rect.top + j) * s.sheet->Pitch() + (s.rect.left + i) * bpp;
                    packed.insert(packed.end(), from, from + (e - i) * bpp);
                    i = e;
                }
            flat.resize(packed.size());
        },
        [&](RealScene& s) {
            uint8_t* d = const_cast<uint8_t*>(s.dst.Pixels());
            if (st.range(2)) {
                std::memcpy(flat.data(), packed.data(), packed.size());
                return;
            }
            for (const Run& r : runs) std::memcpy(d + r.dst, packed.data() + r.src, r.bytes);
        });
    st.SetLabel(std::string(RealName(static_cast<int>(st.range(1)))) + (st.range(2) ? " packed bytes" : " runs"));
}

void FloorArgs(benchmark::internal::Benchmark* b) {
    for (int type : {3, 7})
        for (int which : {0, 1, 2})
            for (int flat : {0, 1}) b->Args({type, which, flat});
}

// The same frames blended at half strength: ours against SDL's key + alpha
// modulation on the RLE surface.
void OursRealSpriteBlend(benchmark::State& st) {
    RunReal(st, false, [](RealScene&) {}, [](RealScene& s) { s.dst.BltBlendKeyed(s.sheet, s.x, s.y, 128, &s.rect); });
}

void SdlRleRealSpriteBlend(benchmark::State& st) {
    RunReal(
        st, false,
        [](RealScene& s) {
            SDL_SetSurfaceBlendMode(s.ssrc, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(s.ssrc, 128);
        },
        [](RealScene& s) { s.SdlBlit(); });
}

// The finished 640 x 480 frame widened to the renderer's 32-bit format: ours,
// and SDL converting it as its upload of a 16-bit texture does.
void PresentWiden(benchmark::State& st) {
    Scene s(3, 640, 480);
    std::vector<uint32_t> out(640 * 480);
    for (auto _ : st) {
        if (st.range(0) == 0)
            kitgfx::ConvertToXrgb(3, s.src.Pixels(), static_cast<size_t>(s.src.Pitch()), 640, 480, out.data(), 640);
        else
            SDL_ConvertPixels(640, 480, SDL_PIXELFORMAT_RGB565, s.src.Pixels(), s.src.Pitch(), SDL_PIXELFORMAT_XRGB8888,
                              out.data(), 640 * 4);
        benchmark::ClobberMemory();
    }
    st.SetLabel(st.range(0) == 0 ? "ours" : "SDL_ConvertPixels");
    st.SetItemsProcessed(st.iterations() * 640 * 480);
}

}  // namespace

BENCHMARK(PresentWiden)->Arg(0)->Arg(1);
BENCHMARK(OursRealSprite)->Apply(RealArgs);
BENCHMARK(SdlRleRealSprite)->Apply(RealArgs);
BENCHMARK(RunsFloorRealSprite)->Apply(FloorArgs);
BENCHMARK(OursRealSpriteBlend)->Apply(RealArgs);
BENCHMARK(SdlRleRealSpriteBlend)->Apply(RealArgs);
BENCHMARK(OursAlpha)->Apply(SetArgs);
BENCHMARK(OursKeyed16)->Arg(3)->Arg(7);
BENCHMARK(Memcpy)->Apply(SetArgs);
BENCHMARK_CAPTURE(Ours, Opaque, kOpaque)->Apply(SetArgs);
BENCHMARK_CAPTURE(Sdl, Opaque, kOpaque)->Apply(SetArgs);
BENCHMARK_CAPTURE(Ours, Keyed, kKeyed)->Apply(SetArgs);
BENCHMARK_CAPTURE(Sdl, Keyed, kKeyed)->Apply(SetArgs);
BENCHMARK_CAPTURE(Ours, BlendKeyed128, kBlend)->Apply(SetArgs);
BENCHMARK_CAPTURE(Sdl, BlendKeyed128, kBlend)->Apply(SetArgs);
BENCHMARK_CAPTURE(Ours, AddFade255, kAdd)->Apply(SetArgs);
BENCHMARK_CAPTURE(Sdl, AddFade255, kAdd)->Apply(SetArgs);
