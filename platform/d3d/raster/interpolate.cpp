// Attribute interpolation: depth linear in screen space, colours and texture
// coordinates perspective-correct through the interpolated 1/w.
#include "platform/d3d/raster/lanes.h"
#include "platform/d3d/raster/stages.h"

namespace platform::d3d::raster {
namespace {

// Fills out[i] with the plane's value at pixel (x + i, y), four lanes at a
// time (the lanes past the span are scratch): base + step * i, as in scalar.
void Evaluate(int plane, const Triangle &t, int x, int y, int count, float *out) {
    const SpanPlane along = PlaneAlongSpan(t.PlaneOf(plane), t, x, y);
    __m128 index = _mm_setr_ps(0, 1, 2, 3);
    const __m128 four = _mm_set1_ps(4);
    for (int i = 0; i < LaneCount(count); i += 4) {
        _mm_store_ps(out + i, SpanPlaneAt(along, index));
        index = _mm_add_ps(index, four);
    }
}

} // namespace

void InterpolateSpan(const Triangle &t, const Needs &needs, Span *span) {
    const int x = span->x, y = span->y, n = span->count;
    Evaluate(kPlaneZ, t, x, y, n, span->z);
    float *const targets[kAttributeCount] = {span->r,  span->g,  span->b, span->a, span->sr,
                                             span->sg, span->sb, span->u, span->v};
    int wanted[kAttributeCount];
    int count = 0;
    for (int k = 0; k < kAttributeCount; ++k) {
        if (!needs.Wants(k))
            continue;
        wanted[count++] = k;
    }
    for (int j = 0; j < count; ++j)
        Evaluate(kPlaneAttributes + wanted[j], t, x, y, n, targets[wanted[j]]);
    if (!t.perspective)
        return;
    alignas(32) float w[kSpanMax];
    Evaluate(kPlaneRhw, t, x, y, n, w);
    const __m128 one = _mm_set1_ps(1.0f);
    for (int i = 0; i < LaneCount(n); i += 4)
        _mm_store_ps(w + i, _mm_div_ps(one, _mm_load_ps(w + i)));
    for (int j = 0; j < count; ++j) {
        float *values = targets[wanted[j]];
        for (int i = 0; i < LaneCount(n); i += 4)
            _mm_store_ps(values + i, _mm_mul_ps(_mm_load_ps(values + i), _mm_load_ps(w + i)));
    }
}

} // namespace platform::d3d::raster
