// Preloaded into a program under measurement: writes, to the file named by
// FIRST_FRAME_OUT, how many nanoseconds after START_NS (CLOCK_MONOTONIC, taken
// just before the program was started) its first picture reached the screen:
// the first present that follows a texture upload, so a window merely
// cleared at creation does not count.
//
// With PRESENT_LOG set, it also keeps a log of every present in that file,
// mapped shared so that the measuring side reads it while the program runs
// (and after it was killed): a 64-bit count, then the CLOCK_MONOTONIC
// nanoseconds of present i at slot i % kPresentSlots.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
bool g_uploaded = false;
bool g_reported = false;

constexpr size_t kPresentSlots = 1 << 16;

struct PresentLog {
    volatile long long count;
    volatile long long at[kPresentSlots];
};

PresentLog* OpenPresentLog() {
    const char* path = std::getenv("PRESENT_LOG");
    if (!path) return nullptr;
    int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return nullptr;
    void* p = MAP_FAILED;
    if (ftruncate(fd, sizeof(PresentLog)) == 0)
        p = mmap(nullptr, sizeof(PresentLog), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return p == MAP_FAILED ? nullptr : static_cast<PresentLog*>(p);
}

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
    static PresentLog* log = OpenPresentLog();
    if (log) {
        log->at[static_cast<size_t>(log->count) % kPresentSlots] = NowNs();
        log->count = log->count + 1;
    }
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
