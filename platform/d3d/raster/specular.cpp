// Specular: added to the colour after the texture stages and before
// blending, per channel with saturation. Its alpha is the fog factor, which
// only fog reads.
#include "platform/d3d/raster/stages.h"

#include <algorithm>

namespace platform::d3d::raster {

void AddSpecular(Span *span) {
    const int n = span->count;
    for (int i = 0; i < n; ++i) {
        span->r[i] = std::min(255.0f, span->r[i] + span->sr[i]);
        span->g[i] = std::min(255.0f, span->g[i] + span->sg[i]);
        span->b[i] = std::min(255.0f, span->b[i] + span->sb[i]);
    }
}

} // namespace platform::d3d::raster
