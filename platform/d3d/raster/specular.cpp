// Specular: added to the colour after the texture stages and before
// blending, per channel with saturation. Its alpha is the fog factor, which
// only fog reads.
#include "platform/d3d/raster/lanes.h"
#include "platform/d3d/raster/stages.h"

namespace platform::d3d::raster {

void AddSpecular(Span *span) {
    const int n = span->count;
    float *const colour[3] = {span->r, span->g, span->b};
    const float *const specular[3] = {span->sr, span->sg, span->sb};
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < n; ++i)
            colour[c][i] += specular[c][i];
        SaturateLanes(colour[c], n);
    }
}

} // namespace platform::d3d::raster
