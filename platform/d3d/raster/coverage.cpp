// Coverage: which pixel centres of a row lie inside the three edges.
#include "platform/d3d/raster/stages.h"

#include <algorithm>

namespace platform::d3d::raster {

bool CoverRow(const Triangle &triangle, int y, int *first, int *last) {
    int64_t low = triangle.left;
    int64_t high = triangle.right - 1;
    for (const Edge &edge : triangle.edges) {
        // a*x + k >= 0 over integer x.
        const int64_t k = edge.b * y + edge.c;
        if (edge.a > 0)
            low = std::max(low, -FloorDiv(k, edge.a));
        else if (edge.a < 0)
            high = std::min(high, FloorDiv(k, -edge.a));
        else if (k < 0)
            return false;
    }
    if (low > high)
        return false;
    *first = static_cast<int>(low);
    *last = static_cast<int>(high);
    return true;
}

} // namespace platform::d3d::raster
