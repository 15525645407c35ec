// Attribute interpolation: depth linear in screen space, colours and texture
// coordinates perspective-correct through the interpolated 1/w.
#include "platform/d3d/raster/stages.h"

namespace platform::d3d::raster {
namespace {

// Fills out[i] with the plane's value at pixel (x + i, y).
void Evaluate(const Plane &plane, const Triangle &t, int x, int y, int count, float *out) {
    const double start = plane.at0 + plane.dx * (x - t.x0) + plane.dy * (y - t.y0);
    const float base = static_cast<float>(start);
    const float step = static_cast<float>(plane.dx);
    for (int i = 0; i < count; ++i)
        out[i] = base + step * static_cast<float>(i);
}

} // namespace

void InterpolateSpan(const Triangle &t, bool wantSpecular, bool wantTexture, Span *span) {
    const int x = span->x, y = span->y, n = span->count;
    Evaluate(t.z, t, x, y, n, span->z);
    float *const targets[kAttributeCount] = {span->r,  span->g,  span->b, span->a, span->sr,
                                             span->sg, span->sb, span->u, span->v};
    int wanted[kAttributeCount];
    int count = 0;
    for (int k = 0; k < kAttributeCount; ++k) {
        if ((k >= kSR && k <= kSB && !wantSpecular) || (k >= kU && !wantTexture))
            continue;
        wanted[count++] = k;
    }
    for (int j = 0; j < count; ++j)
        Evaluate(t.attributes[wanted[j]], t, x, y, n, targets[wanted[j]]);
    if (!t.perspective)
        return;
    alignas(32) float w[kSpanMax];
    Evaluate(t.rhw, t, x, y, n, w);
    for (int i = 0; i < n; ++i)
        w[i] = 1.0f / w[i];
    for (int j = 0; j < count; ++j) {
        float *values = targets[wanted[j]];
        for (int i = 0; i < n; ++i)
            values[i] *= w[i];
    }
}

} // namespace platform::d3d::raster
