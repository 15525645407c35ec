// The sixteen-lane (AVX-512) build of the fused span shaders, chosen at run
// time for wide triangles where the processor has AVX-512 (F, BW, DQ, VL).
// Everything below the target switch is compiled for AVX-512 and stays
// inside this file, as in fused_avx2.cpp.
#include "platform/d3d/raster/stages.h"

#include <immintrin.h>

#include <cstring>
#include <initializer_list>

// Not on Windows, for the stack alignment fused_avx2.cpp describes.
#if defined(__x86_64__) && !defined(_WIN32)
#define BOBLING_SIXTEEN_LANES 1
#pragma GCC target("avx512f,avx512bw,avx512dq,avx512vl")
// AVX-512 brings fused multiply-adds, whose single rounding would change
// the pixels: every multiply and add stays as written.
#pragma GCC optimize("fp-contract=off")
// Some AVX-512 intrinsics start their result from an undefined register,
// which GCC's uninitialised-use warnings take for a fault.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace platform::d3d::raster {

#ifdef BOBLING_SIXTEEN_LANES
namespace {

#include "platform/d3d/raster/plane_starts_avx.inc"

struct Lanes {
    static constexpr int kCount = 16;
    using F = __m512;
    using I = __m512i;

    // Comparisons give masks; the shaders want them as lanes of all ones.
    static F FromMask(__mmask16 m) { return _mm512_castsi512_ps(_mm512_movm_epi32(m)); }

    static F Set(float v) { return _mm512_set1_ps(v); }
    static F Zero() { return _mm512_setzero_ps(); }
    static F Index() {
        return _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    }
    static F Add(F a, F b) { return _mm512_add_ps(a, b); }
    static F Sub(F a, F b) { return _mm512_sub_ps(a, b); }
    static F Mul(F a, F b) { return _mm512_mul_ps(a, b); }
    static F Div(F a, F b) { return _mm512_div_ps(a, b); }
    static F Min(F a, F b) { return _mm512_min_ps(a, b); }
    static F Max(F a, F b) { return _mm512_max_ps(a, b); }
    static F Less(F a, F b) { return FromMask(_mm512_cmp_ps_mask(a, b, _CMP_LT_OS)); }
    static F Ordered(F a) { return FromMask(_mm512_cmp_ps_mask(a, a, _CMP_ORD_Q)); }
    static F And(F a, F b) { return _mm512_and_ps(a, b); }
    static F ToFloat(I a) { return _mm512_cvtepi32_ps(a); }
    static I Truncate(F a) { return _mm512_cvttps_epi32(a); }
    static I Bits(F a) { return _mm512_castps_si512(a); }
    static I Floor(F a) {
        return _mm512_cvt_roundps_epi32(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    }

    static I Set32(int v) { return _mm512_set1_epi32(v); }
    static I Zero32() { return _mm512_setzero_si512(); }
    static I And(I a, I b) { return _mm512_and_si512(a, b); }
    static I Or(I a, I b) { return _mm512_or_si512(a, b); }
    static I AndNot(I a, I b) { return _mm512_andnot_si512(a, b); } // ~a & b
    static I Xor(I a, I b) { return _mm512_xor_si512(a, b); }
    static I Select(I mask, I a, I b) { return _mm512_ternarylogic_epi32(mask, a, b, 0xCA); }
    static I Add32(I a, I b) { return _mm512_add_epi32(a, b); }
    static I ShiftLeft32(I a, int n) { return _mm512_slli_epi32(a, static_cast<unsigned>(n)); }
    static I ShiftRight32(I a, int n) { return _mm512_srli_epi32(a, static_cast<unsigned>(n)); }
    static I ShiftRightArithmetic32(I a, int n) {
        return _mm512_srai_epi32(a, static_cast<unsigned>(n));
    }
    static I ShiftLeft32By(I a, __m128i n) { return _mm512_sll_epi32(a, n); }
    static I ShiftRight32By(I a, __m128i n) { return _mm512_srl_epi32(a, n); }
    static I ShiftLeft16By(I a, __m128i n) { return _mm512_sll_epi16(a, n); }
    static I Equal32(I a, I b) { return _mm512_movm_epi32(_mm512_cmpeq_epi32_mask(a, b)); }
    static I Greater32(I a, I b) { return _mm512_movm_epi32(_mm512_cmpgt_epi32_mask(a, b)); }
    static I MultiplyHigh16(I a, I b) { return _mm512_mulhi_epu16(a, b); }
    static I MultiplyLow32(I lanes, uint32_t factor) {
        return _mm512_mullo_epi32(lanes, _mm512_set1_epi32(static_cast<int>(factor)));
    }
    // The bilinear step as the eight-lane build makes it.
    static I MixWeights(I f) { return _mm512_slli_epi16(f, 7); }
    static I Mix(I a, I b, I f128) {
        return _mm512_add_epi16(a, _mm512_mulhrs_epi16(_mm512_sub_epi16(b, a), f128));
    }
    static bool Any(I a) { return _mm512_test_epi32_mask(a, a) != 0; }
    // Within each 128-bit quarter, like the four-lane operations.
    static I Pack32(I a, I b) { return _mm512_packs_epi32(a, b); }
    static I LowHalves(I a, I b) { return _mm512_unpacklo_epi64(a, b); }
    static I HighHalves(I a, I b) { return _mm512_unpackhi_epi64(a, b); }
    static F LowWordsToFloats(I words) {
        return _mm512_cvtepi32_ps(_mm512_unpacklo_epi16(words, _mm512_setzero_si512()));
    }
    static F HighWordsToFloats(I words) {
        return _mm512_cvtepi32_ps(_mm512_unpackhi_epi16(words, _mm512_setzero_si512()));
    }
    // As the four-lane build's, four planes at once (plane_starts_avx.inc).
    static void PlaneStarts(const double *at0, const double *dx, const double *dy, double across,
                            double down, float *out) {
        FourPlaneStarts(at0, dx, dy, across, down, out);
    }
    static I Broadcast(__m128i a) { return _mm512_broadcast_i32x4(a); }

    static I Load(const uint32_t *p) { return _mm512_loadu_si512(p); }
    static void Store(uint32_t *p, I a) { _mm512_storeu_si512(p, a); }
    static I Load(const uint16_t *p) {
        return _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)));
    }
    static void Store(uint16_t *p, I a) {
        // Lanes hold 0..0xFFFF: their low words are the values.
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), _mm512_cvtepi32_epi16(a));
    }
    // A tap and its right neighbour per lane, in a texture of `words`
    // words. Where every tap lies less than 31 words past the first lane's
    // (as along a row of a magnified texture), the 32 words from there come
    // in one load and each lane picks its two by a permute; otherwise they
    // are loaded one by one, as the eight-lane build does.
    __attribute__((always_inline)) static I GatherPairs(const uint16_t *texels, int words, I taps) {
        const int first = _mm_cvtsi128_si32(_mm512_castsi512_si128(taps));
        const I offset = _mm512_sub_epi32(taps, _mm512_set1_epi32(first));
        if (_mm512_cmplt_epu32_mask(offset, _mm512_set1_epi32(31)) == 0xFFFF &&
            first + 32 <= words) {
            const I window = _mm512_loadu_si512(texels + first);
            const I pick = _mm512_or_si512(
                offset, _mm512_slli_epi32(_mm512_add_epi32(offset, _mm512_set1_epi32(1)), 16));
            return _mm512_permutexvar_epi16(pick, window);
        }
        alignas(64) int32_t at[16];
        _mm512_store_si512(at, taps);
        return Quarters(TexelPairs4(texels, at), TexelPairs4(texels, at + 4),
                        TexelPairs4(texels, at + 8), TexelPairs4(texels, at + 12));
    }
    // Four 128-bit parts, the first lowest.
    static I Quarters(__m128i q0, __m128i q1, __m128i q2, __m128i q3) {
        return _mm512_inserti64x4(_mm512_castsi256_si512(_mm256_set_m128i(q1, q0)),
                                  _mm256_set_m128i(q3, q2), 1);
    }
    // The texels at one row of taps as 16-bit lanes, each part holding its
    // four twice (where the bilinear filter has its second row).
    __attribute__((always_inline)) static I GatherWordsTwice(const uint16_t *texels, I taps) {
        alignas(64) int32_t at[16];
        _mm512_store_si512(at, taps);
        const __m128i low = GatherWords8(texels, at, at + 4),
                      high = GatherWords8(texels, at + 8, at + 12);
        return Quarters(_mm_unpacklo_epi64(low, low), _mm_unpackhi_epi64(low, low),
                        _mm_unpacklo_epi64(high, high), _mm_unpackhi_epi64(high, high));
    }
    // The texels at two rows of taps as 16-bit lanes, each part holding its
    // four pixels of the upper row, then of the lower.
    static I GatherWords(const uint16_t *texels, I upper, I lower) {
        alignas(64) int32_t at[32];
        _mm512_store_si512(at, upper);
        _mm512_store_si512(at + 16, lower);
        return Quarters(GatherWords8(texels, at, at + 16), GatherWords8(texels, at + 4, at + 20),
                        GatherWords8(texels, at + 8, at + 24),
                        GatherWords8(texels, at + 12, at + 28));
    }
};

#include "platform/d3d/raster/fused_span_body.inc"

} // namespace

bool PickSixteenLaneShaders(const FusedChoice &choice, RowShader shaders[2][2]) {
    // Asked once, as in fused_avx2.cpp.
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    }();
    if (!available)
        return false;
    PickShaders(choice, shaders);
    return true;
}

#else

bool PickSixteenLaneShaders(const FusedChoice &, RowShader[2][2]) {
    return false;
}

#endif

} // namespace platform::d3d::raster
