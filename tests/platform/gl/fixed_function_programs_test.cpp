// Every kind of program the fixed-function generator writes compiles and
// links, in each GLSL dialect the context takes, so that a slip in a rarely
// used branch fails here rather than in front of a user; and a program that
// does not build is logged with GL's reason and refused.
#include "platform/d3d/gl/fixed_function.h"
#include "platform/d3d/gl/program_cache.h"
#include "platform/host/gl_context.h"
#include "platform/testing/test_api.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using platform::d3d::gl::BuildProgram;
using platform::d3d::gl::DrawTarget;
using platform::d3d::gl::FragmentShaderSource;
using platform::d3d::gl::GlslDialect;
using platform::d3d::gl::MakeShaderKey;
using platform::d3d::gl::ShaderKey;
using platform::d3d::gl::VertexShaderSource;
using platform::d3d::raster::ColourView;
using platform::d3d::raster::PixelFormat;
using platform::d3d::raster::RasterState;

class FixedFunctionPrograms : public testing::Test {
protected:
    void SetUp() override {
        platform::test::Reset();
        const char *failure = nullptr;
        ASSERT_TRUE(platform::host::MakeGlContextCurrent(&info_, &failure)) << failure;
    }
    void TearDown() override { platform::d3d::gl::ReleaseFixedFunction(); }

    // The dialects this context compiles: its own, and GLSL ES 3.00 on a
    // desktop context that also takes it (OpenGL 4.3 and later).
    std::vector<GlslDialect> Dialects() const {
        if (info_.es)
            return {GlslDialect::Es300};
        if (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
            return {GlslDialect::Core330, GlslDialect::Es300};
        return {GlslDialect::Core330};
    }

    platform::host::GlContextInfo info_;
};

const ColourView kTexture{nullptr, 0, 2, 2, PixelFormat::A8R8G8B8};

constexpr DWORD kOperations[] = {
    D3DTOP_SELECTARG1,        D3DTOP_SELECTARG2,  D3DTOP_MODULATE,
    D3DTOP_MODULATE2X,        D3DTOP_MODULATE4X,  D3DTOP_ADD,
    D3DTOP_ADDSIGNED,         D3DTOP_SUBTRACT,    D3DTOP_BLENDDIFFUSEALPHA,
    D3DTOP_BLENDTEXTUREALPHA, D3DTOP_DOTPRODUCT3, // one the stages lack
};

// Every selector with every modifier.
std::vector<DWORD> Arguments() {
    std::vector<DWORD> arguments;
    for (DWORD selector :
         std::initializer_list<DWORD>{D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_TFACTOR,
                                      D3DTA_SPECULAR, DWORD{9}}) // an unknown selector
        for (DWORD modifiers :
             {0, D3DTA_COMPLEMENT, D3DTA_ALPHAREPLICATE, D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE})
            arguments.push_back(selector | modifiers);
    return arguments;
}

// A state whose stages 0 .. stage are textured and enabled, the last one
// set by `set`.
template <typename Set> RasterState StageState(int stage, bool textured, Set set) {
    RasterState state;
    for (int s = 0; s <= stage; ++s) {
        state.stages[s].colourOp = D3DTOP_MODULATE;
        state.stages[s].alphaOp = D3DTOP_SELECTARG1;
        state.stages[s].texture = textured ? &kTexture : nullptr;
    }
    set(state.stages[stage]);
    return state;
}

// The keys of every class of state: each operation and each argument in
// each place on both stages, every alpha test, specular, dithering and
// blending (in the shader for 16-bit targets, from a copy of the destination
// and, where the context can, from the framebuffer itself).
std::set<ShaderKey> EveryKeyClass(bool framebufferFetch) {
    const DrawTarget x8{64, 64, PixelFormat::X8R8G8B8, true};
    const DrawTarget r5g6b5{64, 64, PixelFormat::R5G6B5, true};
    std::set<ShaderKey> keys;
    const auto add = [&](const RasterState &state) {
        for (bool fetch : {false, framebufferFetch}) {
            keys.insert(MakeShaderKey(state, x8, fetch));
            keys.insert(MakeShaderKey(state, r5g6b5, fetch));
        }
    };
    for (int stage = 0; stage < platform::d3d::raster::kRasterStages; ++stage) {
        for (bool textured : {true, false}) {
            for (DWORD op : kOperations) {
                add(StageState(stage, textured, [&](auto &s) { s.colourOp = op; }));
                add(StageState(stage, textured, [&](auto &s) { s.alphaOp = op; }));
            }
        }
        for (DWORD arg : Arguments()) {
            add(StageState(stage, true, [&](auto &s) { s.colourArg1 = arg; }));
            add(StageState(stage, true, [&](auto &s) { s.colourArg2 = arg; }));
            add(StageState(stage, true, [&](auto &s) {
                s.alphaOp = D3DTOP_MODULATE;
                s.alphaArg1 = arg;
            }));
            add(StageState(stage, true, [&](auto &s) {
                s.alphaOp = D3DTOP_MODULATE;
                s.alphaArg2 = arg;
            }));
        }
    }
    for (DWORD func = D3DCMP_NEVER; func <= D3DCMP_ALWAYS; ++func) {
        RasterState state;
        state.alphaTestEnable = true;
        state.alphaFunc = func;
        add(state);
    }
    for (bool specular : {false, true}) {
        for (bool dither : {false, true}) {
            for (bool blend : {false, true}) {
                RasterState state;
                state.specularEnable = specular;
                state.ditherEnable = dither;
                state.alphaBlendEnable = blend;
                add(state);
            }
        }
    }
    return keys;
}

TEST_F(FixedFunctionPrograms, EveryKeyClassBuildsInEveryDialect) {
    const std::set<ShaderKey> keys =
        EveryKeyClass(epoxy_has_gl_extension("GL_EXT_shader_framebuffer_fetch"));
    for (GlslDialect dialect : Dialects()) {
        const std::string vertex = VertexShaderSource(dialect);
        for (const ShaderKey &key : keys) {
            const std::string fragment = FragmentShaderSource(key, dialect);
            const GLuint program = BuildProgram(vertex, fragment);
            EXPECT_NE(program, 0u) << fragment << platform::test::DebugOutput();
            glDeleteProgram(program);
        }
    }
    EXPECT_EQ(platform::test::DebugOutput(), "");
}

TEST_F(FixedFunctionPrograms, AFailedBuildIsLoggedAndRefused) {
    const GlslDialect dialect = Dialects().front();
    const std::string broken = FragmentShaderSource(ShaderKey{}, dialect) + "not glsl\n";
    EXPECT_EQ(BuildProgram(VertexShaderSource(dialect), broken), 0u);
    EXPECT_NE(platform::test::DebugOutput().find(
                  "bobling GL: the fixed-function fragment shader did not compile: "),
              std::string::npos)
        << platform::test::DebugOutput();
}

} // namespace
