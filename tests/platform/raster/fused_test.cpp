// The fused span shaders against the general stages: the same seeded
// triangles drawn into an X8R8G8B8 target (fused) and an A8R8G8B8 target
// (general; its red, green and blue follow the same arithmetic) over the same
// picture and depth must leave the same colours and depth words, for every
// combination of texturing, specular, depth use, blending and perspective the
// fused shaders take, at every lane width. The GL renderer draws the same
// combinations within a step of the rasterizer.
#include "platform/d3d/raster/stages.h"
#include "raster_fixture.h"
#include "tests/support/test_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace raster_test {
namespace {

constexpr int kSize = 48;

struct Texturing {
    const char *name;
    PixelFormat format; // Unknown: no texture
    DWORD filter;       // D3DTFG_POINT or D3DTFG_LINEAR
    DWORD alphaOp;
};
const Texturing kTexturings[] = {
    {"untextured", PixelFormat::Unknown, D3DTFG_POINT, D3DTOP_SELECTARG1},
    {"point 565", PixelFormat::R5G6B5, D3DTFG_POINT, D3DTOP_SELECTARG1},
    {"bilinear 565", PixelFormat::R5G6B5, D3DTFG_LINEAR, D3DTOP_SELECTARG1},
    {"bilinear 4444 modulated alpha", PixelFormat::A4R4G4B4, D3DTFG_LINEAR, D3DTOP_MODULATE},
    {"point 1555 diffuse alpha", PixelFormat::A1R5G5B5, D3DTFG_POINT, D3DTOP_DISABLE},
};

struct DepthCase {
    const char *name;
    int bytes; // 0: no depth buffer
    uint32_t zMask;
    DWORD func;
    bool write;
};
const DepthCase kDepths[] = {
    {"no depth", 0, 0, D3DCMP_ALWAYS, false},
    {"16-bit lessequal", 2, 0xFFFF, D3DCMP_LESSEQUAL, true},
    {"16-bit greater, no write", 2, 0xFFFF, D3DCMP_GREATER, false},
    {"24-bit under stencil, always", 4, 0xFFFFFF00, D3DCMP_ALWAYS, true},
};

struct BlendCase {
    const char *name;
    bool enable;
    DWORD source, destination;
};
const BlendCase kBlends[] = {
    {"opaque", false, D3DBLEND_ONE, D3DBLEND_ZERO},
    {"overlay", true, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {"additive", true, D3DBLEND_ONE, D3DBLEND_ONE},
};

// A corner on a pixel centre whose values make undefined arithmetic there:
// denormal rhws (the reciprocal of the first overflows, and its alpha 0
// times infinity is NaN), the largest rhw, depth and texture coordinates far
// out of range.
struct HostileCorner {
    float rhw, z, u;
};
const HostileCorner kHostileCorners[] = {
    {1e-39f, 0.5f, 0.5f}, {1e-45f, 0.5f, 0.5f},   {3e38f, 0.5f, 0.5f},
    {1.0f, 1e30f, 1e30f}, {1.0f, -1e30f, -1e30f},
};

void FillRandom(std::vector<uint8_t> &memory, std::mt19937 &random) {
    for (uint8_t &byte : memory)
        byte = static_cast<uint8_t>(random());
}

// One combination of the tables: its state (the texture filled at random)
// and its name.
struct Combination {
    RasterState state;
    const DepthCase *depth;
    bool perspective;
    std::string name;
};

// Calls `check` with every combination of texturing, depth use, blending,
// specular and perspective.
template <typename Check> void ForEachCombination(std::mt19937 &random, Check check) {
    for (const Texturing &texturing : kTexturings) {
        Image texture(16, 16,
                      texturing.format == PixelFormat::Unknown ? PixelFormat::R5G6B5
                                                               : texturing.format);
        FillRandom(texture.memory, random);
        for (const DepthCase &depthCase : kDepths) {
            for (const BlendCase &blend : kBlends) {
                for (bool specular : {false, true}) {
                    for (bool perspective : {false, true}) {
                        const bool textured = texturing.format != PixelFormat::Unknown;
                        Combination c{DefaultState(textured ? &texture.view : nullptr), &depthCase,
                                      perspective,
                                      std::string(texturing.name) + ", " + depthCase.name + ", " +
                                          blend.name + (specular ? ", specular" : "") +
                                          (perspective ? ", perspective" : "")};
                        RasterState &state = c.state;
                        state.stages[0].magFilter = texturing.filter;
                        state.stages[0].minFilter =
                            texturing.filter == D3DTFG_POINT ? D3DTFN_POINT : D3DTFN_LINEAR;
                        state.stages[0].alphaOp = texturing.alphaOp;
                        state.stages[0].alphaArg2 = D3DTA_DIFFUSE;
                        state.zEnable = depthCase.bytes != 0;
                        state.zFunc = depthCase.func;
                        state.zWriteEnable = depthCase.write;
                        state.alphaBlendEnable = blend.enable;
                        state.srcBlend = blend.source;
                        state.destBlend = blend.destination;
                        state.specularEnable = specular;
                        check(c);
                    }
                }
            }
        }
    }
}

// A picture and its depth buffer, with random contents, and a copy of both;
// the two formats have pixels of the same size.
struct PicturePair {
    Image first, second;
    Depth firstDepth, secondDepth;
    PicturePair(const DepthCase &depthCase, PixelFormat firstFormat, PixelFormat secondFormat,
                std::mt19937 &random)
        : first(kSize, kSize, firstFormat), second(kSize, kSize, secondFormat),
          firstDepth(kSize, kSize, depthCase.bytes ? depthCase.bytes : 2,
                     depthCase.zMask ? depthCase.zMask : 0xFFFF),
          secondDepth(firstDepth) {
        FillRandom(first.memory, random);
        second.memory = first.memory;
        FillRandom(firstDepth.memory, random);
        secondDepth.memory = firstDepth.memory;
        secondDepth.view.bits = secondDepth.memory.data();
        const bool depth = depthCase.bytes != 0;
        toFirst = TargetOf(first, depth ? &firstDepth : nullptr);
        toSecond = TargetOf(second, depth ? &secondDepth : nullptr);
    }
    RasterTarget toFirst, toSecond;
};

// The seeded triangles of a combination, and with `hostile` the triangles
// whose corner makes undefined arithmetic.
std::vector<std::array<Vertex, 3>> TableTriangles(std::mt19937 &random, bool perspective,
                                                  bool hostile) {
    std::uniform_real_distribution<float> position(-8.0f, kSize + 8.0f), unit(0.0f, 1.0f),
        coordinate(-2.0f, 3.0f), weight(0.2f, 1.0f);
    std::vector<std::array<Vertex, 3>> triangles(12);
    for (auto &v : triangles) {
        for (Vertex &vertex : v) {
            vertex = V(position(random), position(random), static_cast<uint32_t>(random()),
                       coordinate(random), coordinate(random), unit(random),
                       perspective ? weight(random) : 1.0f, static_cast<uint32_t>(random()));
        }
    }
    for (const HostileCorner &corner : kHostileCorners) {
        if (hostile)
            triangles.push_back(
                {V(3, 3, 0x00FF8040, corner.u, corner.u, corner.z, corner.rhw, 0x00404040),
                 V(40, 5, 0xC0204080, 1, 0, 0.25f, 0.5f), V(5, 40, 0x40808080, 0, 1, 0.75f, 1.0f)});
    }
    return triangles;
}

// At four lanes and, where the processor has them, at eight (AVX2) and at
// sixteen (AVX-512, which the triangles at least kWideTriangle pixels wide
// take; the narrower ones keep eight).
class FusedShaders : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (SetFusedLanes(GetParam()) != GetParam())
            GTEST_SKIP() << "this processor cannot run " << GetParam() << " lanes";
    }
    void TearDown() override { SetFusedLanes(lanes_); }

private:
    const int lanes_ = FusedLanes();
};

TEST_P(FusedShaders, DrawWhatTheGeneralStagesDraw) {
    const unsigned seed = test_support::TestSeed(0x5EED0001u);
    std::mt19937 random(seed);
    ForEachCombination(random, [&](const Combination &c) {
        // The first picture takes the fused shaders, the second (A8R8G8B8,
        // whose red, green and blue follow the same arithmetic) the general
        // stages.
        PicturePair pictures(*c.depth, PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8, random);
        for (const auto &v : TableTriangles(random, c.perspective, true)) {
            Triangle(c.state, pictures.toFirst, v[0], v[1], v[2]);
            Triangle(c.state, pictures.toSecond, v[0], v[1], v[2]);
        }
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                ASSERT_EQ(pictures.first.At(x, y), pictures.second.At(x, y))
                    << c.name << "; seed " << seed << " at " << x << "," << y;
                ASSERT_EQ(pictures.firstDepth.Word(x, y), pictures.secondDepth.Word(x, y))
                    << c.name << "; seed " << seed << " depth at " << x << "," << y;
            }
        }
    });
}

// The GL renderer draws the same triangles as the rasterizer within one
// step (and a step per blend), and their depth within a step. The
// hostile corners stay out: what they measure is how the rasterizer's own
// arithmetic treats what is undefined.
class AgainstTheRasterizer : public ::testing::TestWithParam<PixelFormat> {};

TEST_P(AgainstTheRasterizer, TheGlRendererDrawsTheTablesWithinAStep) {
    const PixelFormat format = GetParam();
    const unsigned seed = test_support::TestSeed(0x5EED0004u);
    std::mt19937 random(seed);
    ASSERT_TRUE(UseBackend(Backend::Gl));
    ForEachCombination(random, [&](const Combination &c) {
        PicturePair pictures(*c.depth, format, format, random);
        // Each blend rounds, and a step's difference in what lies under a
        // blend carries into it: a pixel may differ by a step per blended
        // triangle over it, which `layers` counts in its blue channel.
        Image layers(kSize, kSize, PixelFormat::X8R8G8B8);
        RasterState counting = DefaultState();
        counting.alphaBlendEnable = true;
        counting.destBlend = D3DBLEND_ONE;
        for (const auto &v : TableTriangles(random, c.perspective, false)) {
            UseBackend(Backend::Software);
            Triangle(c.state, pictures.toFirst, v[0], v[1], v[2]);
            Triangle(counting, TargetOf(layers), V(v[0].x, v[0].y, 1), V(v[1].x, v[1].y, 1),
                     V(v[2].x, v[2].y, 1));
            UseBackend(Backend::Gl);
            Triangle(c.state, pictures.toSecond, v[0], v[1], v[2]);
        }
        // Depth within a step of a 16-bit buffer: GL sets up its planes in
        // single precision, on thin triangles a little off the rasterizer's.
        const DepthView &depth = pictures.firstDepth.view;
        const int shift = __builtin_ctz(depth.zMask);
        const int64_t largest = depth.zMask >> shift;
        const int64_t zTolerance = std::max<int64_t>(1, largest >> 16);
        // On thin triangles and on texel edges GL's single-precision setup
        // now and then lands a pixel's texel or colour on the other side: a
        // few such pixels pass, a fault of the pipeline shows on many.
        int strays = 0;
        std::string first;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const int blended = c.state.alphaBlendEnable ? layers.At(x, y) & 0xFF : 0;
                const int step = BytesPerPixel(format) == 2 ? 9 : 1;
                const ::testing::AssertionResult colour =
                    Matches(pictures.second.At(x, y), pictures.first.At(x, y), blended * step,
                            Arithmetic::Rounded, format);
                const int64_t z = (pictures.firstDepth.Word(x, y) & depth.zMask) >> shift;
                const int64_t glZ = (pictures.secondDepth.Word(x, y) & depth.zMask) >> shift;
                if (!colour || std::llabs(z - glZ) > zTolerance) {
                    if (strays++ == 0)
                        first = std::to_string(x) + "," + std::to_string(y) + ": " +
                                colour.message() + ", z " + std::to_string(glZ) + " for " +
                                std::to_string(z);
                }
            }
        }
        EXPECT_LE(strays, kSize * kSize / 256)
            << c.name << "; seed " << seed << "; the first at " << first;
    });
    UseBackend(Backend::Software);
}

INSTANTIATE_TEST_SUITE_P(Lanes, FusedShaders, ::testing::Values(4, 8, 16));
INSTANTIATE_TEST_SUITE_P(Targets, AgainstTheRasterizer,
                         ::testing::Values(PixelFormat::X8R8G8B8, PixelFormat::R5G6B5,
                                           PixelFormat::X1R5G5B5));

} // namespace
} // namespace raster_test
