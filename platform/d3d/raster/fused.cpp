// Fused span shaders: the states drawn most (untextured or one texture
// modulating the diffuse colour, specular or not, depth or not, no blending,
// overlay or additive blending, into X8R8G8B8) run every stage of a span four
// pixels at a time in registers instead of through the span's arrays. Each
// step is the general stage's arithmetic, operation for operation, so the
// pixels are the same; states outside this set take the general path.
#include "platform/d3d/raster/stages.h"
#include "platform/d3d/raster/texels.h"

#include <cstring>
#include <initializer_list>

namespace platform::d3d::raster {
namespace {

enum class Texturing { None, Point, Bilinear };
enum class DepthUse { None, Test, TestAndWrite };
enum class Blending { None, Overlay, Additive };

// Four 32-bit lanes from `n` (1..4) elements at p; the missing lanes read 0.
inline __m128i LoadPixels(const uint32_t *p, int n) {
    if (n == 4)
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    alignas(16) uint32_t lanes[4] = {};
    std::memcpy(lanes, p, static_cast<size_t>(n) * sizeof(uint32_t));
    return _mm_load_si128(reinterpret_cast<const __m128i *>(lanes));
}

// The live lanes of `value` into p, the others left as `stored` (what
// LoadPixels read there).
inline void StorePixels(uint32_t *p, int n, __m128i value, __m128i stored, __m128i live) {
    const __m128i merged = _mm_or_si128(_mm_and_si128(live, value), _mm_andnot_si128(live, stored));
    if (n == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), merged);
        return;
    }
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes), merged);
    std::memcpy(p, lanes, static_cast<size_t>(n) * sizeof(uint32_t));
}

// 16-bit words widened to 32-bit lanes, and back. A whole group moves in one
// 64-bit access; a part of one through a small array.
inline __m128i LoadWords(const uint16_t *p, int n) {
    __m128i words;
    if (n == 4) {
        words = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
    } else {
        alignas(16) uint16_t part[8] = {};
        std::memcpy(part, p, static_cast<size_t>(n) * sizeof(uint16_t));
        words = _mm_load_si128(reinterpret_cast<const __m128i *>(part));
    }
    return _mm_unpacklo_epi16(words, _mm_setzero_si128());
}
inline void StoreWords(uint16_t *p, int n, __m128i value, __m128i stored, __m128i live) {
    const __m128i merged = _mm_or_si128(_mm_and_si128(live, value), _mm_andnot_si128(live, stored));
    // Lanes hold 0..0xFFFF: shifted into the signed range, packed, shifted back.
    const __m128i bias = _mm_set1_epi32(0x8000);
    const __m128i packed = _mm_xor_si128(
        _mm_packs_epi32(_mm_sub_epi32(merged, bias), _mm_setzero_si128()), _mm_set1_epi16(-0x8000));
    if (n == 4) {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(p), packed);
        return;
    }
    alignas(16) uint16_t part[8];
    _mm_store_si128(reinterpret_cast<__m128i *>(part), packed);
    std::memcpy(p, part, static_cast<size_t>(n) * sizeof(uint16_t));
}

// Where the incoming depth passes the z function against the stored one
// (both non-negative and below 2^24, so signed compares hold).
inline __m128i DepthPasses(DWORD func, __m128i incoming, __m128i stored) {
    const __m128i all = _mm_set1_epi32(-1);
    switch (func) {
    case D3DCMP_NEVER:
        return _mm_setzero_si128();
    case D3DCMP_LESS:
        return _mm_cmplt_epi32(incoming, stored);
    case D3DCMP_EQUAL:
        return _mm_cmpeq_epi32(incoming, stored);
    case D3DCMP_LESSEQUAL:
        return _mm_xor_si128(_mm_cmpgt_epi32(incoming, stored), all);
    case D3DCMP_GREATER:
        return _mm_cmpgt_epi32(incoming, stored);
    case D3DCMP_NOTEQUAL:
        return _mm_xor_si128(_mm_cmpeq_epi32(incoming, stored), all);
    case D3DCMP_GREATEREQUAL:
        return _mm_xor_si128(_mm_cmplt_epi32(incoming, stored), all);
    default:
        return all;
    }
}

// The channels of four ARGB values as floats.
struct ChannelLanes {
    __m128 r, g, b, a;
};
inline ChannelLanes Unpack(__m128i argb) {
    const __m128i byte = _mm_set1_epi32(0xFF);
    const auto channel = [&](int shift) {
        return _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(argb, shift), byte));
    };
    return {channel(16), channel(8), channel(0), channel(24)};
}

// Low 32 bits of each lane times a constant.
inline __m128i MultiplyLanes(__m128i lanes, uint32_t factor) {
    const __m128i wide = _mm_set1_epi32(static_cast<int>(factor));
    const __m128i even = _mm_mul_epu32(lanes, wide);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(lanes, 32), wide);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// One channel of eight 16-bit texels widened to 8 bits in 16-bit lanes, as
// the widening tables hold it.
inline __m128i WidenChannel(__m128i words, const ChannelWideningLanes &c) {
    const __m128i value = _mm_and_si128(_mm_srl_epi16(words, c.shift), c.mask);
    return _mm_or_si128(_mm_srl_epi16(_mm_mullo_epi16(value, c.multiplier), c.post), c.fill);
}

// Lanes 0-3 of 16-bit lanes as floats.
inline __m128 LowWordsToFloats(__m128i words) {
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, _mm_setzero_si128()));
}

// The texels of stage 0 at four pixels, per channel (a 16-bit texture,
// power-of-two wrapping on both axes); alpha stays 0 where nothing reads it:
// without blending, or when the pixel's alpha is the diffuse one.
template <Texturing T, bool Blends>
__attribute__((always_inline)) inline ChannelLanes SampleLanes(const FusedPlan &d, __m128 u,
                                                               __m128 v) {
    const ColourView &t = *d.texture;
    const bool wantsAlpha = Blends && d.texelAlpha != TexelAlpha::Diffuse;
    constexpr float offset = T == Texturing::Bilinear ? 0.5f : 0.0f;
    const __m128i s = TexelLanes(u, t.width, offset), q = TexelLanes(v, t.height, offset);
    const __m128i maskU = _mm_set1_epi32(t.width - 1), maskV = _mm_set1_epi32(t.height - 1);
    const __m128i sx = _mm_srai_epi32(s, 8), sy = _mm_srai_epi32(q, 8);
    const auto *texels = reinterpret_cast<const uint16_t *>(t.bits);
    const auto pitch = static_cast<uint32_t>(t.pitch / 2);
    const __m128i left = _mm_and_si128(sx, maskU);
    const __m128i top = MultiplyLanes(_mm_and_si128(sy, maskV), pitch);
    // The words of the taps: left ones then right ones, top row then bottom,
    // gathered into lanes (an array in between would stall on its reload).
    alignas(16) int32_t at[16];
    _mm_store_si128(reinterpret_cast<__m128i *>(at), _mm_add_epi32(top, left));
    const auto gather = [&](const int32_t *taps) {
        __m128i words = _mm_cvtsi32_si128(texels[taps[0]]);
        words = _mm_insert_epi16(words, texels[taps[1]], 1);
        words = _mm_insert_epi16(words, texels[taps[2]], 2);
        words = _mm_insert_epi16(words, texels[taps[3]], 3);
        words = _mm_insert_epi16(words, texels[taps[4]], 4);
        words = _mm_insert_epi16(words, texels[taps[5]], 5);
        words = _mm_insert_epi16(words, texels[taps[6]], 6);
        return _mm_insert_epi16(words, texels[taps[7]], 7);
    };
    if constexpr (T == Texturing::Point) {
        // The last four lanes repeat the first four.
        _mm_store_si128(reinterpret_cast<__m128i *>(at + 4), _mm_add_epi32(top, left));
        const __m128i taps = gather(at);
        const auto channel = [&](const ChannelWideningLanes &c) {
            return LowWordsToFloats(WidenChannel(taps, c));
        };
        return {channel(d.widening[kRed]), channel(d.widening[kGreen]), channel(d.widening[kBlue]),
                wantsAlpha ? channel(d.widening[kAlpha]) : _mm_setzero_ps()};
    }
    const __m128i one = _mm_set1_epi32(1);
    const __m128i bottom = MultiplyLanes(_mm_and_si128(_mm_add_epi32(sy, one), maskV), pitch);
    _mm_store_si128(reinterpret_cast<__m128i *>(at + 4), _mm_add_epi32(bottom, left));
    __m128i leftTaps, rightTaps;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(left, maskU)) == 0) {
        // No tap wraps round the right edge: a row's two taps are neighbours,
        // the left one in the low word of a 32-bit load.
        const auto pair = [&](int32_t tap) {
            uint32_t both;
            std::memcpy(&both, texels + tap, sizeof(both));
            return static_cast<int>(both);
        };
        const __m128i upper = _mm_setr_epi32(pair(at[0]), pair(at[1]), pair(at[2]), pair(at[3]));
        const __m128i lower = _mm_setr_epi32(pair(at[4]), pair(at[5]), pair(at[6]), pair(at[7]));
        // Words sign-extended into lanes pack back unchanged.
        const auto low = [](__m128i pairs) {
            return _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
        };
        leftTaps = _mm_packs_epi32(low(upper), low(lower));
        rightTaps = _mm_packs_epi32(_mm_srai_epi32(upper, 16), _mm_srai_epi32(lower, 16));
    } else {
        const __m128i right = _mm_and_si128(_mm_add_epi32(sx, one), maskU);
        _mm_store_si128(reinterpret_cast<__m128i *>(at + 8), _mm_add_epi32(top, right));
        _mm_store_si128(reinterpret_cast<__m128i *>(at + 12), _mm_add_epi32(bottom, right));
        leftTaps = gather(at);
        rightTaps = gather(at + 8);
    }
    const __m128i fx = _mm_and_si128(s, _mm_set1_epi32(0xFF));
    const __m128i fy = _mm_and_si128(q, _mm_set1_epi32(0xFF));
    const __m128i across = _mm_packs_epi32(fx, fx), down = _mm_packs_epi32(fy, fy);
    const auto channel = [&](const ChannelWideningLanes &c) {
        const __m128i rows =
            MixLanes(WidenChannel(leftTaps, c), WidenChannel(rightTaps, c), across);
        return LowWordsToFloats(MixLanes(rows, _mm_unpackhi_epi64(rows, rows), down));
    };
    return {channel(d.widening[kRed]), channel(d.widening[kGreen]), channel(d.widening[kBlue]),
            wantsAlpha ? channel(d.widening[kAlpha]) : _mm_setzero_ps()};
}

// Channels 0..255 rounded to the nearest integer, as RoundToBytes does.
inline __m128i RoundLanes(__m128 v) {
    const __m128 clamped = ClampLanes(v, _mm_setzero_ps(), _mm_set1_ps(255.0f));
    return _mm_cvttps_epi32(_mm_add_ps(clamped, _mm_set1_ps(0.5f)));
}

// One span (up to kSpanMax pixels of row y from x) through every stage.
template <Texturing T, bool Specular, DepthUse D, Blending B, bool Perspective>
void ShadeFused(const FusedTriangle &d, int x, int y, int count) {
    const Triangle &t = *d.triangle;
    const FusedPlan &plan = *d.plan;
    constexpr bool kAlpha = B == Blending::Overlay;
    // The starts of the planes this state reads (the first kUsed of them).
    constexpr int kUsed = T != Texturing::None ? kFusedPlanes
                          : Specular           ? kPlaneAttributes + kSB + 1
                                               : kPlaneAttributes + kA + 1;
    alignas(16) float base[kUsed];
    const double across = x - t.x0, down = y - t.y0;
    for (int p = 0; p < kUsed; ++p)
        base[p] = PlaneStart(d.at0[p], d.dx[p], d.dy[p], across, down);
    const auto plane = [&](int p) {
        return SpanPlane{_mm_set1_ps(base[p]), _mm_set1_ps(d.step[p])};
    };
    const auto attribute = [&](int k) { return plane(kPlaneAttributes + k); };
    const SpanPlane r = attribute(kR), g = attribute(kG), b = attribute(kB);
    SpanPlane a{}, sr{}, sg{}, sb{}, u{}, v{}, z{}, rhw{};
    if constexpr (kAlpha)
        a = attribute(kA);
    if constexpr (Specular) {
        sr = attribute(kSR);
        sg = attribute(kSG);
        sb = attribute(kSB);
    }
    if constexpr (T != Texturing::None) {
        u = attribute(kU);
        v = attribute(kV);
    }
    if constexpr (D != DepthUse::None)
        z = plane(kPlaneZ);
    if constexpr (Perspective)
        rhw = plane(kPlaneRhw);

    auto *pixels = reinterpret_cast<uint32_t *>(plan.colour->bits +
                                                static_cast<ptrdiff_t>(y) * plan.colour->pitch) +
                   x;
    uint8_t *depthRow = nullptr;
    if constexpr (D != DepthUse::None)
        depthRow = plan.depth->bits + static_cast<ptrdiff_t>(y) * plan.depth->pitch;
    // The next row of a triangle starts near this one: ask for its memory
    // now, so that it arrives while this row is shaded.
    if (y + 1 < plan.colour->height) {
        _mm_prefetch(reinterpret_cast<const char *>(pixels) + plan.colour->pitch, _MM_HINT_T0);
        if constexpr (D != DepthUse::None)
            _mm_prefetch(reinterpret_cast<const char *>(depthRow + plan.depth->pitch) +
                             x * plan.depth->bytesPerPixel,
                         _MM_HINT_T0);
    }
    const __m128i zMask = _mm_set1_epi32(plan.depth ? static_cast<int>(plan.depth->zMask) : 0);
    const __m128i shift = _mm_cvtsi32_si128(plan.depthShift);
    const __m128 k = _mm_set1_ps(1.0f / 255.0f), one = _mm_set1_ps(1.0f),
                 full = _mm_set1_ps(255.0f);

    __m128 index = _mm_setr_ps(0, 1, 2, 3);
    const __m128 four = _mm_set1_ps(4);
    const __m128 countLanes = _mm_set1_ps(static_cast<float>(count));
    for (int i = 0; i < count; i += 4, index = _mm_add_ps(index, four)) {
        const int n = count - i < 4 ? count - i : 4;
        __m128i live = _mm_castps_si128(_mm_cmplt_ps(index, countLanes));

        // depth: quantized and compared; dead groups stop here.
        __m128i incoming = _mm_setzero_si128(), storedDepth = _mm_setzero_si128();
        if constexpr (D != DepthUse::None) {
            const __m128 clamped = ClampLanes(SpanPlaneAt(z, index), _mm_setzero_ps(), one);
            incoming = _mm_cvttps_epi32(
                _mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(plan.depthScale)), _mm_set1_ps(0.5f)));
            if (plan.depth->bytesPerPixel == 2)
                storedDepth = LoadWords(reinterpret_cast<uint16_t *>(depthRow) + x + i, n);
            else
                storedDepth = LoadPixels(reinterpret_cast<uint32_t *>(depthRow) + x + i, n);
            const __m128i stored = _mm_srl_epi32(_mm_and_si128(storedDepth, zMask), shift);
            live = _mm_and_si128(live, DepthPasses(plan.zFunc, incoming, stored));
            if (_mm_movemask_epi8(live) == 0)
                continue;
        }

        // interpolation: perspective-correct through 1/w.
        __m128 w = one;
        if constexpr (Perspective)
            w = _mm_div_ps(one, SpanPlaneAt(rhw, index));
        const auto at = [&](const SpanPlane &plane) {
            const __m128 value = SpanPlaneAt(plane, index);
            return Perspective ? _mm_mul_ps(value, w) : value;
        };
        __m128 red = at(r), green = at(g), blue = at(b);
        __m128 alpha = kAlpha ? at(a) : _mm_setzero_ps();

        // texture stage 0: the texel modulating the diffuse colour.
        if constexpr (T != Texturing::None) {
            const ChannelLanes texel = SampleLanes<T, kAlpha>(plan, at(u), at(v));
            red = _mm_mul_ps(_mm_mul_ps(texel.r, red), k);
            green = _mm_mul_ps(_mm_mul_ps(texel.g, green), k);
            blue = _mm_mul_ps(_mm_mul_ps(texel.b, blue), k);
            if (plan.texelAlpha == TexelAlpha::Texel)
                alpha = texel.a;
            else if (plan.texelAlpha == TexelAlpha::Modulated)
                alpha = _mm_mul_ps(_mm_mul_ps(texel.a, alpha), k);
        }

        // specular, saturating.
        if constexpr (Specular) {
            red = _mm_min_ps(_mm_add_ps(red, at(sr)), full);
            green = _mm_min_ps(_mm_add_ps(green, at(sg)), full);
            blue = _mm_min_ps(_mm_add_ps(blue, at(sb)), full);
        }

        if constexpr (D == DepthUse::TestAndWrite) {
            const __m128i word =
                _mm_or_si128(_mm_andnot_si128(zMask, storedDepth), _mm_sll_epi32(incoming, shift));
            if (plan.depth->bytesPerPixel == 2)
                StoreWords(reinterpret_cast<uint16_t *>(depthRow) + x + i, n, word, storedDepth,
                           live);
            else
                StorePixels(reinterpret_cast<uint32_t *>(depthRow) + x + i, n, word, storedDepth,
                            live);
        }

        // blending with the target (opaque: it has no alpha), then output.
        const __m128i stored = LoadPixels(pixels + i, n);
        if constexpr (B != Blending::None) {
            const ChannelLanes destination = Unpack(stored);
            if constexpr (B == Blending::Additive) {
                red = _mm_min_ps(_mm_add_ps(red, destination.r), full);
                green = _mm_min_ps(_mm_add_ps(green, destination.g), full);
                blue = _mm_min_ps(_mm_add_ps(blue, destination.b), full);
            } else {
                const __m128 fs = _mm_mul_ps(alpha, k), fd = _mm_sub_ps(one, _mm_mul_ps(alpha, k));
                const auto mix = [&](__m128 source, __m128 target) {
                    return _mm_min_ps(_mm_add_ps(_mm_mul_ps(source, fs), _mm_mul_ps(target, fd)),
                                      full);
                };
                red = mix(red, destination.r);
                green = mix(green, destination.g);
                blue = mix(blue, destination.b);
            }
        }
        const __m128i argb =
            _mm_or_si128(_mm_slli_epi32(RoundLanes(red), 16),
                         _mm_or_si128(_mm_slli_epi32(RoundLanes(green), 8), RoundLanes(blue)));
        StorePixels(pixels + i, n, argb, stored, live);
    }
}

// The shader for a state, from a table over its four choices.
template <Texturing T, bool Specular, DepthUse D, Blending B> SpanShader Pick(bool perspective) {
    return perspective ? &ShadeFused<T, Specular, D, B, true>
                       : &ShadeFused<T, Specular, D, B, false>;
}
template <Texturing T, bool Specular, DepthUse D>
SpanShader PickBlend(Blending blending, bool perspective) {
    switch (blending) {
    case Blending::None:
        return Pick<T, Specular, D, Blending::None>(perspective);
    case Blending::Overlay:
        return Pick<T, Specular, D, Blending::Overlay>(perspective);
    default:
        return Pick<T, Specular, D, Blending::Additive>(perspective);
    }
}
template <Texturing T, bool Specular>
SpanShader PickDepth(DepthUse depth, Blending blending, bool perspective) {
    switch (depth) {
    case DepthUse::None:
        return PickBlend<T, Specular, DepthUse::None>(blending, perspective);
    case DepthUse::Test:
        return PickBlend<T, Specular, DepthUse::Test>(blending, perspective);
    default:
        return PickBlend<T, Specular, DepthUse::TestAndWrite>(blending, perspective);
    }
}
template <Texturing T>
SpanShader PickSpecular(bool specular, DepthUse depth, Blending blending, bool perspective) {
    return specular ? PickDepth<T, true>(depth, blending, perspective)
                    : PickDepth<T, false>(depth, blending, perspective);
}

bool IsDiffuse(DWORD arg) {
    // The current colour of stage 0 is the diffuse colour.
    return arg == D3DTA_DIFFUSE || arg == D3DTA_CURRENT;
}

// Stage 0 modulating the diffuse colour by a 16-bit texture that wraps by
// masks; its alpha source into *alpha.
bool ModulatesTexture(const StageState &stage, TexelAlpha *alpha) {
    const ColourView *t = stage.texture;
    if (!t || BytesPerPixel(t->format) != 2 || t->pitch % 2 != 0 ||
        !WrapsByMask(stage.addressU, t->width) || !WrapsByMask(stage.addressV, t->height))
        return false;
    if (stage.colourOp != D3DTOP_MODULATE || stage.colourArg1 != D3DTA_TEXTURE ||
        !IsDiffuse(stage.colourArg2))
        return false;
    if (stage.alphaOp == D3DTOP_DISABLE)
        *alpha = TexelAlpha::Diffuse;
    else if (stage.alphaOp == D3DTOP_SELECTARG1 && stage.alphaArg1 == D3DTA_TEXTURE)
        *alpha = TexelAlpha::Texel;
    else if (stage.alphaOp == D3DTOP_MODULATE && stage.alphaArg1 == D3DTA_TEXTURE &&
             IsDiffuse(stage.alphaArg2))
        *alpha = TexelAlpha::Modulated;
    else
        return false;
    return true;
}

} // namespace

bool PlanFused(const RasterState &state, const RasterTarget &target, FusedPlan *plan) {
    if (target.colour.format != PixelFormat::X8R8G8B8 || state.alphaTestEnable)
        return false;
    const StageState &stage = state.stages[0];
    Texturing texturing = Texturing::None;
    plan->texelAlpha = TexelAlpha::Diffuse;
    if (!PassesDiffuse(state)) {
        if (state.stages[1].colourOp != D3DTOP_DISABLE ||
            !ModulatesTexture(stage, &plan->texelAlpha))
            return false;
        texturing = Texturing::Point; // or bilinear, by each triangle's filter
        plan->texture = stage.texture;
        const TexelLayout layout = LayoutOf(stage.texture->format);
        const ChannelBits channels[4] = {layout.red, layout.green, layout.blue, layout.alpha};
        for (int c = 0; c < 4; ++c) {
            const Widening widening = WideningOf(channels[c].bits);
            ChannelWideningLanes &lanes = plan->widening[c];
            lanes.shift = _mm_cvtsi32_si128(channels[c].shift);
            lanes.mask = _mm_set1_epi16(static_cast<short>((1 << channels[c].bits) - 1));
            lanes.multiplier = _mm_set1_epi16(static_cast<short>(widening.multiplier));
            lanes.post = _mm_cvtsi32_si128(widening.shift);
            lanes.fill = _mm_set1_epi16(channels[c].bits == 0 ? 0xFF : 0);
        }
    }

    DepthUse depth = DepthUse::None;
    plan->depth = nullptr;
    if (state.zEnable && target.depth.bits) {
        const DepthView &buffer = target.depth;
        const int shift = MaskShift(buffer.zMask);
        const uint32_t largest = buffer.zMask >> shift;
        if (largest == 0 || largest > 0xFFFFFF)
            return false;
        depth = state.zWriteEnable ? DepthUse::TestAndWrite : DepthUse::Test;
        plan->depth = &target.depth;
        plan->depthShift = shift;
        plan->depthScale = static_cast<float>(largest);
        plan->zFunc = state.zFunc;
    }

    Blending blending = Blending::None;
    if (state.alphaBlendEnable) {
        const DWORD destMode = DestinationBlend(state);
        if (state.srcBlend == D3DBLEND_SRCALPHA && destMode == D3DBLEND_INVSRCALPHA)
            blending = Blending::Overlay;
        else if (state.srcBlend == D3DBLEND_ONE && destMode == D3DBLEND_ONE)
            blending = Blending::Additive;
        else
            return false;
    }

    plan->colour = &target.colour;
    plan->minLinear = stage.minFilter != D3DTFN_POINT;
    plan->magLinear = stage.magFilter != D3DTFG_POINT;
    const bool specular = state.specularEnable;
    for (bool perspective : {false, true}) {
        SpanShader &point = plan->shaders[0][perspective], &linear = plan->shaders[1][perspective];
        if (texturing == Texturing::None) {
            point = linear = PickSpecular<Texturing::None>(specular, depth, blending, perspective);
        } else {
            point = PickSpecular<Texturing::Point>(specular, depth, blending, perspective);
            linear = PickSpecular<Texturing::Bilinear>(specular, depth, blending, perspective);
        }
    }
    return true;
}

SpanShader PlaceFused(const FusedPlan &plan, const Triangle &triangle, FusedTriangle *fused) {
    fused->plan = &plan;
    fused->triangle = &triangle;
    const auto place = [&](int p, const Plane &plane) {
        fused->at0[p] = plane.at0;
        fused->dx[p] = plane.dx;
        fused->dy[p] = plane.dy;
        fused->step[p] = static_cast<float>(plane.dx);
    };
    place(kPlaneZ, triangle.z);
    place(kPlaneRhw, triangle.rhw);
    for (int k = 0; k < kAttributeCount; ++k)
        place(kPlaneAttributes + k, triangle.attributes[k]);
    const bool linear = triangle.minifying ? plan.minLinear : plan.magLinear;
    return plan.shaders[linear][triangle.perspective];
}

} // namespace platform::d3d::raster
