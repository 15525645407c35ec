// Triangle setup: winding and culling, snapping to the sub-pixel grid, edge
// equations with the top-left fill rule, and attribute planes.
#include "platform/d3d/raster/stages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform::d3d::raster {
namespace {

constexpr int kSubPixelBits = 8;
constexpr double kSubPixels = 1 << kSubPixelBits;

// Edge from a to b of a clockwise (on screen, y down) triangle: the inside is
// on its right. Pixels exactly on the edge belong to it when it is a top edge
// (horizontal, running right) or a left edge (running up).
Edge MakeEdge(int64_t xa, int64_t ya, int64_t xb, int64_t yb) {
    const int64_t dx = xb - xa;
    const int64_t dy = yb - ya;
    Edge edge;
    edge.a = -dy * (1 << kSubPixelBits);
    edge.b = dx * (1 << kSubPixelBits);
    edge.c = dy * xa - dx * ya;
    const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
    edge.c -= !topLeft;
    return edge;
}

// A corner's x and y on the sub-pixel grid, rounded half away from zero, as
// the low two 32-bit lanes (setup only sees corners inside the guard band,
// so they fit). A float scaled by 256 has at most 24 significant bits, so
// adding one half, with the value's sign, is exact in double.
__m128i SnapCorner(const Vertex &v) {
    static_assert(offsetof(Vertex, y) == offsetof(Vertex, x) + sizeof(float), "x, then y");
    const __m128 position = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double *>(&v.x)));
    const __m128d scaled = _mm_mul_pd(_mm_cvtps_pd(position), _mm_set1_pd(kSubPixels));
    const __m128d half = _mm_or_pd(_mm_and_pd(scaled, _mm_set1_pd(-0.0)), _mm_set1_pd(0.5));
    return _mm_cvttpd_epi32(_mm_add_pd(scaled, half));
}

// The pixel columns or rows whose centres a sub-pixel range [low, high]
// reaches, as the first and one past the last. >> on a negative value shifts
// in its sign (as GCC and Clang do), so it rounds towards negative infinity.
int FirstPixel(int64_t low) {
    return static_cast<int>((low + (1 << kSubPixelBits) - 1) >> kSubPixelBits);
}
int EndPixel(int64_t high) {
    return static_cast<int>((high >> kSubPixelBits) + 1);
}

// A colour's red, green, blue and alpha as doubles times `weight`, as two
// pairs (each byte is exact as a double, so this is the channel's value
// times the weight rounded once).
struct ChannelPairs {
    __m128d redGreen, blueAlpha;
};
ChannelPairs WeightedChannels(uint32_t colour, __m128d weight) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_unpacklo_epi16(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(colour)), zero), zero);
    // In memory the bytes are blue, green, red, alpha.
    const __m128i rgba = _mm_shuffle_epi32(bytes, _MM_SHUFFLE(3, 0, 1, 2));
    return {_mm_mul_pd(_mm_cvtepi32_pd(rgba), weight),
            _mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(rgba, rgba)), weight)};
}

// A corner's value of every plane: z, its perspective weight, then the
// attributes `needs` wants times the weight (the others, and the room at the
// end, 0).
void CornerValues(const Vertex &v, double weight, const Needs &needs, double out[kPlaneRoom]) {
    static_assert(kPlaneZ == 0 && kPlaneRhw == 1 && kPlaneAttributes == 2 && kR == 0 && kSR == 4 &&
                      kU == 7 && kPlaneRoom == 12,
                  "the pairs below follow the planes' order");
    const __m128d weights = _mm_set1_pd(weight), zero = _mm_setzero_pd();
    const ChannelPairs diffuse = WeightedChannels(v.diffuse, weights);
    const ChannelPairs specular =
        needs.specular ? WeightedChannels(v.specular, weights) : ChannelPairs{zero, zero};
    const __m128d texture =
        needs.texture ? _mm_mul_pd(_mm_cvtps_pd(_mm_setr_ps(v.tu, v.tv, 0, 0)), weights) : zero;
    _mm_store_pd(out, _mm_setr_pd(v.z, weight));
    _mm_store_pd(out + 2, diffuse.redGreen);
    _mm_store_pd(out + 4, diffuse.blueAlpha);
    _mm_store_pd(out + 6, specular.redGreen);
    _mm_store_pd(out + 8, _mm_unpacklo_pd(specular.blueAlpha, texture)); // blue, then u
    _mm_store_pd(out + 10, _mm_unpackhi_pd(texture, zero));              // v, then the room
}

// The planes [0, used) of a triangle from each corner's values, two at a
// time: value = at0 + dx * (x - x0) + dy * (y - y0) through the corners, for
// corner 1 at (x10, y10) and corner 2 at (x20, y20) from corner 0.
struct PlaneBuilder {
    double x10, y10, x20, y20, inverseArea;
    void Build(const double corner[3][kPlaneRoom], int used, Triangle *t) const {
        const __m128d x10s = _mm_set1_pd(x10), y10s = _mm_set1_pd(y10), x20s = _mm_set1_pd(x20),
                      y20s = _mm_set1_pd(y20), inverse = _mm_set1_pd(inverseArea);
        for (int p = 0; p < used; p += 2) {
            const __m128d a0 = _mm_load_pd(corner[0] + p), a1 = _mm_load_pd(corner[1] + p),
                          a2 = _mm_load_pd(corner[2] + p);
            const __m128d d1 = _mm_sub_pd(a1, a0), d2 = _mm_sub_pd(a2, a0);
            const __m128d dx =
                _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(d1, y20s), _mm_mul_pd(d2, y10s)), inverse);
            const __m128d dy =
                _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(d2, x10s), _mm_mul_pd(d1, x20s)), inverse);
            _mm_store_pd(t->at0 + p, a0);
            _mm_store_pd(t->dx + p, dx);
            _mm_store_pd(t->dy + p, dy);
            _mm_storel_pi(reinterpret_cast<__m64 *>(t->step + p), _mm_cvtpd_ps(dx));
        }
    }
};

double At(const Plane &plane, double dx, double dy) {
    return plane.at0 + plane.dx * dx + plane.dy * dy;
}

} // namespace

bool SetupTriangle(const RasterState &state, const RasterTarget &target, const Needs &needs,
                   const Vertex &v0, const Vertex &v1, const Vertex &v2, const Vertex &flat,
                   Triangle *triangle) {
    const Vertex *vertex[3] = {&v0, &v1, &v2};
    int64_t sx[3], sy[3];
    for (int i = 0; i < 3; ++i) {
        const __m128i snapped = SnapCorner(*vertex[i]);
        sx[i] = _mm_cvtsi128_si32(snapped);
        sy[i] = _mm_cvtsi128_si32(_mm_shuffle_epi32(snapped, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    const int64_t area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    if (area == 0)
        return false;
    // Positive area is clockwise on screen.
    if (state.cullMode == D3DCULL_CCW && area < 0)
        return false;
    if (state.cullMode == D3DCULL_CW && area > 0)
        return false;
    if (area < 0) {
        std::swap(vertex[1], vertex[2]);
        std::swap(sx[1], sx[2]);
        std::swap(sy[1], sy[2]);
    }

    Triangle &t = *triangle;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        t.edges[i] = MakeEdge(sx[i], sy[i], sx[j], sy[j]);
    }
    const int64_t minX = std::min({sx[0], sx[1], sx[2]});
    const int64_t maxX = std::max({sx[0], sx[1], sx[2]});
    const int64_t minY = std::min({sy[0], sy[1], sy[2]});
    const int64_t maxY = std::max({sy[0], sy[1], sy[2]});
    t.left = std::max(FirstPixel(minX), target.clipLeft);
    t.top = std::max(FirstPixel(minY), target.clipTop);
    t.right = std::min(EndPixel(maxX), target.clipRight);
    t.bottom = std::min(EndPixel(maxY), target.clipBottom);
    if (t.left >= t.right || t.top >= t.bottom)
        return false;

    // Planes over the snapped positions, so that colours follow the coverage.
    double px[3], py[3];
    for (int i = 0; i < 3; ++i) {
        px[i] = sx[i] / kSubPixels;
        py[i] = sy[i] / kSubPixels;
    }
    t.x0 = px[0];
    t.y0 = py[0];
    const PlaneBuilder planes{px[1] - px[0], py[1] - py[0], px[2] - px[0], py[2] - py[0],
                              kSubPixels * kSubPixels / static_cast<double>(std::llabs(area))};

    t.perspective = !(vertex[0]->rhw == vertex[1]->rhw && vertex[1]->rhw == vertex[2]->rhw);
    double weight[3] = {1, 1, 1};
    if (t.perspective) {
        // Scaled so that the largest weight is 1: only the ratios matter.
        const double largest = std::max({vertex[0]->rhw, vertex[1]->rhw, vertex[2]->rhw});
        for (int i = 0; i < 3; ++i)
            weight[i] = vertex[i]->rhw / largest;
    }
    alignas(16) double corner[3][kPlaneRoom];
    for (int i = 0; i < 3; ++i)
        CornerValues(*vertex[i], weight[i], needs, corner[i]);
    planes.Build(corner, PlanesUsed(needs), &t);
    if (!t.perspective) {
        t.at0[kPlaneRhw] = 1;
        t.dx[kPlaneRhw] = t.dy[kPlaneRhw] = 0;
        t.step[kPlaneRhw] = 0;
    }
    if (state.shadeMode == D3DSHADE_FLAT) {
        // The flat vertex's colours over the whole triangle (times rhw).
        alignas(16) double flatValues[kPlaneRoom];
        CornerValues(flat, 1.0, needs, flatValues);
        const Plane rhw = t.PlaneOf(kPlaneRhw);
        for (int k = 0; k < kU; ++k) {
            if (!needs.Wants(k))
                continue;
            const int p = kPlaneAttributes + k;
            const double value = flatValues[p];
            t.at0[p] = value * rhw.at0;
            t.dx[p] = value * rhw.dx;
            t.dy[p] = value * rhw.dy;
            t.step[p] = static_cast<float>(t.dx[p]);
        }
    }

    // Texels per pixel at the centroid decides between the min and mag filter;
    // without a texture nothing reads it.
    t.minifying = false;
    if (!state.stages[0].texture && !state.stages[1].texture)
        return true;
    const double cx = (px[1] + px[2] - 2 * px[0]) / 3, cy = (py[1] + py[2] - 2 * py[0]) / 3;
    const Plane rhw = t.PlaneOf(kPlaneRhw), planeU = t.PlaneOf(kPlaneAttributes + kU),
                planeV = t.PlaneOf(kPlaneAttributes + kV);
    const double w = 1.0 / At(rhw, cx, cy);
    const double u = At(planeU, cx, cy) * w, v = At(planeV, cx, cy) * w;
    const double dudx = (planeU.dx - u * rhw.dx) * w;
    const double dudy = (planeU.dy - u * rhw.dy) * w;
    const double dvdx = (planeV.dx - v * rhw.dx) * w;
    const double dvdy = (planeV.dy - v * rhw.dy) * w;
    const StageState &stage0 = state.stages[0];
    const double width = stage0.texture ? stage0.texture->width : 1;
    const double height = stage0.texture ? stage0.texture->height : 1;
    const double scale =
        std::max(std::hypot(dudx * width, dvdx * height), std::hypot(dudy * width, dvdy * height));
    t.minifying = scale > 1.0;
    return true;
}

} // namespace platform::d3d::raster
