// Frames as 32-bit words for the display: 0x00RRGGBB (bytes B, G, R, 0), the
// one the headless backend keeps its captured frames in, or 0x00BBGGRR
// (bytes R, G, B, 0), which a renderer that stores textures in that order
// takes without turning every pixel round itself.
#pragma once
#include <cstddef>
#include <cstdint>

namespace kitgfx {

// Converts w x h pixels of a plane of the given type (rows srcPitch bytes
// apart) into dst (rows dstPitch words apart). The 16-bit types go through
// tables built once; the others are byte moves. Types without colour (8-bit)
// come out as grey.
void ConvertToXrgb(int surfaceType, const uint8_t* src, size_t srcPitch, int w, int h, uint32_t* dst,
                   size_t dstPitch);
// The same, with red in the low byte.
void ConvertToXbgr(int surfaceType, const uint8_t* src, size_t srcPitch, int w, int h, uint32_t* dst,
                   size_t dstPitch);

}  // namespace kitgfx
