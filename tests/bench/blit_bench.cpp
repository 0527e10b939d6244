// Our blitters against SDL's software blitter on the same RGB565 (and 32-bit)
// pictures, and memcpy of the same bytes as the limit. A sprite is blitted
// onto a 640x480 plane; about a third of its pixels are the colour key.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "CFastPlane.h"
#include "PixelFormat.h"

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
        Uint32 fmt = type == 3 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
        int bits = type == 3 ? 16 : 32;
        sdst = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, bits, fmt);
        ssrc = SDL_CreateRGBSurfaceWithFormat(0, w, h, bits, fmt);
        Copy(dst, sdst);
        Copy(src, ssrc);
    }
    ~Scene() {
        SDL_FreeSurface(sdst);
        SDL_FreeSurface(ssrc);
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

}  // namespace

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
