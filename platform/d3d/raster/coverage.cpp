// Coverage: which pixel centres of a row lie inside the three edges.
#include "platform/d3d/raster/stages.h"

#include <algorithm>

namespace platform::d3d::raster {

void BeginCoverage(const Triangle &triangle, int top, CoverageWalk *walk) {
    walk->y = top;
    for (int i = 0; i < 3; ++i) {
        const Edge &edge = triangle.edges[i];
        EdgeWalk &e = walk->edges[i];
        const int64_t k = edge.b * walk->y + edge.c;
        e.divisor = edge.a > 0 ? edge.a : -edge.a;
        if (e.divisor == 0) {
            e.quotient = k; // a horizontal edge: only the sign of k matters
            e.stepQuotient = edge.b;
            continue;
        }
        e.quotient = FloorDiv(k, e.divisor);
        e.remainder = k - e.quotient * e.divisor;
        e.stepQuotient = FloorDiv(edge.b, e.divisor);
        e.stepRemainder = edge.b - e.stepQuotient * e.divisor;
    }
}

} // namespace platform::d3d::raster
