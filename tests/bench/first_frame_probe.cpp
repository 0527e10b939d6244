// Preloaded into a program under measurement: writes, to the file named by
// FIRST_FRAME_OUT, how many nanoseconds after START_NS (CLOCK_MONOTONIC, taken
// just before the program was started) its first picture reached the screen:
// the first present that follows a texture upload, so a window merely
// cleared at creation does not count.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
bool g_uploaded = false;
bool g_reported = false;

long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    static auto next = Next<int (*)(SDL_Texture*, const SDL_Rect*, const void*, int)>("SDL_UpdateTexture");
    g_uploaded = true;
    return next(texture, rect, pixels, pitch);
}

extern "C" int SDL_LockTexture(SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch) {
    static auto next = Next<int (*)(SDL_Texture*, const SDL_Rect*, void**, int*)>("SDL_LockTexture");
    g_uploaded = true;
    return next(texture, rect, pixels, pitch);
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    static auto next = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
    next(renderer);
    if (!g_uploaded || g_reported) return;
    g_reported = true;
    const char* start = std::getenv("START_NS");
    const char* out = std::getenv("FIRST_FRAME_OUT");
    if (!start || !out) return;
    if (FILE* f = std::fopen(out, "w")) {
        std::fprintf(f, "%lld\n", NowNs() - std::atoll(start));
        std::fclose(f);
    }
}
