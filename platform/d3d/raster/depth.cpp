// Depth: the interpolated z (0..1) as an integer of the buffer's precision,
// compared with the stored value by the z function.
#include "platform/d3d/raster/lanes.h"
#include "platform/d3d/raster/stages.h"

#include <algorithm>
#include <type_traits>

namespace platform::d3d::raster {
namespace {

// Works in double because a 32-bit largest does not fit a float's precision. NaN becomes 0, and
// adding 0.5 before truncating rounds to nearest: 0.5 with largest 65535 gives 32768.
uint32_t Quantize(float z, uint32_t largest) {
    const double clamped = std::min(1.0, std::max(0.0, static_cast<double>(z == z ? z : 0.0f)));
    return static_cast<uint32_t>(clamped * largest + 0.5);
}

// The span's z values in the buffer's precision: single precision is exact
// enough up to 24 bits.
void QuantizeSpan(Span *span, uint32_t largest) {
    // Deeper buffers go one by one through double, since a float has 24 significant bits and the
    // conversion below yields signed integers.
    if (largest > 0xFFFFFF) {
        for (int i = 0; i < span->count; ++i)
            span->depth[i] = Quantize(span->z[i], largest);
        return;
    }
    const __m128 scale = _mm_set1_ps(static_cast<float>(largest)), half = _mm_set1_ps(0.5f);
    const __m128 low = _mm_setzero_ps(), high = _mm_set1_ps(1.0f);
    for (int i = 0; i < LaneCount(span->count); i += 4) {
        // NaN reads as 0; through int32, exact below 2^24.
        const __m128 clamped = ClampLanes(_mm_load_ps(span->z + i), low, high);
        _mm_store_si128(reinterpret_cast<__m128i *>(span->depth + i),
                        _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, scale), half)));
    }
}

// Func is a template argument, so the switch inside the loop is settled at compile time and costs
// nothing per pixel. Returns whether any pixel of the span is still live.
template <typename Word, DWORD Func> bool Compare(const DepthView &depth, int shift, Span *span) {
    const Word *row =
        reinterpret_cast<const Word *>(depth.bits + static_cast<ptrdiff_t>(span->y) * depth.pitch) +
        span->x;
    // 16-bit words compare as int32 (both sides fit), which vectorises.
    using Value = std::conditional_t<sizeof(Word) == 2, int32_t, uint32_t>;
    const uint32_t mask = depth.zMask;
    uint8_t any = 0;
    for (int i = 0; i < span->count; ++i) {
        // Masking removes stencil bits and shifting lines the value up with span->depth:
        // 0xABCDEF12 with zMask 0xFFFFFF00 reads as 0xABCDEF.
        const auto stored = static_cast<Value>((static_cast<uint32_t>(row[i]) & mask) >> shift);
        const auto incoming = static_cast<Value>(span->depth[i]);
        bool pass = true;
        switch (Func) {
        case D3DCMP_NEVER:
            pass = false;
            break;
        case D3DCMP_LESS:
            pass = incoming < stored;
            break;
        case D3DCMP_EQUAL:
            pass = incoming == stored;
            break;
        case D3DCMP_LESSEQUAL:
            pass = incoming <= stored;
            break;
        case D3DCMP_GREATER:
            pass = incoming > stored;
            break;
        case D3DCMP_NOTEQUAL:
            pass = incoming != stored;
            break;
        case D3DCMP_GREATEREQUAL:
            pass = incoming >= stored;
            break;
        default:
            break;
        }
        // Combined with the old flag, so a pixel that was already dead cannot come back by passing
        // here.
        span->live[i] &= static_cast<uint8_t>(pass);
        any |= span->live[i];
    }
    return any != 0;
}

// Turns the run-time function into a template argument once per span.
template <typename Word>
bool CompareWith(DWORD func, const DepthView &depth, int shift, Span *span) {
    switch (func) {
    case D3DCMP_NEVER:
        return Compare<Word, D3DCMP_NEVER>(depth, shift, span);
    case D3DCMP_LESS:
        return Compare<Word, D3DCMP_LESS>(depth, shift, span);
    case D3DCMP_EQUAL:
        return Compare<Word, D3DCMP_EQUAL>(depth, shift, span);
    case D3DCMP_LESSEQUAL:
        return Compare<Word, D3DCMP_LESSEQUAL>(depth, shift, span);
    case D3DCMP_GREATER:
        return Compare<Word, D3DCMP_GREATER>(depth, shift, span);
    case D3DCMP_NOTEQUAL:
        return Compare<Word, D3DCMP_NOTEQUAL>(depth, shift, span);
    case D3DCMP_GREATEREQUAL:
        return Compare<Word, D3DCMP_GREATEREQUAL>(depth, shift, span);
    // ALWAYS and unknown functions still run the loop, because the caller needs to know whether
    // any pixel is live.
    default:
        return Compare<Word, D3DCMP_ALWAYS>(depth, shift, span);
    }
}

template <typename Word> void Store(const DepthView &depth, int shift, const Span *span) {
    Word *row =
        reinterpret_cast<Word *>(depth.bits + static_cast<ptrdiff_t>(span->y) * depth.pitch) +
        span->x;
    // The bits outside zMask, such as stencil, are carried over from the stored word.
    const uint32_t keep = ~depth.zMask;
    for (int i = 0; i < span->count; ++i) {
        const auto stored =
            static_cast<Word>((static_cast<uint32_t>(row[i]) & keep) | (span->depth[i] << shift));
        // Dead pixels get their own word written back, which keeps the loop free of branches.
        row[i] = span->live[i] ? stored : row[i];
    }
}

} // namespace

// Counts the zero bits below the mask's lowest set bit: 0xFFFFFF00 gives 8. An empty mask gives 0;
// without the first test the loop would never end.
int MaskShift(uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Returns the depth already shifted to its place in the word, ready to be combined with other
// bits: z 1 with zMask 0xFFFFFF00 gives 0xFFFFFF00.
uint32_t DepthValue(const DepthView &depth, float z) {
    const int shift = MaskShift(depth.zMask);
    return Quantize(z, depth.zMask >> shift) << shift;
}

// Leaves the quantized values in span->depth, which WriteDepth stores, so it has to run before
// WriteDepth even where the z function passes everything.
bool TestDepth(const RasterState &state, const DepthView &depth, Span *span) {
    const int shift = MaskShift(depth.zMask);
    QuantizeSpan(span, depth.zMask >> shift);
    if (depth.bytesPerPixel == 2)
        return CompareWith<uint16_t>(state.zFunc, depth, shift, span);
    return CompareWith<uint32_t>(state.zFunc, depth, shift, span);
}

// Looks at the live flags as they are now, so a pixel rejected after the depth test, for instance
// by TestAlpha, leaves the buffer's depth unchanged.
void WriteDepth(const DepthView &depth, const Span *span) {
    const int shift = MaskShift(depth.zMask);
    if (depth.bytesPerPixel == 2)
        Store<uint16_t>(depth, shift, span);
    else
        Store<uint32_t>(depth, shift, span);
}

} // namespace platform::d3d::raster
