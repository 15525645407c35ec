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

bool CoverRow(const Triangle &triangle, CoverageWalk *walk, int *first, int *last) {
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

} // namespace platform::d3d::raster
