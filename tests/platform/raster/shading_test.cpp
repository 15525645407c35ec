// Colour arithmetic: the measured facts the program relies on, blending,
// texture stages, specular, alpha test and perspective-correct interpolation.
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace raster_test {
namespace {

using Shading = OnBackend;

// Draws a full-target quad of the given diffuse and specular over grey 0x808080.
uint32_t OverGrey(RasterState state, uint32_t diffuse, uint32_t specular = 0) {
    Image image(4, 4, PixelFormat::X8R8G8B8);
    image.Fill(0x808080);
    Quad(state, TargetOf(image), 0, 0, 4, 4, diffuse, 0.5f, specular);
    return image.At(1, 1);
}

TEST_P(Shading, BlendFactsOfTheWaterSteps) {
    struct Case {
        const char *name;
        DWORD src, dest;
        bool specular;
        uint32_t expected;
    } cases[] = {
        {"SRCALPHA/INVSRCALPHA", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, false, 0xA06060},
        {"with specular", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, true, 0xA07070},
        {"ONE/INVSRCALPHA with specular", D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, true, 0xFFA0A0},
        {"ONE/ONE saturates", D3DBLEND_ONE, D3DBLEND_ONE, true, 0xFFC0C0},
        {"BOTHSRCALPHA ignores the destination blend", D3DBLEND_BOTHSRCALPHA, D3DBLEND_ONE, false,
         0xA06060},
        {"BOTHINVSRCALPHA", D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ZERO, false, 0xDF2020},
        {"ZERO/ONE keeps the target", D3DBLEND_ZERO, D3DBLEND_ONE, false, 0x808080},
        {"SRCCOLOR/ZERO squares", D3DBLEND_SRCCOLOR, D3DBLEND_ZERO, false, 0xFF0000},
        {"ZERO/INVSRCCOLOR", D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, false, 0x008080},
        {"DESTCOLOR/ZERO", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, false, 0x800000},
        {"INVDESTCOLOR/ZERO", D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, false, 0x7F0000},
        {"DESTALPHA of an opaque target", D3DBLEND_DESTALPHA, D3DBLEND_ZERO, false, 0xFF0000},
        {"INVDESTALPHA of an opaque target", D3DBLEND_INVDESTALPHA, D3DBLEND_ONE, false, 0x808080},
        {"SRCALPHASAT against an opaque target", D3DBLEND_SRCALPHASAT, D3DBLEND_ONE, false,
         0x808080},
    };
    for (const Case &c : cases) {
        RasterState state = DefaultState();
        state.alphaBlendEnable = true;
        state.specularEnable = c.specular;
        state.srcBlend = c.src;
        state.destBlend = c.dest;
        // The facts the water steps were measured by hold exactly.
        EXPECT_TRUE(
            Matches(OverGrey(state, 0x40FF0000, 0x404040), c.expected, 0, Arithmetic::Exact))
            << c.name;
    }
}

TEST_P(Shading, UntexturedTrianglesShowTheirDiffuse) {
    // The default stage reads the texture; without one it passes the diffuse
    // colour and alpha through.
    RasterState state = DefaultState();
    EXPECT_EQ(OverGrey(state, 0x40123456), 0x123456u);
    state.alphaTestEnable = true;
    state.alphaFunc = D3DCMP_EQUAL;
    state.alphaRef = 0x40;
    EXPECT_EQ(OverGrey(state, 0x40123456), 0x123456u) << "alpha passes through too";
    state.alphaRef = 0x41;
    EXPECT_EQ(OverGrey(state, 0x40123456), 0x808080u);
}

TEST_P(Shading, SpecularIsAddedOnlyWhenEnabled) {
    RasterState state = DefaultState();
    EXPECT_EQ(OverGrey(state, 0xFF102030, 0xFFF01010), 0x102030u);
    state.specularEnable = true;
    EXPECT_EQ(OverGrey(state, 0xFF102030, 0xFFF01010), 0xFF3040u);
}

TEST_P(Shading, AlphaTestComparesWithTheReference) {
    struct Case {
        DWORD func;
        bool below, equal, above;
    } cases[] = {{D3DCMP_NEVER, false, false, false},      {D3DCMP_LESS, true, false, false},
                 {D3DCMP_EQUAL, false, true, false},       {D3DCMP_LESSEQUAL, true, true, false},
                 {D3DCMP_GREATER, false, false, true},     {D3DCMP_NOTEQUAL, true, false, true},
                 {D3DCMP_GREATEREQUAL, false, true, true}, {D3DCMP_ALWAYS, true, true, true}};
    for (const Case &c : cases) {
        RasterState state = DefaultState();
        state.alphaTestEnable = true;
        state.alphaFunc = c.func;
        state.alphaRef = 0x80;
        EXPECT_EQ(OverGrey(state, 0x7F0000FF) == 0xFF, c.below) << c.func;
        EXPECT_EQ(OverGrey(state, 0x800000FF) == 0xFF, c.equal) << c.func;
        EXPECT_EQ(OverGrey(state, 0x810000FF) == 0xFF, c.above) << c.func;
    }
}

// A corner on a pixel centre with a denormal rhw, whose reciprocal is
// infinite, and alpha 0 interpolates 0 times infinity there: the NaN alpha
// reads as 0, as the output rounds it, and the test compares 0 with the
// reference. The NaN is the rasterizer's own: the GL renderer gives the GPU
// the smallest normal rhw instead, and its alpha there is whatever its
// interpolation makes of 0 / 0.
TEST(SoftwareShading, AlphaTestOfAnUndefinedAlphaReadsZero) {
    for (const auto &[func, passes] : {std::pair{D3DCMP_EQUAL, true}, {D3DCMP_GREATER, false}}) {
        RasterState state = DefaultState();
        state.alphaTestEnable = true;
        state.alphaFunc = func;
        state.alphaRef = 0;
        Image image(16, 16, PixelFormat::X8R8G8B8);
        image.Fill(0x808080);
        Triangle(state, TargetOf(image), V(2, 2, 0x00FFFFFF, 0, 0, 0.5f, 1e-39f),
                 V(14, 2, 0x80FFFFFF), V(2, 14, 0x80FFFFFF));
        EXPECT_EQ(image.At(2, 2) != 0x808080, passes) << func;
    }
}

TEST_P(Shading, FlatShadingTakesTheFirstVertexColour) {
    RasterState state = DefaultState();
    state.shadeMode = D3DSHADE_FLAT;
    Image image(8, 8, PixelFormat::X8R8G8B8);
    Draw(state, TargetOf(image), V(0, 0, 0xFF0000), V(8, 0, 0x00FF00), V(0, 8, 0x0000FF),
         V(8, 0, 0x00FF00));
    EXPECT_EQ(image.At(0, 0), 0x00FF00u);
    EXPECT_EQ(image.At(3, 3), 0x00FF00u);
    state.shadeMode = D3DSHADE_GOURAUD;
    Triangle(state, TargetOf(image), V(0, 0, 0x000000), V(8, 0, 0xFF0000), V(0, 8, 0x000000));
    EXPECT_TRUE(Matches(image.At(4, 0), 0x800000, 1));
    EXPECT_TRUE(Matches(image.At(2, 3), 0x400000, 1));
}

TEST_P(Shading, ColoursArePerspectiveCorrectAndDepthIsLinear) {
    // A quad whose right side is three times as far: halfway across the
    // screen, the colour is a quarter of the way along (w-weighted), while
    // depth is halfway.
    RasterState state = DefaultState();
    state.zEnable = true;
    state.zFunc = D3DCMP_ALWAYS;
    Image image(64, 4, PixelFormat::X8R8G8B8);
    Depth depth(64, 4, 4, 0xFFFFFFFF);
    const Vertex a = V(0, 0, 0x000000, 0, 0, 0.0f, 1.0f),
                 b = V(64, 0, 0xFF0000, 0, 0, 1.0f, 1.0f / 3);
    const Vertex c = V(64, 4, 0xFF0000, 0, 0, 1.0f, 1.0f / 3),
                 d = V(0, 4, 0x000000, 0, 0, 0.0f, 1.0f);
    Triangle(state, TargetOf(image, &depth), a, b, c);
    Triangle(state, TargetOf(image, &depth), a, c, d);
    // At x = 32 the weights are 1/2 * 1 and 1/2 * 1/3: red = 255 * (1/6) / (2/3).
    EXPECT_TRUE(Matches(image.At(32, 1), 0x400000, 1));
    EXPECT_NEAR(depth.Word(32, 1) / 4294967295.0, 0.5, 1e-6);
}

struct StageCase {
    const char *name;
    DWORD op, arg1, arg2;
    uint32_t
        expected; // texel 0x80C04020 x diffuse 0x40408020, factor 0x20102030, specular 0x10203040
};

TEST_P(Shading, TextureStageOperations) {
    const StageCase cases[] = {
        {"SELECTARG1 texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xC04020},
        {"SELECTARG2 diffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x408020},
        {"MODULATE", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x302004},
        {"MODULATE2X", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x604008},
        {"MODULATE4X", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xC08010},
        {"ADD saturates", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0xFFC040},
        {"ADDSIGNED", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x804000},
        {"SUBTRACT clamps at zero", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x800000},
        {"BLENDDIFFUSEALPHA", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x607020},
        {"BLENDTEXTUREALPHA", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x806020},
        {"TFACTOR", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0x102030},
        {"SPECULAR", D3DTOP_SELECTARG1, D3DTA_SPECULAR, D3DTA_DIFFUSE, 0x203040},
        {"COMPLEMENT", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE,
         0x3FBFDF},
        {"ALPHAREPLICATE", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE,
         0x808080},
        {"CURRENT at stage 0 is diffuse", D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_TEXTURE,
         0x408020},
        {"DISABLE at stage 0 shows diffuse", D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_TEXTURE,
         0x408020},
    };
    Image texture(1, 1, PixelFormat::A8R8G8B8);
    texture.Set(0, 0, 0x80C04020);
    for (const StageCase &c : cases) {
        RasterState state = DefaultState(&texture.view);
        state.textureFactor = 0x20102030;
        state.stages[0].colourOp = c.op;
        state.stages[0].colourArg1 = c.arg1;
        state.stages[0].colourArg2 = c.arg2;
        Image image(4, 4, PixelFormat::X8R8G8B8);
        Quad(state, TargetOf(image), 0, 0, 4, 4, 0x40408020, 0.5f, 0x10203040);
        EXPECT_TRUE(Matches(image.At(1, 1), c.expected, 1)) << c.name;
    }
}

TEST_P(Shading, SecondStageCombinesWithTheFirst) {
    Image texture(1, 1, PixelFormat::A8R8G8B8);
    texture.Set(0, 0, 0xFF808080);
    RasterState state = DefaultState(&texture.view);
    state.stages[1].colourOp = D3DTOP_ADD;
    state.stages[1].colourArg1 = D3DTA_DIFFUSE;
    state.stages[1].colourArg2 = D3DTA_CURRENT;
    state.stages[1].alphaOp = D3DTOP_SELECTARG1;
    state.stages[1].alphaArg1 = D3DTA_TFACTOR;
    state.textureFactor = 0x40000000;
    state.alphaBlendEnable = true;
    state.srcBlend = D3DBLEND_SRCALPHA;
    state.destBlend = D3DBLEND_ZERO;
    Image image(4, 4, PixelFormat::X8R8G8B8);
    Quad(state, TargetOf(image), 0, 0, 4, 4, 0xFF402010);
    // Stage 0: 0x402010 * 0x808080 = 0x201008; stage 1 adds diffuse: 0x603018;
    // alpha 0x40 from the factor scales it by a quarter.
    EXPECT_TRUE(Matches(image.At(1, 1), 0x180C06, 1));
    // Without a texture, stage 0 passes the diffuse on to stage 1.
    state.stages[0].texture = nullptr;
    Quad(state, TargetOf(image), 0, 0, 4, 4, 0xFF402010);
    EXPECT_TRUE(Matches(image.At(1, 1), 0x201008, 1));
}

INSTANTIATE_ON_BACKENDS(Shading);

} // namespace
} // namespace raster_test
