// The rasterizer's pipeline, one function per stage in data-flow order. A
// triangle is set up once, cut into spans of one row, and each span passes
// through the fragment stages; the plan picks a specialised version of a
// stage where the state allows one, the general version otherwise.
#pragma once

#include "platform/d3d/raster/raster_types.h"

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

// A triangle ready for scanning.
struct Triangle {
    Edge edges[3];
    int left = 0, top = 0, right = 0, bottom = 0; // pixel box, half-open
    double x0 = 0, y0 = 0;                        // origin of the planes
    Plane z;
    Plane rhw;                         // perspective: 1/w; absent when affine
    Plane attributes[kAttributeCount]; // premultiplied by rhw when perspective
    bool perspective = false;
    bool minifying = false; // more than one texel per pixel: use the min filter
};

// setup: culls by winding, snaps to 1/256 pixel, builds edges and planes.
// False when nothing is to be drawn. `flat` is the vertex whose colours a
// flat-shaded triangle takes.
bool SetupTriangle(const RasterState &state, const RasterTarget &target, const Vertex &v0,
                   const Vertex &v1, const Vertex &v2, const Vertex &flat, Triangle *triangle);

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
void BeginCoverage(const Triangle &triangle, CoverageWalk *walk);
// The covered pixels of the walk's row as [*first, *last] (false when none),
// then steps to the next row.
bool CoverRow(const Triangle &triangle, CoverageWalk *walk, int *first, int *last);

// interpolation: depth, colours and, when asked for, specular and texture
// coordinates of a span.
void InterpolateSpan(const Triangle &triangle, bool wantSpecular, bool wantTexture, Span *span);

// depth: quantizes the span's z into `depth`, tests it against the buffer
// and clears `live` where it fails, answering whether any pixel is still
// live; WriteDepth stores the depth of the pixels still live.
bool TestDepth(const RasterState &state, const DepthView &depth, Span *span);
void WriteDepth(const DepthView &depth, const Span *span);
// The stored word for depth z (0..1) under the buffer's z mask.
uint32_t DepthValue(const DepthView &depth, float z);

// sampling: the texel of each pixel for one stage into tr/tg/tb/ta.
void SampleTexture(const StageState &stage, bool minifying, Span *span);

// texture stages: combines diffuse, texels, specular and the factor into the
// current colour (r/g/b/a), stage by stage.
void CombineStages(const RasterState &state, bool minifying, Span *span);

// specular: adds the specular colour to the current colour, saturating.
void AddSpecular(Span *span);

// alpha test: clears `live` where the alpha comparison fails.
void TestAlpha(const RasterState &state, Span *span);

// blending: mixes the current colour with the target's pixels by the source
// and destination factors (only called while blending is enabled).
void BlendSpan(const RasterState &state, const ColourView &target, Span *span);

// output: rounds, dithers into 16-bit targets when enabled, packs and stores
// the live pixels.
void WriteSpan(const RasterState &state, const ColourView &target, const Span *span);

} // namespace platform::d3d::raster
