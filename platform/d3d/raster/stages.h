// The rasterizer's pipeline, one function per stage in data-flow order. A
// triangle is set up once, cut into spans of one row, and each span passes
// through the fragment stages; the plan picks a specialised version of a
// stage where the state allows one, the general version otherwise.
#pragma once

#include "platform/d3d/raster/lanes.h"

#include <algorithm>

namespace platform::d3d::raster {

// An attribute as a plane over the screen: value(x, y) = at0 + dx*(x-x0) + dy*(y-y0).
struct Plane {
    double at0 = 0;
    double dx = 0;
    double dy = 0;
};

// An edge in 24.8 fixed point over pixel centres: covered where
// a*px + b*py + c >= 0 (the fill rule's tie-break is folded into c).
struct Edge {
    int64_t a = 0;
    int64_t b = 0;
    int64_t c = 0;
};

// Rounds towards negative infinity, as the edge equations need.
inline int64_t FloorDiv(int64_t numerator, int64_t denominator) {
    int64_t quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)))
        --quotient;
    return quotient;
}

enum Attribute { kR, kG, kB, kA, kSR, kSG, kSB, kU, kV, kAttributeCount };

// A triangle's planes side by side: z, rhw, then the attributes in their
// order, so that setup builds them together and a span evaluates its starts
// together. Room for one more keeps the count even for pairs of doubles.
constexpr int kPlaneZ = 0, kPlaneRhw = 1, kPlaneAttributes = 2;
constexpr int kPlanes = kPlaneAttributes + kAttributeCount;
constexpr int kPlaneRoom = (kPlanes + 1) & ~1;

// A triangle ready for scanning. Plane p's value at (x, y) is
// at0[p] + dx[p] * (x - x0) + dy[p] * (y - y0); rhw is 1/w under
// perspective (1 otherwise) and the attributes are premultiplied by it.
// Setup fills the planes a draw uses (see PlanesUsed).
struct Triangle {
    Edge edges[3];
    int left = 0, top = 0, right = 0, bottom = 0; // pixel box, half-open
    double x0 = 0, y0 = 0;                        // origin of the planes
    alignas(16) double at0[kPlaneRoom] = {};
    alignas(16) double dx[kPlaneRoom] = {};
    alignas(16) double dy[kPlaneRoom] = {};
    float step[kPlaneRoom] = {}; // dx in single precision: a span's step per pixel
    bool perspective = false;
    bool minifying = false; // more than one texel per pixel: use the min filter
    Plane PlaneOf(int p) const { return {at0[p], dx[p], dy[p]}; }
};

// What a draw needs beyond depth and diffuse, decided once per draw.
struct Needs {
    bool texture;
    bool specular;
    bool depthTest;
    // Whether attribute k is interpolated at all.
    bool Wants(int k) const {
        return !((k >= kSR && k <= kSB && !specular) || (k >= kU && !texture));
    }
};
// The planes setup builds for a draw: z, rhw and the attributes up to the
// last one `needs` wants.
inline int PlanesUsed(const Needs &needs) {
    return needs.texture    ? kPlanes
           : needs.specular ? kPlaneAttributes + kSB + 1
                            : kPlaneAttributes + kA + 1;
}

// setup: culls by winding, snaps to 1/256 pixel, builds edges and the planes
// of the attributes `needs` wants. False when nothing is to be drawn. `flat`
// is the vertex whose colours a flat-shaded triangle takes. The corners lie
// inside the guard band (clip.h).
bool SetupTriangle(const RasterState &state, const RasterTarget &target, const Needs &needs,
                   const Vertex &v0, const Vertex &v1, const Vertex &v2, const Vertex &flat,
                   Triangle *triangle);

// coverage: walks the rows of a triangle downwards from its top row. Each
// edge's bound on x is floor(k / d) for k = b*y + c, kept as quotient and
// remainder and stepped from row to row without a division.
struct EdgeWalk {
    int64_t quotient = 0, remainder = 0; // floor(k / d) and k mod d on this row
    int64_t stepQuotient = 0, stepRemainder = 0;
    int64_t divisor = 0; // |a|; 0 for a horizontal edge, where k is kept instead
};
struct CoverageWalk {
    int y = 0;
    EdgeWalk edges[3];
};
// Starts the walk at row `top` (the triangle's top row or one below it).
void BeginCoverage(const Triangle &triangle, int top, CoverageWalk *walk);
// The covered pixels of the walk's row as [*first, *last] (false when none),
// then steps to the next row. Always inline: it runs once per row of every
// triangle, and the walk stays in registers.
__attribute__((always_inline)) inline bool CoverRow(const Triangle &triangle, CoverageWalk *walk,
                                                    int *first, int *last) {
    // On row y, a*x + k >= 0 over integer x: x >= -floor(k / a) for a > 0,
    // x <= floor(k / -a) for a < 0, and k >= 0 for a = 0.
    int64_t low = triangle.left;
    int64_t high = triangle.right - 1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        EdgeWalk &e = walk->edges[i];
        if (e.divisor == 0) {
            inside = inside && e.quotient >= 0;
            e.quotient += e.stepQuotient;
            continue;
        }
        if (triangle.edges[i].a > 0)
            low = std::max(low, -e.quotient);
        else
            high = std::min(high, e.quotient);
        // The carry into the quotient without a branch: its direction
        // changes from row to row and would be mispredicted half the time.
        e.remainder += e.stepRemainder;
        const int64_t carry = -static_cast<int64_t>(e.remainder >= e.divisor);
        e.quotient += e.stepQuotient - carry;
        e.remainder -= e.divisor & carry;
    }
    ++walk->y;
    if (!inside || low > high)
        return false;
    *first = static_cast<int>(low);
    *last = static_cast<int>(high);
    return true;
}

// The covered pixels of a triangle's rows [top, bottom) in spans of up to
// kSpanMax, each handed to span(x, y, count), walking from `walk` (at `top`
// or a row above it: rows above `top` only step the walk). Always inline, as
// CoverRow.
template <typename Span>
__attribute__((always_inline)) inline void ForEachSpan(const Triangle &triangle, CoverageWalk walk,
                                                       int top, int bottom, Span span) {
    while (walk.y < bottom) {
        const int y = walk.y;
        int first = 0, last = 0;
        if (!CoverRow(triangle, &walk, &first, &last) || y < top)
            continue;
        for (int x = first; x <= last; x += kSpanMax)
            span(x, y, std::min(kSpanMax, last + 1 - x));
    }
}

// A plane along the row of a span that starts at (x, y): its value at pixel
// x + i is base + step * i in single precision, from a start evaluated in
// double.
struct SpanPlane {
    __m128 base, step;
};
// The start: the plane `across` and `down` from its origin.
inline float PlaneStart(double at0, double dx, double dy, double across, double down) {
    return static_cast<float>(at0 + dx * across + dy * down);
}
inline SpanPlane PlaneAlongSpan(const Plane &plane, const Triangle &t, int x, int y) {
    const float start = PlaneStart(plane.at0, plane.dx, plane.dy, x - t.x0, y - t.y0);
    return {_mm_set1_ps(start), _mm_set1_ps(static_cast<float>(plane.dx))};
}
// The values at the four pixels `index` (0-based along the span).
inline __m128 SpanPlaneAt(const SpanPlane &plane, __m128 index) {
    return _mm_add_ps(plane.base, _mm_mul_ps(plane.step, index));
}

// interpolation: depth, colours and, when asked for, specular and texture
// coordinates of a span.
void InterpolateSpan(const Triangle &triangle, const Needs &needs, Span *span);

// depth: quantizes the span's z into `depth`, tests it against the buffer
// and clears `live` where it fails, answering whether any pixel is still
// live; WriteDepth stores the depth of the pixels still live.
bool TestDepth(const RasterState &state, const DepthView &depth, Span *span);
void WriteDepth(const DepthView &depth, const Span *span);
// The position of a mask's lowest set bit (0 for an empty mask).
int MaskShift(uint32_t mask);
// The stored word for depth z (0..1) under the buffer's z mask.
uint32_t DepthValue(const DepthView &depth, float z);

// sampling: the texel of each pixel for one stage into tr/tg/tb/ta.
void SampleTexture(const StageState &stage, bool minifying, Span *span);

// Whether a stage operation with these arguments reads the stage's texture.
bool OperationReadsTexture(DWORD op, DWORD arg1, DWORD arg2);

// texture stages: combines diffuse, texels, specular and the factor into the
// current colour (r/g/b/a), stage by stage.
void CombineStages(const RasterState &state, bool minifying, Span *span);

// Whether the texture stages leave the diffuse colour and alpha as they
// are: stage 0 off, or an untextured single stage whose operations would
// read only the texture.
bool PassesDiffuse(const RasterState &state);

// specular: adds the specular colour to the current colour, saturating.
void AddSpecular(Span *span);

// alpha test: clears `live` where the alpha comparison fails.
void TestAlpha(const RasterState &state, Span *span);

// blending: mixes the current colour with the target's pixels by the source
// and destination factors (only called while blending is enabled).
void BlendSpan(const RasterState &state, const ColourView &target, Span *span);
// The destination factor in effect (the BOTH modes set it from the source's).
DWORD DestinationBlend(const RasterState &state);

// output: rounds, dithers into 16-bit targets when enabled, packs and stores
// the live pixels.
void WriteSpan(const RasterState &state, const ColourView &target, const Span *span);

// fused: whole spans of the most common states through every stage at once.
enum class TexelAlpha { Diffuse, Texel, Modulated }; // where a textured pixel's alpha comes from
enum class DepthUse { None, Test, TestAndWrite };
enum class Blending { None, Overlay, Additive };
// The choices that pick a draw's fused shaders.
struct FusedChoice {
    bool textured;
    bool specular;
    DepthUse depth;
    Blending blending;
};
// A 16-bit texel channel's widening to 8 bits in 16-bit lanes: the high
// word of ((word << up) & mask) * multiplier, or fill when absent. The
// shift puts the channel at the top of the word, where the high word of the
// product is the widening (value * m) >> s of pixel_formats.h exactly.
struct ChannelWideningLanes {
    __m128i up, mask, multiplier, fill;
};
enum TexelChannel { kRed, kGreen, kBlue, kAlpha };
struct FusedTriangle;
// Shades the covered pixels of a triangle's rows [top, bottom), walking
// its coverage from `from` (at `top` or a row above it).
using RowShader = void (*)(const FusedTriangle &triangle, const CoverageWalk &from, int top,
                           int bottom);
// What a draw fixes for all its triangles.
struct FusedPlan {
    const ColourView *colour = nullptr;
    const DepthView *depth = nullptr; // null without a depth test
    DWORD zFunc = D3DCMP_ALWAYS;
    int depthShift = 0;
    float depthScale = 0;                // the largest stored depth value
    const ColourView *texture = nullptr; // stage 0's, 16-bit, wrapping by masks
    ChannelWideningLanes widening[4];    // its red, green, blue and alpha
    TexelAlpha texelAlpha = TexelAlpha::Diffuse;
    bool minLinear = false, magLinear = false;
    RowShader shaders[2][2] = {}; // by [bilinear][perspective]
    // The same for triangles at least kWideTriangle pixels wide: sixteen
    // lanes where the processor has them, otherwise the shaders above.
    RowShader wideTriangleShaders[2][2] = {};
};
// Narrower triangles keep to eight lanes: their rows seldom fill sixteen.
constexpr int kWideTriangle = 32;
struct FusedTriangle {
    const FusedPlan *plan = nullptr;
    const Triangle *triangle = nullptr;
};
// Whether the state takes the fused shaders; fills `plan` when it does.
bool PlanFused(const RasterState &state, const RasterTarget &target, FusedPlan *plan);
// The fused shaders work on 4 pixels at a time (SSE2), on 8 where the
// processor has AVX2 and, for wide triangles, on 16 where it has AVX-512.
// The widest the processor has is the default; BOBLING_RASTER_LANES=4 or 8
// keeps them narrower. The pixels are the same.
int FusedLanes();
// Sets the widest width (4, 8 or 16) when the processor has it; answers the
// width now in use.
int SetFusedLanes(int lanes);
// The 8-lane table (fused_avx2.cpp) and the 16-lane one (fused_avx512.cpp);
// false where they are not built or the processor lacks their instructions.
bool PickEightLaneShaders(const FusedChoice &choice, RowShader shaders[2][2]);
bool PickSixteenLaneShaders(const FusedChoice &choice, RowShader shaders[2][2]);
// The shader for one triangle of the draw, with `fused` pointing at both.
RowShader PlaceFused(const FusedPlan &plan, const Triangle &triangle, FusedTriangle *fused);

} // namespace platform::d3d::raster
