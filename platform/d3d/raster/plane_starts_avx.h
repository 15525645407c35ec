// Four planes' starts at once in a 256-bit register of doubles, for the
// eight- and sixteen-lane builds of the fused shaders. Like fused_span.h,
// each includes this inside its unnamed namespace after its target switch
// (and after <immintrin.h>), so that each has a copy built for its own
// instruction set.

// at0 + dx * across + dy * down for four planes, in double, rounded to float
// into out: the four-lane build's PlaneStarts, plane for plane.
inline void FourPlaneStarts(const double *at0, const double *dx, const double *dy, double across,
                            double down, float *out) {
    const __m256d value =
        _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(at0),
                                    _mm256_mul_pd(_mm256_loadu_pd(dx), _mm256_set1_pd(across))),
                      _mm256_mul_pd(_mm256_loadu_pd(dy), _mm256_set1_pd(down)));
    _mm_storeu_ps(out, _mm256_cvtpd_ps(value));
}
