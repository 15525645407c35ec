// Fused span shaders: the states drawn most (untextured or one texture
// modulating the diffuse colour, specular or not, depth or not, no blending,
// overlay or additive blending, into X8R8G8B8) run every stage of a span in
// registers instead of through the span's arrays. Each step is the general
// stage's arithmetic, operation for operation, so the pixels are the same;
// states outside this set take the general path. This file holds the
// four-lane (SSE2) build of the shaders and picks a draw's shaders.
#include "platform/d3d/raster/stages.h"
#include "platform/d3d/raster/texels.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace platform::d3d::raster {
namespace {

// Four lanes of SSE2, the x86-64 baseline.
struct Lanes {
    static constexpr int kCount = 4;
    using F = __m128;
    using I = __m128i;

    static F Set(float v) { return _mm_set1_ps(v); }
    static F Zero() { return _mm_setzero_ps(); }
    static F Index() { return _mm_setr_ps(0, 1, 2, 3); }
    static F Add(F a, F b) { return _mm_add_ps(a, b); }
    static F Sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F Mul(F a, F b) { return _mm_mul_ps(a, b); }
    static F Div(F a, F b) { return _mm_div_ps(a, b); }
    static F Min(F a, F b) { return _mm_min_ps(a, b); }
    static F Max(F a, F b) { return _mm_max_ps(a, b); }
    static F Less(F a, F b) { return _mm_cmplt_ps(a, b); }
    static F Ordered(F a) { return _mm_cmpord_ps(a, a); }
    static F And(F a, F b) { return _mm_and_ps(a, b); }
    static F ToFloat(I a) { return _mm_cvtepi32_ps(a); }
    static I Truncate(F a) { return _mm_cvttps_epi32(a); }
    static I Bits(F a) { return _mm_castps_si128(a); }
    // Each lane rounded down to an integer (lanes within +-2^31): truncated,
    // then one less where that rounded up.
    static I Floor(F a) {
        const I truncated = Truncate(a);
        return Add32(truncated, Bits(Less(a, ToFloat(truncated))));
    }

    static I Set32(int v) { return _mm_set1_epi32(v); }
    static I Zero32() { return _mm_setzero_si128(); }
    static I And(I a, I b) { return _mm_and_si128(a, b); }
    static I Or(I a, I b) { return _mm_or_si128(a, b); }
    static I AndNot(I a, I b) { return _mm_andnot_si128(a, b); } // ~a & b
    static I Xor(I a, I b) { return _mm_xor_si128(a, b); }
    // a where the mask's lanes are all ones, b where they are 0.
    static I Select(I mask, I a, I b) { return Or(And(mask, a), AndNot(mask, b)); }
    static I Add32(I a, I b) { return _mm_add_epi32(a, b); }
    static I ShiftLeft32(I a, int n) { return _mm_slli_epi32(a, n); }
    static I ShiftRight32(I a, int n) { return _mm_srli_epi32(a, n); }
    static I ShiftRightArithmetic32(I a, int n) { return _mm_srai_epi32(a, n); }
    static I ShiftLeft32By(I a, __m128i n) { return _mm_sll_epi32(a, n); }
    static I ShiftRight32By(I a, __m128i n) { return _mm_srl_epi32(a, n); }
    static I ShiftLeft16By(I a, __m128i n) { return _mm_sll_epi16(a, n); }
    static I Equal32(I a, I b) { return _mm_cmpeq_epi32(a, b); }
    static I Greater32(I a, I b) { return _mm_cmpgt_epi32(a, b); }
    static I MultiplyHigh16(I a, I b) { return _mm_mulhi_epu16(a, b); }
    // Low 32 bits of each lane times a constant.
    static I MultiplyLow32(I lanes, uint32_t factor) {
        const __m128i wide = _mm_set1_epi32(static_cast<int>(factor));
        const __m128i even = _mm_mul_epu32(lanes, wide);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(lanes, 32), wide);
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    }
    // A bilinear step on 16-bit lanes, weight f/256 of b (f from
    // MixWeights), as MixLanes does it.
    static I MixWeights(I f) { return f; }
    static I Mix(I a, I b, I f) { return MixLanes(a, b, f); }
    static bool Any(I a) { return _mm_movemask_epi8(a) != 0; }
    static I Pack32(I a, I b) { return _mm_packs_epi32(a, b); }
    static I LowHalves(I a, I b) { return _mm_unpacklo_epi64(a, b); }
    static I HighHalves(I a, I b) { return _mm_unpackhi_epi64(a, b); }
    static F LowWordsToFloats(I words) {
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, _mm_setzero_si128()));
    }
    static F HighWordsToFloats(I words) {
        return _mm_cvtepi32_ps(_mm_unpackhi_epi16(words, _mm_setzero_si128()));
    }
    static I Broadcast(__m128i a) { return a; }
    // at0 + dx * across + dy * down for four planes, in double, rounded to
    // float into out: PlaneStart's value for each.
    static void PlaneStarts(const double *at0, const double *dx, const double *dy, double across,
                            double down, float *out) {
        const __m128d acrossPair = _mm_set1_pd(across), downPair = _mm_set1_pd(down);
        const auto pair = [&](int i) {
            return _mm_cvtpd_ps(_mm_add_pd(
                _mm_add_pd(_mm_loadu_pd(at0 + i), _mm_mul_pd(_mm_loadu_pd(dx + i), acrossPair)),
                _mm_mul_pd(_mm_loadu_pd(dy + i), downPair)));
        };
        _mm_storeu_ps(out, _mm_movelh_ps(pair(0), pair(2)));
    }

    // 32-bit pixels or depth words; 16-bit depth words widened to lanes and
    // back.
    static I Load(const uint32_t *p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    }
    static void Store(uint32_t *p, I a) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), a); }
    static I Load(const uint16_t *p) {
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)),
                                  _mm_setzero_si128());
    }
    static void Store(uint16_t *p, I a) {
        // Lanes hold 0..0xFFFF: shifted into the signed range, packed, shifted back.
        const __m128i bias = _mm_set1_epi32(0x8000);
        const __m128i packed = _mm_xor_si128(
            _mm_packs_epi32(_mm_sub_epi32(a, bias), _mm_setzero_si128()), _mm_set1_epi16(-0x8000));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(p), packed);
    }
    // The 32-bit words at texels + tap (a tap and its right neighbour) per
    // lane, loaded one by one into lanes (an array in between would stall
    // on its reload). The texture's length only matters to sixteen lanes.
    __attribute__((always_inline)) static I GatherPairs(const uint16_t *texels, int, I taps) {
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(at), taps);
        return TexelPairs4(texels, at);
    }
    // The texels at one row of taps as 16-bit lanes, the four twice (where
    // the bilinear filter has its second row).
    __attribute__((always_inline)) static I GatherWordsTwice(const uint16_t *texels, I taps) {
        alignas(16) int32_t at[4];
        _mm_store_si128(reinterpret_cast<__m128i *>(at), taps);
        return GatherWords8(texels, at, at);
    }
    // The texels at two rows of taps as 16-bit lanes: the upper row's four,
    // then the lower row's.
    static I GatherWords(const uint16_t *texels, I upper, I lower) {
        alignas(16) int32_t at[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(at), upper);
        _mm_store_si128(reinterpret_cast<__m128i *>(at + 4), lower);
        return GatherWords8(texels, at, at + 4);
    }
};

#include "platform/d3d/raster/fused_span_body.inc"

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
    bool textured = false;
    plan->texelAlpha = TexelAlpha::Diffuse;
    if (!PassesDiffuse(state)) {
        if (state.stages[1].colourOp != D3DTOP_DISABLE ||
            !ModulatesTexture(stage, &plan->texelAlpha))
            return false;
        textured = true; // point or bilinear, by each triangle's filter
        plan->texture = stage.texture;
        const TexelLayout layout = LayoutOf(stage.texture->format);
        // The shaders widen red, green and blue without a fill.
        if (layout.red.bits == 0 || layout.green.bits == 0 || layout.blue.bits == 0)
            return false;
        const ChannelBits channels[4] = {layout.red, layout.green, layout.blue, layout.alpha};
        for (int c = 0; c < 4; ++c) {
            const int bits = channels[c].bits;
            const Widening widening = WideningOf(bits);
            ChannelWideningLanes &lanes = plan->widening[c];
            // With the channel's value v at the top of the word, the product
            // is v * multiplier << (16 - bits): its high word is
            // (v * widening.multiplier) >> widening.shift when the multiplier
            // is widening.multiplier << (bits - widening.shift).
            lanes.up = _mm_cvtsi32_si128(16 - bits - channels[c].shift);
            lanes.mask = _mm_set1_epi16(static_cast<short>(((1 << bits) - 1) << (16 - bits)));
            lanes.multiplier =
                _mm_set1_epi16(static_cast<short>(widening.multiplier << (bits - widening.shift)));
            lanes.fill = _mm_set1_epi16(bits == 0 ? 0xFF : 0);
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
    const FusedChoice choice{textured, state.specularEnable, depth, blending};
    const int lanes = FusedLanes();
    if (lanes < 8 || !PickEightLaneShaders(choice, plan->shaders))
        PickShaders(choice, plan->shaders);
    if (lanes < 16 || !PickSixteenLaneShaders(choice, plan->wideTriangleShaders))
        std::memcpy(plan->wideTriangleShaders, plan->shaders, sizeof(plan->shaders));
    return true;
}

namespace {

bool Available(int lanes) {
    FusedChoice probe{};
    RowShader shaders[2][2];
    switch (lanes) {
    case 4:
        return true;
    case 8:
        return PickEightLaneShaders(probe, shaders);
    case 16:
        return PickEightLaneShaders(probe, shaders) && PickSixteenLaneShaders(probe, shaders);
    default:
        return false;
    }
}

int &LaneSetting() {
    static int lanes = [] {
        const char *setting = std::getenv("BOBLING_RASTER_LANES");
        const int asked = setting ? std::atoi(setting) : 0;
        if (Available(asked))
            return asked;
        for (int widest : {16, 8}) {
            if (Available(widest))
                return widest;
        }
        return 4;
    }();
    return lanes;
}

} // namespace

int FusedLanes() {
    return LaneSetting();
}

int SetFusedLanes(int lanes) {
    if (Available(lanes))
        LaneSetting() = lanes;
    return LaneSetting();
}

RowShader PlaceFused(const FusedPlan &plan, const Triangle &triangle, FusedTriangle *fused) {
    fused->plan = &plan;
    fused->triangle = &triangle;
    const bool linear = triangle.minifying ? plan.minLinear : plan.magLinear;
    const bool wide = triangle.right - triangle.left >= kWideTriangle;
    return (wide ? plan.wideTriangleShaders : plan.shaders)[linear][triangle.perspective];
}

} // namespace platform::d3d::raster
