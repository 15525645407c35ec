// The eight-lane (AVX2) build of the fused span shaders, chosen at run time
// where the processor has AVX2. Everything below the target switch is
// compiled for AVX2 and stays inside this file; the headers above it keep
// the baseline instruction set, so their inline functions are the same in
// every file.
#include "platform/d3d/raster/stages.h"

#include <immintrin.h>

#include <cstring>
#include <initializer_list>

// Windows x64 compilers do not align the stack for 32-byte spills, so the
// Windows build keeps to four lanes.
#if defined(__x86_64__) && !defined(_WIN32)
#define BOBLING_WIDE_SHADERS 1
#pragma GCC target("avx2")
#endif

namespace platform::d3d::raster {

#ifdef BOBLING_WIDE_SHADERS
namespace {

#include "platform/d3d/raster/plane_starts_avx.inc"

struct Lanes {
    static constexpr int kCount = 8;
    using F = __m256;
    using I = __m256i;

    static F Set(float v) { return _mm256_set1_ps(v); }
    static F Zero() { return _mm256_setzero_ps(); }
    static F Index() { return _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7); }
    static F Add(F a, F b) { return _mm256_add_ps(a, b); }
    static F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
    static F Div(F a, F b) { return _mm256_div_ps(a, b); }
    static F Min(F a, F b) { return _mm256_min_ps(a, b); }
    static F Max(F a, F b) { return _mm256_max_ps(a, b); }
    static F Less(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OS); }
    static F Ordered(F a) { return _mm256_cmp_ps(a, a, _CMP_ORD_Q); }
    static F And(F a, F b) { return _mm256_and_ps(a, b); }
    static F ToFloat(I a) { return _mm256_cvtepi32_ps(a); }
    static I Truncate(F a) { return _mm256_cvttps_epi32(a); }
    static I Bits(F a) { return _mm256_castps_si256(a); }
    static I Floor(F a) { return _mm256_cvttps_epi32(_mm256_floor_ps(a)); }

    static I Set32(int v) { return _mm256_set1_epi32(v); }
    static I Zero32() { return _mm256_setzero_si256(); }
    static I And(I a, I b) { return _mm256_and_si256(a, b); }
    static I Or(I a, I b) { return _mm256_or_si256(a, b); }
    static I AndNot(I a, I b) { return _mm256_andnot_si256(a, b); } // ~a & b
    static I Xor(I a, I b) { return _mm256_xor_si256(a, b); }
    static I Select(I mask, I a, I b) { return _mm256_blendv_epi8(b, a, mask); }
    static I Add32(I a, I b) { return _mm256_add_epi32(a, b); }
    static I ShiftLeft32(I a, int n) { return _mm256_slli_epi32(a, n); }
    static I ShiftRight32(I a, int n) { return _mm256_srli_epi32(a, n); }
    static I ShiftRightArithmetic32(I a, int n) { return _mm256_srai_epi32(a, n); }
    static I ShiftLeft32By(I a, __m128i n) { return _mm256_sll_epi32(a, n); }
    static I ShiftRight32By(I a, __m128i n) { return _mm256_srl_epi32(a, n); }
    static I ShiftLeft16By(I a, __m128i n) { return _mm256_sll_epi16(a, n); }
    static I Equal32(I a, I b) { return _mm256_cmpeq_epi32(a, b); }
    static I Greater32(I a, I b) { return _mm256_cmpgt_epi32(a, b); }
    static I MultiplyHigh16(I a, I b) { return _mm256_mulhi_epu16(a, b); }
    static I MultiplyLow32(I lanes, uint32_t factor) {
        return _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int>(factor)));
    }
    // A bilinear step on 16-bit lanes, weight f/256 of b, as MixLanes:
    // (a * (256 - f) + b * f + 128) >> 8 is a + (((b - a) * f + 128) >> 8),
    // which a rounding high multiply by f * 128 gives exactly.
    static I MixWeights(I f) { return _mm256_slli_epi16(f, 7); }
    static I Mix(I a, I b, I f128) {
        return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), f128));
    }
    static bool Any(I a) { return _mm256_movemask_epi8(a) != 0; }
    // Within each 128-bit half, like the four-lane operations.
    static I Pack32(I a, I b) { return _mm256_packs_epi32(a, b); }
    static I LowHalves(I a, I b) { return _mm256_unpacklo_epi64(a, b); }
    static I HighHalves(I a, I b) { return _mm256_unpackhi_epi64(a, b); }
    static F LowWordsToFloats(I words) {
        return _mm256_cvtepi32_ps(_mm256_unpacklo_epi16(words, _mm256_setzero_si256()));
    }
    static F HighWordsToFloats(I words) {
        return _mm256_cvtepi32_ps(_mm256_unpackhi_epi16(words, _mm256_setzero_si256()));
    }
    // As the four-lane build's, four planes at once (plane_starts_avx.inc).
    static void PlaneStarts(const double *at0, const double *dx, const double *dy, double across,
                            double down, float *out) {
        FourPlaneStarts(at0, dx, dy, across, down, out);
    }
    static I Broadcast(__m128i a) { return _mm256_broadcastsi128_si256(a); }

    // 32-bit pixels or depth words; 16-bit depth words widened to lanes and
    // back.
    static I Load(const uint32_t *p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    }
    static void Store(uint32_t *p, I a) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), a); }
    static I Load(const uint16_t *p) {
        return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
    }
    static void Store(uint16_t *p, I a) {
        // Lanes hold 0..0xFFFF, which unsigned saturation keeps.
        const __m128i words =
            _mm_packus_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p), words);
    }
    // A tap and its right neighbour per lane (both lie in the texture: the
    // caller has checked that no tap is a row's last), in a texture of
    // `words` words. Where every tap lies less than 7 words past the first
    // lane's (as along a row of a magnified texture), the 8 words from there
    // come in one load and each lane picks its two by a byte shuffle;
    // otherwise they are loaded one by one: an AVX2 gather is no faster.
    __attribute__((always_inline)) static I GatherPairs(const uint16_t *texels, int words, I taps) {
        const int first = _mm_cvtsi128_si32(_mm256_castsi256_si128(taps));
        const I offset = _mm256_sub_epi32(taps, _mm256_set1_epi32(first));
        const I highest = _mm256_set1_epi32(6);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(offset, highest), highest)) ==
                -1 &&
            first + 8 <= words) {
            const I window = _mm256_broadcastsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(texels + first)));
            // Each lane's byte offset in all four of its bytes, plus 0, 1, 2
            // and 3: the bytes of its two words.
            const I doubled = _mm256_add_epi32(offset, offset);
            const I spread = _mm256_shuffle_epi8(
                doubled, _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0,
                                          0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12));
            return _mm256_shuffle_epi8(window,
                                       _mm256_add_epi32(spread, _mm256_set1_epi32(0x03020100)));
        }
        alignas(32) int32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(at), taps);
        return _mm256_set_m128i(TexelPairs4(texels, at + 4), TexelPairs4(texels, at));
    }
    // The texels at one row of taps as 16-bit lanes, each half holding its
    // four twice (where the bilinear filter has its second row).
    __attribute__((always_inline)) static I GatherWordsTwice(const uint16_t *texels, I taps) {
        alignas(32) int32_t at[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(at), taps);
        const __m128i words = GatherWords8(texels, at, at + 4);
        return _mm256_set_m128i(_mm_unpackhi_epi64(words, words), _mm_unpacklo_epi64(words, words));
    }
    // The texels at two rows of taps as 16-bit lanes, each half holding its
    // four pixels of the upper row, then of the lower. One by one: a 32-bit
    // gather could read past the texture's last texel.
    static I GatherWords(const uint16_t *texels, I upper, I lower) {
        alignas(32) int32_t at[16];
        _mm256_store_si256(reinterpret_cast<__m256i *>(at), upper);
        _mm256_store_si256(reinterpret_cast<__m256i *>(at + 8), lower);
        return _mm256_set_m128i(GatherWords8(texels, at + 4, at + 12),
                                GatherWords8(texels, at, at + 8));
    }
};

#include "platform/d3d/raster/fused_span_body.inc"

} // namespace

bool PickEightLaneShaders(const FusedChoice &choice, RowShader shaders[2][2]) {
    // Asked once: every draw picks its shaders.
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    if (!available)
        return false;
    PickShaders(choice, shaders);
    return true;
}

#else

bool PickEightLaneShaders(const FusedChoice &, RowShader[2][2]) {
    return false;
}

#endif

} // namespace platform::d3d::raster
