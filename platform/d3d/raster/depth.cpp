// Depth: the interpolated z (0..1) as an integer of the buffer's precision,
// compared with the stored value by the z function.
#include "platform/d3d/raster/stages.h"

#include <algorithm>

namespace platform::d3d::raster {
namespace {

int MaskShift(uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

uint32_t Quantize(float z, uint32_t largest) {
    const double clamped = std::min(1.0, std::max(0.0, static_cast<double>(z == z ? z : 0.0f)));
    return static_cast<uint32_t>(clamped * largest + 0.5);
}

uint32_t ReadWord(const DepthView &depth, int x, int y) {
    const uint8_t *row = depth.bits + static_cast<ptrdiff_t>(y) * depth.pitch;
    if (depth.bytesPerPixel == 2)
        return reinterpret_cast<const uint16_t *>(row)[x];
    return reinterpret_cast<const uint32_t *>(row)[x];
}

void WriteWord(const DepthView &depth, int x, int y, uint32_t word) {
    uint8_t *row = depth.bits + static_cast<ptrdiff_t>(y) * depth.pitch;
    if (depth.bytesPerPixel == 2)
        reinterpret_cast<uint16_t *>(row)[x] = static_cast<uint16_t>(word);
    else
        reinterpret_cast<uint32_t *>(row)[x] = word;
}

bool Compare(DWORD func, uint32_t incoming, uint32_t stored) {
    switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return incoming < stored;
    case D3DCMP_EQUAL: return incoming == stored;
    case D3DCMP_LESSEQUAL: return incoming <= stored;
    case D3DCMP_GREATER: return incoming > stored;
    case D3DCMP_NOTEQUAL: return incoming != stored;
    case D3DCMP_GREATEREQUAL: return incoming >= stored;
    default: return true;
    }
}

} // namespace

uint32_t DepthValue(const DepthView &depth, float z) {
    const int shift = MaskShift(depth.zMask);
    return Quantize(z, depth.zMask >> shift) << shift;
}

void TestDepth(const RasterState &state, const DepthView &depth, Span *span) {
    const int shift = MaskShift(depth.zMask);
    const uint32_t largest = depth.zMask >> shift;
    for (int i = 0; i < span->count; ++i) {
        if (!span->live[i])
            continue;
        const uint32_t stored = (ReadWord(depth, span->x + i, span->y) & depth.zMask) >> shift;
        if (!Compare(state.zFunc, Quantize(span->z[i], largest), stored))
            span->live[i] = 0;
    }
}

void WriteDepth(const DepthView &depth, const Span *span) {
    const int shift = MaskShift(depth.zMask);
    const uint32_t largest = depth.zMask >> shift;
    for (int i = 0; i < span->count; ++i) {
        if (!span->live[i])
            continue;
        const int x = span->x + i;
        const uint32_t word = ReadWord(depth, x, span->y);
        WriteWord(depth, x, span->y, (word & ~depth.zMask) | (Quantize(span->z[i], largest) << shift));
    }
}

} // namespace platform::d3d::raster
