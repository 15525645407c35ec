// Alpha test: the pixel's alpha, rounded to 8 bits as the output rounds it
// (held to 0..255, NaN as 0), against the reference.
#include "platform/d3d/raster/stages.h"

namespace platform::d3d::raster {

// Clears live flags and sets none, so a pixel that an earlier stage rejected stays dead whatever
// its alpha. Dead pixels are compared as well, which changes nothing.
void TestAlpha(const RasterState &state, Span *span) {
    // Just the low byte of the reference counts: 0x180 compares as 0x80.
    const int reference = static_cast<int>(state.alphaRef & 0xFF);
    alignas(32) int32_t rounded[kSpanMax];
    RoundToBytes(span->a, rounded, span->count);
    for (int i = 0; i < span->count; ++i) {
        const int alpha = rounded[i];
        bool pass = true;
        switch (state.alphaFunc) {
        case D3DCMP_NEVER:
            pass = false;
            break;
        case D3DCMP_LESS:
            pass = alpha < reference;
            break;
        case D3DCMP_EQUAL:
            pass = alpha == reference;
            break;
        case D3DCMP_LESSEQUAL:
            pass = alpha <= reference;
            break;
        case D3DCMP_GREATER:
            pass = alpha > reference;
            break;
        case D3DCMP_NOTEQUAL:
            pass = alpha != reference;
            break;
        case D3DCMP_GREATEREQUAL:
            pass = alpha >= reference;
            break;
        // D3DCMP_ALWAYS and unknown functions land here and keep pass true.
        default:
            break;
        }
        // The depth value and colours of a rejected pixel stay in the span; later stages have to
        // look at live.
        if (!pass)
            span->live[i] = 0;
    }
}

} // namespace platform::d3d::raster
