// The fused span shaders against the general stages: the same seeded
// triangles drawn into an X8R8G8B8 target (fused) and an A8R8G8B8 target
// (general; its red, green and blue follow the same arithmetic) over the same
// picture and depth must leave the same colours and depth words, for every
// combination of texturing, specular, depth use, blending and perspective the
// fused shaders take, at every lane width.
#include "platform/d3d/raster/stages.h"
#include "raster_fixture.h"
#include "tests/support/test_seed.h"

#include <gtest/gtest.h>

#include <random>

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

void FillRandom(std::vector<uint8_t> &memory, std::mt19937 &random) {
    for (uint8_t &byte : memory)
        byte = static_cast<uint8_t>(random());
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
    std::uniform_real_distribution<float> position(-8.0f, kSize + 8.0f), unit(0.0f, 1.0f),
        coordinate(-2.0f, 3.0f), weight(0.2f, 1.0f);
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
                        RasterState state = DefaultState(textured ? &texture.view : nullptr);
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

                        Image fused(kSize, kSize, PixelFormat::X8R8G8B8);
                        Image general(kSize, kSize, PixelFormat::A8R8G8B8);
                        FillRandom(fused.memory, random);
                        general.memory = fused.memory;
                        Depth fusedDepth(kSize, kSize, depthCase.bytes ? depthCase.bytes : 2,
                                         depthCase.zMask ? depthCase.zMask : 0xFFFF);
                        FillRandom(fusedDepth.memory, random);
                        Depth generalDepth = fusedDepth;
                        generalDepth.view.bits = generalDepth.memory.data();
                        const RasterTarget toFused =
                            TargetOf(fused, depthCase.bytes ? &fusedDepth : nullptr);
                        const RasterTarget toGeneral =
                            TargetOf(general, depthCase.bytes ? &generalDepth : nullptr);

                        for (int t = 0; t < 12; ++t) {
                            Vertex v[3];
                            for (Vertex &vertex : v) {
                                vertex = V(position(random), position(random),
                                           static_cast<uint32_t>(random()), coordinate(random),
                                           coordinate(random), unit(random),
                                           perspective ? weight(random) : 1.0f,
                                           static_cast<uint32_t>(random()));
                            }
                            Triangle(state, toFused, v[0], v[1], v[2]);
                            Triangle(state, toGeneral, v[0], v[1], v[2]);
                        }
                        const std::string where =
                            std::string(texturing.name) + ", " + depthCase.name + ", " +
                            blend.name + (specular ? ", specular" : "") +
                            (perspective ? ", perspective" : "") + "; seed " + std::to_string(seed);
                        for (int y = 0; y < kSize; ++y) {
                            for (int x = 0; x < kSize; ++x) {
                                ASSERT_EQ(fused.At(x, y), general.At(x, y))
                                    << where << " at " << x << "," << y;
                                ASSERT_EQ(fusedDepth.Word(x, y), generalDepth.Word(x, y))
                                    << where << " depth at " << x << "," << y;
                            }
                        }
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, FusedShaders, ::testing::Values(4, 8, 16));

} // namespace
} // namespace raster_test
