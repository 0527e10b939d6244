// The BMP reader on arbitrary bytes: an error code or a picture, never a read
// outside the buffer. The same bytes read from a file, in pieces of rows as
// the game's pictures are, give the same answer and the same picture. A
// picture read is then blitted, scaled and converted.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CFastPlane.h"

namespace {
const std::string& FilePath() {
    static const std::string path = [] {
        char name[] = "/tmp/bmp_fuzz_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        std::atexit([] { std::remove(FilePath().c_str()); });
        return std::string(name);
    }();
    return path;
}

void SameFromFile(const uint8_t* data, size_t size, int flag, int rc, const CFastPlane& p) {
    FILE* f = std::fopen(FilePath().c_str(), "wb");
    if (!f) return;
    const bool written = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !written) return;
    CFastPlane q;
    if (q.Load(FilePath(), flag) != rc) __builtin_trap();
    if (rc != 0) {
        if (q.HasSurface()) __builtin_trap();
        return;
    }
    int w, h, qw, qh;
    p.GetSize(w, h);
    q.GetSize(qw, qh);
    if (qw != w || qh != h || q.GetSurfaceType() != p.GetSurfaceType() || q.Pitch() != p.Pitch()) __builtin_trap();
    if (std::memcmp(q.Pixels(), p.Pixels(), static_cast<size_t>(p.Pitch()) * h) != 0) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int types[] = {3, 7};
    CFastPlane::SetDisplayType(types[size & 1]);
    CFastPlane p;
    const int flag = size & 2 ? CFastPlane::kLoadIgnoreAlpha : 0;
    const int rc = p.LoadFromMemory(data, size, flag);
    SameFromFile(data, size, flag, rc, p);
    if (rc != 0) {
        if (p.HasSurface()) __builtin_trap();
        return 0;
    }
    int w, h;
    p.GetSize(w, h);
    if (w <= 0 || h <= 0 || w > CFastPlane::kMaxSide || h > CFastPlane::kMaxSide) __builtin_trap();
    CFastPlane dst;
    dst.Create(24, 24);
    dst.BltKeyed(&p, -3, -5);
    KitSize half{w / 2 + 1, h / 3 + 1};
    dst.BltBlendKeyed(&p, 10, 10, 100, nullptr, &half);
    dst.BltAddFade(&p, 20, -2, 200);
    if (w * h <= 4096) p.ConvertTo(p.GetSurfaceType() == 3 ? 12 : 3);
    return 0;
}
