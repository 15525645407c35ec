// Guard-band clipping: a triangle reaching far beyond the target is cut to a
// square around it in screen space before setup, so that the fixed-point edge
// equations never overflow. Attributes of new vertices are interpolated as
// the rasterizer would (perspective-correct through rhw).
#include "platform/d3d/raster/clip.h"

#include <algorithm>
#include <cmath>

namespace platform::d3d::raster {
namespace {

uint32_t LerpColour(uint32_t a, uint32_t b, float wa, float wb, float sum) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF),
                    cb = static_cast<float>((b >> shift) & 0xFF);
        const float value = (ca * wa + cb * wb) / sum;
        out |= static_cast<uint32_t>(std::min(255.0f, std::max(0.0f, value)) + 0.5f) << shift;
    }
    return out;
}

// The point at fraction t from a to b along the screen-space edge.
Vertex Between(const Vertex &a, const Vertex &b, float t) {
    Vertex v;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.z = a.z + (b.z - a.z) * t;
    v.rhw = a.rhw + (b.rhw - a.rhw) * t;
    const float wa = a.rhw * (1 - t), wb = b.rhw * t, sum = wa + wb;
    v.diffuse = LerpColour(a.diffuse, b.diffuse, wa, wb, sum);
    v.specular = LerpColour(a.specular, b.specular, wa, wb, sum);
    v.tu = (a.tu * wa + b.tu * wb) / sum;
    v.tv = (a.tv * wa + b.tv * wb) / sum;
    return v;
}

// Keeps the part of the polygon where sign * coordinate <= limit.
int ClipAgainst(const Vertex *in, int count, bool useX, float sign, Vertex *out) {
    int produced = 0;
    for (int i = 0; i < count; ++i) {
        const Vertex &a = in[i];
        const Vertex &b = in[(i + 1) % count];
        const float da = sign * (useX ? a.x : a.y) - kGuardBand;
        const float db = sign * (useX ? b.x : b.y) - kGuardBand;
        if (da <= 0)
            out[produced++] = a;
        if ((da <= 0) != (db <= 0))
            out[produced++] = Between(a, b, da / (da - db));
    }
    return produced;
}

} // namespace

int ClipToGuardBand(const Vertex &v0, const Vertex &v1, const Vertex &v2,
                    Vertex polygon[kClipMax]) {
    Vertex scratch[kClipMax];
    polygon[0] = v0;
    polygon[1] = v1;
    polygon[2] = v2;
    int count = 3;
    count = ClipAgainst(polygon, count, true, 1, scratch);
    count = ClipAgainst(scratch, count, true, -1, polygon);
    count = ClipAgainst(polygon, count, false, 1, scratch);
    count = ClipAgainst(scratch, count, false, -1, polygon);
    return count;
}

} // namespace platform::d3d::raster
