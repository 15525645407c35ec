// Which pixels a triangle covers: the top-left fill rule with pixel centres
// at integer coordinates, shared edges, random triangles against a reference,
// and vertices that must not draw or must be clipped.
#include "raster_fixture.h"
#include "tests/support/test_seed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <tuple>

namespace raster_test {
namespace {

// Draws rectangles and triangles into small images and compares the written pixels with hand-drawn
// pictures, single pixels or an integer reference test. The cases run on both the software and the
// GL backend, and the rectangle and right-triangle cases also in three pixel formats. The backend
// is a process-wide choice, so a fixture selects it before a test and puts the software one back
// afterwards. The checks take a new image to be all zero, so a non-zero pixel is one that was
// drawn.
struct FillCase {
    const char *name;
    float left, top, right, bottom;
    const char *picture;
};

class FillConvention : public ::testing::TestWithParam<std::tuple<Backend, PixelFormat>> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no result is credited to a
    // backend that could not be selected.
    void SetUp() override { ASSERT_TRUE(UseBackend(std::get<0>(GetParam()))); }
    void TearDown() override { UseBackend(Backend::Software); }
    PixelFormat Format() const { return std::get<1>(GetParam()); }
};

TEST_P(FillConvention, RectanglesCoverPixelCentresByTheTopLeftRule) {
    // A shift this small moves no edge past a neighbouring centre, but it decides those lying
    // exactly on one. Moved right, the span 2 to 6 becomes 2.016 to 6.016 and covers columns 3 to
    // 6; moved left, it becomes 1.984 to 5.984 and still covers 2 to 5.
    constexpr float kShift = 1.0f / 64;
    const FillCase cases[] = {
        {"edges on pixel centres", 2, 2, 6, 6,
         "........\n........\n..####..\n..####..\n..####..\n..####..\n........\n........\n"},
        {"edges between centres", 1.5f, 1.5f, 5.5f, 4.5f,
         "........\n........\n..####..\n..####..\n..####..\n........\n........\n........\n"},
        {"shifted right and down by 1/64", 2 + kShift, 2 + kShift, 6 + kShift, 6 + kShift,
         "........\n........\n........\n...####.\n...####.\n...####.\n...####.\n........\n"},
        {"shifted left and up by 1/64", 2 - kShift, 2 - kShift, 6 - kShift, 6 - kShift,
         "........\n........\n..####..\n..####..\n..####..\n..####..\n........\n........\n"},
        {"whole target", 0, 0, 8, 8,
         "########\n########\n########\n########\n########\n########\n########\n########\n"},
        {"thinner than a pixel between centres", 3.25f, 1, 3.75f, 7,
         "........\n........\n........\n........\n........\n........\n........\n........\n"},
        {"one pixel wide across a centre", 2.5f, 0.5f, 3.5f, 1.5f,
         "........\n...#....\n........\n........\n........\n........\n........\n........\n"},
    };
    for (const FillCase &c : cases) {
        Image image(8, 8, Format());
        Quad(DefaultState(), TargetOf(image), c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(image.Picture(), c.picture) << c.name;
    }
}

// The corner (8, 8) lies on the top and left edges and is drawn. (56, 8) also lies on the slanted
// right edge, so row 8 ends at column 55.
TEST_P(FillConvention, RightTriangleOnPixelCentresFollowsTheTopLeftRule) {
    Image image(64, 64, Format());
    Triangle(DefaultState(), TargetOf(image), V(8, 8), V(56, 8), V(8, 56));
    EXPECT_NE(image.At(8, 8), 0u);
    EXPECT_EQ(image.At(7, 8), 0u);
    EXPECT_EQ(image.At(8, 7), 0u);
    EXPECT_EQ(image.At(56, 8), 0u);
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(image.At(x, 8) != 0, x >= 8 && x <= 55) << "x = " << x;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FillConvention,
    ::testing::Combine(::testing::Values(Backend::Software, Backend::Gl),
                       ::testing::Values(PixelFormat::R5G6B5, PixelFormat::X1R5G5B5,
                                         PixelFormat::X8R8G8B8)),
    [](const ::testing::TestParamInfo<std::tuple<Backend, PixelFormat>> &info) {
        // The generated test names may hold only letters, digits and underscores and must be
        // unique, so the format goes in as its enum number.
        return BackendName(std::get<0>(info.param)) + "_format" +
               std::to_string(static_cast<int>(std::get<1>(info.param)));
    });

using Coverage = OnBackend;

// Reference coverage, independent of the rasterizer: a pixel centre is inside
// a convex polygon (any winding) when it is strictly inside every edge, or on
// an edge that is a top or left edge of the polygon drawn clockwise.
bool ReferenceCovers(const std::vector<std::pair<double, double>> &corners, int px, int py) {
    const size_t n = corners.size();
    std::vector<std::pair<int64_t, int64_t>> p(n);
    // Corners are rounded to 1/256 of a pixel, after which every step is exact integer arithmetic
    // and a centre on an edge gives exactly 0.
    for (size_t i = 0; i < n; ++i)
        p[i] = {std::llround(corners[i].first * 256), std::llround(corners[i].second * 256)};
    // The shoelace sum is positive for corners running clockwise on screen, where y points down:
    // (0,0), (8,0), (0,8) in pixels gives 64 before scaling.
    int64_t twiceArea = 0;
    for (size_t i = 0; i < n; ++i)
        twiceArea += p[i].first * p[(i + 1) % n].second - p[(i + 1) % n].first * p[i].second;
    if (twiceArea == 0)
        return false;
    // Reversing counter-clockwise corners makes the inside the positive side of every edge, which
    // both the sign test and the top-left test below rely on.
    if (twiceArea < 0)
        std::reverse(p.begin(), p.end());
    const int64_t x = int64_t(px) * 256, y = int64_t(py) * 256;
    for (size_t i = 0; i < n; ++i) {
        const auto [ax, ay] = p[i];
        const auto [bx, by] = p[(i + 1) % n];
        const int64_t side = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        // In clockwise order a left edge runs upwards and a top edge runs to the right. For (0,0),
        // (8,0), (0,8) the centre (0,4) is on a left edge and counts, while (4,4) on the slanted
        // edge does not.
        const bool topLeft = (by - ay) < 0 || ((by - ay) == 0 && (bx - ax) > 0);
        if (side < 0 || (side == 0 && !topLeft))
            return false;
    }
    return true;
}

// The six triangles together tile the hexagon, so their summed coverage must equal that of its
// outline tested as one polygon. A gap or an overlap along an inner edge shows as a wrong value.
TEST_P(Coverage, SharedEdgesOfRotatedFansAreWrittenExactlyOnce) {
    // Additive half-grey: a pixel drawn twice turns 0xFE, a pixel missed stays 0.
    RasterState state = DefaultState();
    state.alphaBlendEnable = true;
    state.srcBlend = D3DBLEND_ONE;
    state.destBlend = D3DBLEND_ONE;
    for (int rotation = 0; rotation < 12; ++rotation) {
        // Steps of 15 degrees turn the fan through many slopes. Radii of 12 and 11 around (16, 16)
        // keep the corners inside the 32x32 image.
        const double angle = rotation * 0.2617993877 + 0.05;
        std::vector<std::pair<double, double>> corners;
        for (int k = 0; k < 6; ++k) {
            const double a = angle + k * 1.0471975512;
            corners.push_back({16 + 12 * std::cos(a), 16 + 11 * std::sin(a)});
        }
        Image image(32, 32, PixelFormat::X8R8G8B8);
        // A fan around the centre and, crossing it, the hexagon's own diagonals.
        for (int k = 0; k < 6; ++k) {
            const auto &a = corners[k];
            const auto &b = corners[(k + 1) % 6];
            Triangle(state, TargetOf(image), V(16, 16, 0x808080),
                     V(float(a.first), float(a.second), 0x808080),
                     V(float(b.first), float(b.second), 0x808080));
        }
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const uint32_t expected = ReferenceCovers(corners, x, y) ? 0x808080 : 0;
                ASSERT_EQ(image.At(x, y), expected)
                    << "rotation " << rotation << " pixel " << x << "," << y;
            }
        }
    }
}

TEST_P(Coverage, RandomTrianglesMatchTheReferenceCoverage) {
    const unsigned seed = test_support::TestSeed(0x5EED0002u);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-4.0f, 36.0f);
    std::uniform_real_distribution<float> weight(0.05f, 2.0f);
    RasterState state = DefaultState();
    for (int round = 0; round < 300; ++round) {
        float xy[6];
        // A multiple of 1/64 is also a multiple of 1/256, so the reference rounds nothing away and
        // both sides judge the same triangle. The range overhangs the image by 4 pixels, which
        // brings clipping in too.
        for (float &value : xy)
            value = std::round(coordinate(random) * 64) / 64; // representable in the sub-pixel grid
        // Every other triangle has corners at different depths: coverage
        // does not depend on rhw.
        float rhw[3] = {1, 1, 1};
        // The weights come from the same generator as the corners, so changing this draw changes
        // all later triangles for a given seed.
        if (round % 2)
            for (float &value : rhw)
                value = weight(random);
        Image image(32, 32, PixelFormat::X8R8G8B8);
        Triangle(state, TargetOf(image), V(xy[0], xy[1], 0xFFFFFFFF, 0, 0, 0.5f, rhw[0]),
                 V(xy[2], xy[3], 0xFFFFFFFF, 0, 0, 0.5f, rhw[1]),
                 V(xy[4], xy[5], 0xFFFFFFFF, 0, 0, 0.5f, rhw[2]));
        const std::vector<std::pair<double, double>> corners = {
            {xy[0], xy[1]}, {xy[2], xy[3]}, {xy[4], xy[5]}};
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(image.At(x, y) != 0, ReferenceCovers(corners, x, y))
                    << "seed " << seed << " round " << round << " pixel " << x << "," << y
                    << " of (" << xy[0] << "," << xy[1] << ") (" << xy[2] << "," << xy[3] << ") ("
                    << xy[4] << "," << xy[5] << ")";
            }
        }
    }
}

// The same three corners are drawn in both orders, and pixel (1, 1) lies well inside, so only
// culling can leave it empty. The mode names the winding that is dropped: D3DCULL_CW removes the
// clockwise triangle.
TEST_P(Coverage, CullingDependsOnModeAndWinding) {
    struct Case {
        DWORD mode;
        bool clockwiseDrawn, counterClockwiseDrawn;
    } cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
    for (const Case &c : cases) {
        RasterState state = DefaultState();
        state.cullMode = c.mode;
        Image clockwise(8, 8, PixelFormat::X8R8G8B8), counterClockwise(8, 8, PixelFormat::X8R8G8B8);
        Triangle(state, TargetOf(clockwise), V(0, 0), V(8, 0), V(0, 8));
        Triangle(state, TargetOf(counterClockwise), V(0, 0), V(0, 8), V(8, 0));
        EXPECT_EQ(clockwise.At(1, 1) != 0, c.clockwiseDrawn) << "mode " << c.mode;
        EXPECT_EQ(counterClockwise.At(1, 1) != 0, c.counterClockwiseDrawn) << "mode " << c.mode;
    }
}

TEST_P(Coverage, DrawingStaysInsideTheClipRectangle) {
    Image image(8, 8, PixelFormat::X8R8G8B8);
    RasterTarget target = TargetOf(image);
    // Left and top are inclusive, right and bottom exclusive: columns 2 to 6 and rows 1 to 3
    // remain of a quad that overhangs the whole image.
    target.clipLeft = 2;
    target.clipTop = 1;
    target.clipRight = 7;
    target.clipBottom = 4;
    Quad(DefaultState(), target, -4, -4, 12, 12);
    EXPECT_EQ(image.Picture(),
              "........\n..#####.\n..#####.\n..#####.\n........\n........\n........\n........\n");
}

TEST_P(Coverage, WideTargetsAreDrawnToTheirLastColumn) {
    Image image(3000, 1, PixelFormat::R5G6B5);
    // The left edge at 2989.5 makes 2990 the first covered centre, and the right edge lies beyond
    // the image, so drawing must run up to column 2999.
    Quad(DefaultState(), TargetOf(image), 2989.5f, -1, 3010, 2);
    for (int x = 2980; x < 3000; ++x)
        EXPECT_EQ(image.At(x, 0) != 0, x >= 2990) << "x = " << x;
}

TEST_P(Coverage, InvalidVerticesDrawNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each entry spoils one value: a position, a texture coordinate, the depth, or rhw, which must
    // be finite and above zero.
    const Vertex bad[] = {V(nan, 4),
                          V(4, inf),
                          V(-inf, 4),
                          V(4, 4, 0xFFFFFFFF, nan, 0),
                          V(4, 4, 0xFFFFFFFF, 0, 0, nan),
                          V(4, 4, 0xFFFFFFFF, 0, 0, 0.5f, 0),
                          V(4, 4, 0xFFFFFFFF, 0, 0, 0.5f, -1),
                          V(4, 4, 0xFFFFFFFF, 0, 0, 0.5f, inf)};
    const std::string empty =
        "........\n........\n........\n........\n........\n........\n........\n........\n";
    for (const Vertex &vertex : bad) {
        Image image(8, 8, PixelFormat::X8R8G8B8);
        // The bad vertex comes last here and first in the next call, so the check cannot depend on
        // its place. With a valid vertex at (4, 4) both triangles would cover pixels of the image.
        Triangle(DefaultState(), TargetOf(image), V(-10, -10), V(20, -10), vertex);
        Triangle(DefaultState(), TargetOf(image), vertex, V(20, 20), V(-10, 20));
        EXPECT_EQ(image.Picture(), empty);
    }
}

TEST_P(Coverage, HugeTrianglesAreClippedToTheTarget) {
    // Two rows of memory below the 8x8 target must stay untouched.
    Image memory(8, 10, PixelFormat::X8R8G8B8);
    Image target = memory;
    // The target borrows the pixels of the taller image and reports only 8 rows, so a write past
    // its end lands in rows 8 and 9, where the loop below sees it.
    target.view.bits = memory.view.bits;
    target.view.height = 8;
    const float far = 1e7f;
    // The two triangles share a diagonal through (0, 0) and together cover the whole target.
    Triangle(DefaultState(), TargetOf(target), V(-far, -far), V(far, -far), V(-far, far));
    Triangle(DefaultState(), TargetOf(target), V(far, -far), V(far, far), V(-far, far));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(memory.At(x, y), y < 8 ? 0xFFFFFFu : 0u) << x << "," << y;
    // One corner far away, one edge through the target: still the exact edge.
    Image edge(8, 8, PixelFormat::X8R8G8B8);
    // Column 4 is drawn because its centres lie exactly on the left edge. The corners run
    // counter-clockwise, unlike the two triangles above, so this also needs a default state that
    // does not cull that winding.
    Triangle(DefaultState(), TargetOf(edge), V(4, -far), V(4, far), V(far, 4));
    EXPECT_EQ(edge.Picture(),
              "....####\n....####\n....####\n....####\n....####\n....####\n....####\n....####\n");
}

INSTANTIATE_ON_BACKENDS(Coverage);

} // namespace
} // namespace raster_test
