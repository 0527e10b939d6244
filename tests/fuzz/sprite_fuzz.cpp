// The sprite definition reader on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CSpriteChara.h"

// Parses the bytes as a sprite definition and traps when the result breaks the parser's promises:
// after a success, each frame names a declared image and has a non-empty rectangle, and the caps
// hold.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    SpriteDefinition def;
    // Starts below 1, so a failure that reports no line is caught.
    int line = -1;
    int rc = CSpriteChara::ParseDefinition(text, def, &line);
    if (rc == 0) {
        size_t frames = 0;
        for (const auto& s : def.sprites) {
            for (const auto& f : s) {
                if (f.image < 0 || f.image > 15 || !def.images[f.image].declared) __builtin_trap();
                if (f.rect.right <= f.rect.left || f.rect.bottom <= f.rect.top) __builtin_trap();
            }
            frames += s.size();
        }
        if (frames > static_cast<size_t>(CSpriteChara::kMaxFrames) || def.sprites.size() > CSpriteChara::kMaxSprites)
            __builtin_trap();
    } else if (!def.sprites.empty() || line < 1) {
        __builtin_trap();
    }
    return 0;
}
