// The fixed-function programs against the software rasterizer: the same
// triangles with the same state drawn by both, pixel for pixel. Exact where
// the arithmetic is exact (constant colours through the stages, the alpha
// test, truncation and dithering into 16 bits, depth and culling), within
// one step of the target where GL's own units round differently (blending,
// bilinear filtering, interpolated gradients).
#include "gl_draw_fixture.h"

#include "platform/d3d/gl/program_cache.h"

#include "platform/host/gl_context.h"
#include "platform/testing/test_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

namespace gl_test {
namespace {

// Draws each case's triangles twice, once with the software rasterizer and once with GL, and fails
// when a channel differs by more steps than the case allows. A test fills a Case with one or more
// Draws, usually from a Rect and the state that Default returns, and hands it to Check. Check
// starts both targets from the same background built by Start, runs the draws in order and gives
// the two images to Compare. No expected colours are written down: the rasterizer's image is the
// reference. The fixture makes a GL context current before a test body runs, and the GL half of
// Check depends on that.
constexpr int kSize = 16;

// The state is held by value, so a test can go on changing its RasterState for the next draw
// without altering one already queued. The texture pointers inside the state own nothing: the
// images behind them must outlive Check.
struct Draw {
    RasterState state;
    std::vector<Vertex> vertices; // three per triangle
};

// The textures the cases read: 16x16 with every channel varied (alpha too),
// the same in X8R8G8B8 with a stored alpha byte the sampler must not show,
// and a 2x2 checker to magnify.
struct Textures {
    Image argb{kSize, kSize, PixelFormat::A8R8G8B8};
    Image xrgb{kSize, kSize, PixelFormat::X8R8G8B8};
    Image checker{2, 2, PixelFormat::X8R8G8B8};
    Textures() {
        // A fixed seed, with arithmetic that wraps at 32 bits, gives the same texels on each run,
        // so a failing pixel can be reproduced.
        uint32_t seed = 12345;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                seed = seed * 1103515245u + 12345u;
                argb.Set(x, y, seed);
                xrgb.Set(x, y, (seed & 0x00FFFFFF) | 0x21000000);
            }
        // Laid out row by row: red at (0, 0), green at (1, 0), blue at (0, 1), white at (1, 1).
        const uint32_t texels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        for (int i = 0; i < 4; ++i)
            checker.Set(i % 2, i / 2, texels[i]);
    }
};

// A vertex at (x, y) with texture coordinates u, v.
Vertex At(float x, float y, float u, float v, uint32_t diffuse, uint32_t specular = 0,
          float z = 0.5f, float rhw = 1.0f) {
    // The colours come before z and rhw among the arguments but after them in Vertex, so that most
    // callers can leave the last two out.
    return Vertex{x, y, z, rhw, diffuse, specular, u, v};
}

// Two triangles over a rectangle, texture coordinates u0..u1 and v0..v1 across
// it; corner colours top-left, top-right, bottom-right, bottom-left.
struct Rect {
    // The half-pixel offset makes the default rectangle cover all 16 pixels each way and puts u at
    // (x + 0.5) / 16 for pixel x. Pixel 0 thus reads u = 0.03125, the centre of the first texel of
    // a 16-wide texture, where neither filtering nor rounding can pull in a neighbour.
    float left = -0.5f, top = -0.5f, right = kSize - 0.5f, bottom = kSize - 0.5f;
    uint32_t diffuse[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    uint32_t specular = 0;
    float z = 0.5f;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float rhw[4] = {1, 1, 1, 1};

    Rect &Diffuse(uint32_t colour) { return Corners(colour, colour, colour, colour); }
    Rect &Corners(uint32_t topLeft, uint32_t topRight, uint32_t bottomRight, uint32_t bottomLeft) {
        diffuse[0] = topLeft;
        diffuse[1] = topRight;
        diffuse[2] = bottomRight;
        diffuse[3] = bottomLeft;
        return *this;
    }
    // Both triangles share the diagonal from top-left to bottom-right and run clockwise on the
    // screen. Corner indices therefore match between diffuse and rhw: 0 and 3 are the left side, 1
    // and 2 the right.
    std::vector<Vertex> Vertices() const {
        const Vertex a = At(left, top, u0, v0, diffuse[0], specular, z, rhw[0]);
        const Vertex b = At(right, top, u1, v0, diffuse[1], specular, z, rhw[1]);
        const Vertex c = At(right, bottom, u1, v1, diffuse[2], specular, z, rhw[2]);
        const Vertex d = At(left, bottom, u0, v1, diffuse[3], specular, z, rhw[3]);
        return {a, b, c, a, c, d};
    }
};

// The state a device starts with, culling off, texture on stage 0.
RasterState Default(const Image *texture) {
    RasterState state;
    state.cullMode = D3DCULL_NONE;
    state.stages[0].colourOp = D3DTOP_MODULATE;
    state.stages[0].alphaOp = D3DTOP_SELECTARG1;
    // Points into the caller's image, so the image has to live as long as the state is drawn with;
    // null leaves stage 0 untextured.
    state.stages[0].texture = texture ? &texture->view : nullptr;
    return state;
}

// The greatest difference of any channel, in steps of the target's format,
// and the first pixel that shows it.
struct Difference {
    int steps = 0;
    // The position stays at -1 when the images are identical, since Compare only fills it in on a
    // difference.
    int x = -1, y = -1;
    uint32_t expected = 0, seen = 0;
};

// A pixel's channels r, g, b, a as stored (0 where the format has none).
void Channels(PixelFormat format, uint32_t raw, int out[4]) {
    // Sixteen-bit pixels are split by the format's own layout and not widened to 8 bits, so a
    // difference of 1 is one step of the stored value. A channel with 0 bits gets the mask (1 <<
    // 0) - 1 = 0 and reads as 0, which keeps absent alpha out of the comparison.
    if (BytesPerPixel(format) == 2) {
        const TexelLayout layout = LayoutOf(format);
        const ChannelBits channels[4] = {layout.red, layout.green, layout.blue, layout.alpha};
        for (int c = 0; c < 4; ++c)
            out[c] = static_cast<int>((raw >> channels[c].shift) & ((1u << channels[c].bits) - 1));
        return;
    }
    // The shifts are 16, 8 and 0 for red, green and blue, then 24 for alpha.
    for (int c = 0; c < 4; ++c)
        out[c] = static_cast<int>((raw >> (c < 3 ? 16 - 8 * c : 24)) & 0xFF);
    // The top byte of this format carries no meaning, so the two renderers may leave different
    // values there without failing a case.
    if (format == PixelFormat::X8R8G8B8)
        out[3] = 0;
}

// Reads exactly kSize by kSize pixels from both images, so neither may be smaller.
Difference Compare(const Image &expected, const Image &seen) {
    Difference worst;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int a[4], b[4];
            Channels(expected.view.format, expected.Raw(x, y), a);
            Channels(seen.view.format, seen.Raw(x, y), b);
            for (int c = 0; c < 4; ++c) {
                // Strictly greater, so among equal differences the earliest in row order is kept,
                // and a later pixel replaces it only when it is further off.
                if (std::abs(a[c] - b[c]) > worst.steps)
                    worst = {std::abs(a[c] - b[c]), x, y, expected.Raw(x, y), seen.Raw(x, y)};
            }
        }
    return worst;
}

// A target of `format` filled with `background` (ARGB, varied per pixel when
// `pattern` so that blending meets different destinations).
Image Start(PixelFormat format, uint32_t background, bool pattern) {
    Image image(kSize, kSize, format);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Each column changes the colour and each row the alpha as well. From 0x9060A0C0,
            // pixel (1, 0) becomes 0x906FABC7 and pixel (0, 1) becomes 0x8163ADC0. The sum may
            // pass 32 bits near the far corner, where it wraps; being a function of x and y alone,
            // it gives both renderers the same start.
            const uint32_t argb = pattern ? background ^ (static_cast<uint32_t>(x) * 0x0F0B07u +
                                                          static_cast<uint32_t>(y) * 0x11030D00u)
                                          : background;
            image.Set(x, y,
                      PackPixel(format, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF,
                                argb >> 24));
        }
    return image;
}

// The draws share one colour target and one depth buffer, so a later draw meets what the earlier
// ones left. With no tolerance set, a case must match exactly.
struct Case {
    std::string name;
    PixelFormat format = PixelFormat::X8R8G8B8;
    int tolerance = 0; // in steps of the target's channels
    uint32_t background = 0xFF000000;
    bool pattern = false;
    std::vector<Draw> draws;
};

class FixedFunctionPixels : public testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no GL call is made without a
    // context.
    void SetUp() override {
        platform::test::Reset();
        const char *failure = nullptr;
        ASSERT_TRUE(platform::host::MakeGlContextCurrent(nullptr, &failure)) << failure;
    }
    void TearDown() override {
        // BlendFactors finishes with this switch on; without the reset the tests after it would no
        // longer read the framebuffer where the context can.
        platform::d3d::gl::ForgoFramebufferFetchForTesting(false);
        platform::d3d::gl::ReleaseFixedFunction();
    }

    // Draws the case both ways (depth buffers start at 1) and compares.
    void Check(const Case &c) {
        SCOPED_TRACE(c.name);
        // Start is called again for the GL target below, with the same arguments, instead of
        // sharing this image, because the rasterizer draws straight into its view.
        Image raster = Start(c.format, c.background, c.pattern);
        std::vector<uint8_t> depthMemory(kSize * kSize * 4);
        DepthView depth{depthMemory.data(), kSize * 4, kSize, kSize, 4, 0x00FFFFFF, 0};
        // Has to agree with the 1.0f given to GlTarget, or the depth cases would begin from
        // different buffers.
        ClearDepth(depth, 0, 0, kSize, kSize, true, 1.0f, false, 0);
        RasterTarget target;
        target.colour = raster.view;
        target.depth = depth;
        target.clipRight = target.clipBottom = kSize;
        // Takes vertices three at a time; one or two left over at the end are ignored, and an
        // empty list draws nothing.
        for (const Draw &draw : c.draws)
            for (size_t i = 0; i + 2 < draw.vertices.size(); i += 3)
                DrawTriangle(draw.state, target, draw.vertices[i], draw.vertices[i + 1],
                             draw.vertices[i + 2], draw.vertices[i]);

        GlTarget gl(Start(c.format, c.background, c.pattern), 1.0f);
        ASSERT_TRUE(gl.Complete());
        // Keyed by the view's address, so a texture used by both stages or by several draws is
        // uploaded once per case. A stage without a texture gets the name 0.
        std::map<const ColourView *, GLuint> uploaded;
        for (const Draw &draw : c.draws) {
            GLuint textures[2] = {0, 0};
            for (int s = 0; s < 2; ++s) {
                const ColourView *texture = draw.state.stages[s].texture;
                if (texture && !uploaded.count(texture))
                    uploaded[texture] = UploadTexture(*texture);
                textures[s] = texture ? uploaded[texture] : 0;
            }
            // The assertion leaves only Check, so a test that loops over cases still goes on to
            // the next one.
            ASSERT_TRUE(DrawWithGl(draw.state, gl.Target(), draw.vertices, textures))
                << platform::test::DebugOutput();
        }
        const Image seen = gl.Read();
        for (auto &entry : uploaded)
            glDeleteTextures(1, &entry.second);
        const Difference d = Compare(raster, seen);
        EXPECT_LE(d.steps, c.tolerance)
            << std::hex << "at (" << std::dec << d.x << ", " << d.y << ") the rasterizer drew 0x"
            << std::hex << d.expected << ", GL 0x" << d.seen;
    }

    // Built afresh for each test and alive until it ends, which is what lets the states hold plain
    // pointers to these images.
    Textures textures_;
};

constexpr DWORD kOperations[] = {
    D3DTOP_SELECTARG1,        D3DTOP_SELECTARG2,  D3DTOP_MODULATE,
    D3DTOP_MODULATE2X,        D3DTOP_MODULATE4X,  D3DTOP_ADD,
    D3DTOP_ADDSIGNED,         D3DTOP_SUBTRACT,    D3DTOP_BLENDDIFFUSEALPHA,
    D3DTOP_BLENDTEXTUREALPHA, D3DTOP_DOTPRODUCT3,
};

// Argument pairs that reach every source and modifier between them.
constexpr DWORD kArgumentPairs[][2] = {
    {D3DTA_TEXTURE, D3DTA_DIFFUSE},
    {D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_SPECULAR},
    {D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE, D3DTA_CURRENT | D3DTA_COMPLEMENT},
    {D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE | D3DTA_COMPLEMENT},
};

// Runs 11 operations with 4 argument pairs on 2 stages, 88 cases. The vertex colours are constant,
// while the textures vary from pixel to pixel and are read at texel centres, so each case tries
// many inputs and can still demand equality.
TEST_F(FixedFunctionPixels, StageOperationsOnConstantColoursAreExact) {
    Rect quad;
    quad.Diffuse(0x80C04020);
    quad.specular = 0x00306090;
    for (DWORD op : kOperations) {
        for (const auto &args : kArgumentPairs) {
            for (int stage = 0; stage < 2; ++stage) {
                Case c;
                c.name = "op " + std::to_string(op) + " args " + std::to_string(args[0]) + ", " +
                         std::to_string(args[1]) + " on stage " + std::to_string(stage);
                // A target with alpha, because the alpha operation is under test too and Compare
                // ignores the fourth byte of X8R8G8B8.
                c.format = PixelFormat::A8R8G8B8;
                RasterState state = Default(&textures_.argb);
                state.textureFactor = 0x5A10E0B0;
                // Turned on for the stage 1 cases only, so the operations are tried both with and
                // without the specular colour added after the stages.
                state.specularEnable = stage == 1;
                if (stage == 1) {
                    state.stages[1].texture = &textures_.xrgb.view;
                    state.stages[0].colourOp = D3DTOP_ADD; // current differs from diffuse
                    state.stages[0].colourArg2 = D3DTA_SPECULAR;
                }
                // Taken after stage 0 has been prepared: for stage 1 it leaves that preparation in
                // place, for stage 0 it replaces the operations Default chose.
                StageState &s = state.stages[stage];
                s.colourOp = s.alphaOp = op;
                s.colourArg1 = s.alphaArg1 = args[0];
                s.colourArg2 = s.alphaArg2 = args[1];
                c.draws.push_back({state, quad.Vertices()});
                Check(c);
            }
        }
    }
}

// Each variant runs on both stages: on stage 0 the value passed on is the diffuse colour, on stage
// 1 it is the result of stage 0.
TEST_F(FixedFunctionPixels, UntexturedStagesPassWhatTheyWouldReadTheTextureFor) {
    Rect quad;
    quad.Diffuse(0x6040A0E0);
    struct Variant {
        const char *name;
        DWORD colourOp, colourArg1, alphaOp, alphaArg1;
    } variants[] = {
        {"the default state shows the diffuse", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTOP_SELECTARG1,
         D3DTA_TEXTURE},
        {"blending by texture alpha passes", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TFACTOR, D3DTOP_ADD,
         D3DTA_TFACTOR},
        {"a part that never reads the texture still computes", D3DTOP_SELECTARG1, D3DTA_TFACTOR,
         D3DTOP_SELECTARG1, D3DTA_TEXTURE},
    };
    for (const Variant &v : variants) {
        for (int stage = 0; stage < 2; ++stage) {
            Case c;
            c.name = std::string(v.name) + " on stage " + std::to_string(stage);
            c.format = PixelFormat::A8R8G8B8;
            // For stage 1, stage 0 keeps a texture so that its result differs from the diffuse;
            // otherwise passing on the wrong one of the two would look the same.
            RasterState state = Default(stage == 0 ? nullptr : &textures_.argb);
            state.textureFactor = 0x7F2080F0;
            StageState &s = state.stages[stage];
            s.texture = nullptr;
            s.colourOp = v.colourOp;
            s.colourArg1 = v.colourArg1;
            s.alphaOp = v.alphaOp;
            s.alphaArg1 = v.alphaArg1;
            c.draws.push_back({state, quad.Vertices()});
            Check(c);
        }
    }
}

// Needs a target that stores alpha. The texture's unused byte is 0x21, so a sampler that let it
// through would be 222 steps away from an opaque 0xFF.
TEST_F(FixedFunctionPixels, TexturesWithoutAlphaReadOpaque) {
    Case c;
    c.name = "X8R8G8B8 texture selected into an A8R8G8B8 target";
    c.format = PixelFormat::A8R8G8B8;
    c.draws.push_back({Default(&textures_.xrgb), Rect{}.Vertices()});
    Check(c);
}

TEST_F(FixedFunctionPixels, AlphaTestComparesTheRoundedAlphaWithTheReference) {
    Rect quad;
    quad.Diffuse(0x80FFFFFF);
    for (DWORD func = D3DCMP_NEVER; func <= D3DCMP_ALWAYS; ++func) {
        // The drawn alpha is 0x80, so the references lie just below, on and just above it, and the
        // last one does not fit in a byte. With D3DCMP_LESS, for example, 0x80 passes against 0x81
        // but not against 0x80 or 0x7F. An interpolated alpha a hair off 128 would spoil the equal
        // cases if it were not rounded first.
        for (DWORD reference : {0x7Fu, 0x80u, 0x81u, 0x180u}) {
            Case c;
            c.name = "function " + std::to_string(func) + " reference " + std::to_string(reference);
            // White is drawn over a dark background, so the colour alone tells whether a pixel
            // passed; the default format has no alpha to compare.
            c.background = 0x00102030;
            RasterState state = Default(nullptr);
            state.alphaTestEnable = true;
            state.alphaFunc = func;
            state.alphaRef = reference;
            c.draws.push_back({state, quad.Vertices()});
            Check(c);
        }
    }
}

TEST_F(FixedFunctionPixels, SixteenBitTargetsTruncateAndDither) {
    Rect flat;
    // The colour channels leave a remainder at 4, 5 and 6 bits, which gives truncation something
    // to drop and dithering something to act on: 0x83 is 16 * 8 + 3 in five bits, 0x7E is 31 * 4 +
    // 2 in six.
    flat.Diffuse(0x9F837E41);
    Rect gradient;
    gradient.Corners(0x00000000, 0x80FF4000, 0xFFFFFFFF, 0x7F0040FF);
    for (PixelFormat format : {PixelFormat::R5G6B5, PixelFormat::X1R5G5B5, PixelFormat::A1R5G5B5,
                               PixelFormat::A4R4G4B4}) {
        for (bool dither : {false, true}) {
            for (const Rect *quad : {&flat, &gradient}) {
                Case c;
                c.name = "format " + std::to_string(static_cast<int>(format)) +
                         (dither ? " dithered " : " plain ") +
                         (quad == &flat ? "constant colour" : "gradient");
                c.format = format;
                // Truncation turns a tiny interpolation difference into a whole step: in five bits
                // 127.99 is stored as 15 and 128 as 16. A constant colour has no such excuse.
                c.tolerance = quad == &flat ? 0 : 1;
                RasterState state = Default(nullptr);
                state.ditherEnable = dither;
                c.draws.push_back({state, quad->Vertices()});
                Check(c);
            }
        }
    }
}

// Where the program blends — into 16-bit targets always, into 32-bit ones
// where it reads the framebuffer — it rounds, dithers and truncates after
// the blend as the rasterizer does: exact, whether it reads the framebuffer
// or a copy of it. GL's blender mixes 32-bit targets elsewhere, in its own
// 8-bit arithmetic: within a step of a constant colour, and of a gradient
// with the factors the scene and the text draw with (other factors of a
// gradient reach two steps on llvmpipe).
TEST_F(FixedFunctionPixels, BlendFactors) {
    constexpr DWORD kFactors[] = {
        D3DBLEND_ZERO,
        D3DBLEND_ONE,
        D3DBLEND_SRCCOLOR,
        D3DBLEND_INVSRCCOLOR,
        D3DBLEND_SRCALPHA,
        D3DBLEND_INVSRCALPHA,
        D3DBLEND_DESTALPHA,
        D3DBLEND_INVDESTALPHA,
        D3DBLEND_DESTCOLOR,
        D3DBLEND_INVDESTCOLOR,
        D3DBLEND_SRCALPHASAT,
        D3DBLEND_BOTHSRCALPHA,
        D3DBLEND_BOTHINVSRCALPHA,
    };
    constexpr DWORD kSceneFactors[][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                          {D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
                                          {D3DBLEND_ONE, D3DBLEND_ONE}};
    Rect constant;
    constant.Diffuse(0x40FF8020);
    Rect gradient;
    gradient.Corners(0x40FF8020, 0x66FF4080, 0xC020F0FF, 0x660909F0);
    // The quad pointer also serves to name the case, and allFactors chooses between the full list
    // of pairs and the three scene pairs.
    struct Target {
        PixelFormat format;
        bool dither;
        int tolerance;
        const Rect *quad;
        bool allFactors;
    };
    const std::vector<Target> inProgram = {
        {PixelFormat::R5G6B5, false, 0, &gradient, true},
        {PixelFormat::R5G6B5, true, 0, &gradient, true},
        {PixelFormat::A1R5G5B5, true, 0, &gradient, true},
        {PixelFormat::A4R4G4B4, false, 0, &gradient, true},
    };
    const std::vector<Target> fetched = {
        {PixelFormat::A8R8G8B8, false, 0, &gradient, true},
        {PixelFormat::X8R8G8B8, false, 0, &gradient, true},
    };
    const std::vector<Target> byGl = {
        {PixelFormat::A8R8G8B8, false, 1, &constant, true},
        {PixelFormat::X8R8G8B8, false, 1, &constant, true},
        {PixelFormat::A8R8G8B8, false, 1, &gradient, false},
        {PixelFormat::X8R8G8B8, false, 1, &gradient, false},
    };
    // Each of the 13 factors is tried as source against INVSRCALPHA and as destination against
    // SRCALPHA, giving 26 pairs; the ordinary SRCALPHA, INVSRCALPHA pair comes up twice.
    std::vector<std::pair<DWORD, DWORD>> everyFactor, sceneFactors;
    for (DWORD factor : kFactors) {
        everyFactor.push_back({factor, D3DBLEND_INVSRCALPHA});
        everyFactor.push_back({D3DBLEND_SRCALPHA, factor});
    }
    for (const auto &pair : kSceneFactors)
        sceneFactors.push_back({pair[0], pair[1]});
    for (bool forgoFetch : {false, true}) {
        platform::d3d::gl::ForgoFramebufferFetchForTesting(forgoFetch);
        std::vector<Target> targets = inProgram;
        // Asked after the switch is set, because the answer decides which 32-bit list applies and
        // what the case is called.
        const bool fetches = platform::d3d::gl::ContextFetchesFramebuffer();
        for (const Target &target : fetches ? fetched : byGl)
            targets.push_back(target);
        for (const Target &target : targets) {
            for (const auto &[source, destination] :
                 target.allFactors ? everyFactor : sceneFactors) {
                Case c;
                c.name = "factors " + std::to_string(source) + ", " + std::to_string(destination) +
                         " into format " + std::to_string(static_cast<int>(target.format)) +
                         (target.dither ? " dithered" : "") +
                         (target.quad == &gradient ? " from a gradient" : " from a constant") +
                         (fetches ? " reading the framebuffer" : "");
                c.format = target.format;
                c.tolerance = target.tolerance;
                c.background = 0x9060A0C0;
                // Rows differ in alpha, so the destination-alpha factors meet more than one value.
                // Even the single bit of A1R5G5B5 takes both: alpha is 0x90 in row 0 and 0x18 at
                // the left of row 8.
                c.pattern = true;
                RasterState state = Default(nullptr);
                state.alphaBlendEnable = true;
                state.ditherEnable = target.dither;
                state.srcBlend = source;
                state.destBlend = destination;
                c.draws.push_back({state, target.quad->Vertices()});
                Check(c);
            }
        }
    }
}

// Triangles of one draw that overlap blend over each other, in their order,
// where the program reads the framebuffer itself.
TEST_F(FixedFunctionPixels, OverlappingTrianglesOfOneDrawBlendInTurn) {
    // A copy made before the draw lacks the first quad, so the second would blend with the
    // background there.
    if (!platform::d3d::gl::ContextFetchesFramebuffer())
        GTEST_SKIP() << "this GL blends from a copy made before the draw";
    Rect first;
    first.Diffuse(0x80FF2040);
    Rect second;
    second.left = second.top = 3.5f;
    second.Diffuse(0x6020C0FF);
    // Order matters to the result. Where the quads overlap, red goes from 64 to about 160 under
    // the first and about 112 under the second, before 16-bit storage; blended with the background
    // alone, the second would give about 52.
    std::vector<Vertex> both = first.Vertices();
    for (const Vertex &v : second.Vertices())
        both.push_back(v);
    Case c;
    c.name = "two quads in one draw";
    c.format = PixelFormat::R5G6B5;
    c.background = 0xFF406080;
    RasterState state = Default(nullptr);
    state.alphaBlendEnable = true;
    state.ditherEnable = true;
    state.srcBlend = D3DBLEND_SRCALPHA;
    state.destBlend = D3DBLEND_INVSRCALPHA;
    c.draws.push_back({state, both});
    Check(c);
}

// The first draw covers the target at z 0.5, so the second draw's z lies in front of it, level
// with it or behind it, under each of the 8 functions, with and without writing.
TEST_F(FixedFunctionPixels, DepthFunctionsAndWrites) {
    Rect first;
    first.Diffuse(0xFF2040C0);
    for (DWORD func = D3DCMP_NEVER; func <= D3DCMP_ALWAYS; ++func) {
        for (float z : {0.25f, 0.5f, 0.75f}) {
            for (bool write : {true, false}) {
                Case c;
                c.name = "function " + std::to_string(func) + " at z " + std::to_string(z) +
                         (write ? " writing" : " not writing");
                RasterState state = Default(nullptr);
                state.zEnable = true;
                c.draws.push_back({state, first.Vertices()});
                // Over the middle, then a third draw that shows where the
                // second one wrote its depth.
                Rect second;
                second.left = second.top = 3.5f;
                second.right = second.bottom = 11.5f;
                second.Diffuse(0xFFE0A020);
                second.z = z;
                state.zFunc = func;
                state.zWriteEnable = write;
                c.draws.push_back({state, second.Vertices()});
                Rect third = second;
                third.left = third.top = 5.5f;
                third.Diffuse(0xFF10F010);
                // The third draw has the second one's z and passes only where the buffer holds
                // that value. With D3DCMP_LESS at 0.25 it shows if the second draw wrote, and
                // stays hidden if not, as the buffer still holds 0.5. At z 0.5 it shows either
                // way, because the first draw left the same depth.
                state.zFunc = D3DCMP_EQUAL;
                c.draws.push_back({state, third.Vertices()});
                Check(c);
            }
        }
    }
}

// With y pointing down, a, b, c3 run clockwise, and swapping the last two reverses them. GL's y
// axis points up, so a flipped image or a flipped front face would cull the wrong triangle and
// leave only the background.
TEST_F(FixedFunctionPixels, CullingByWindingOnTheScreen) {
    // Corners away from pixel centres, so that no edge rule decides.
    const Vertex a = At(2.3f, 1.7f, 0, 0, 0xFFFF8040), b = At(13.6f, 3.2f, 0, 0, 0xFFFF8040),
                 c3 = At(5.1f, 14.4f, 0, 0, 0xFFFF8040);
    for (DWORD cull : {D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW}) {
        for (bool clockwise : {true, false}) {
            Case c;
            c.name = "cull " + std::to_string(cull) + (clockwise ? " clockwise" : " anticlockwise");
            RasterState state = Default(nullptr);
            state.cullMode = cull;
            c.draws.push_back(
                {state, clockwise ? std::vector<Vertex>{a, b, c3} : std::vector<Vertex>{a, c3, b}});
            Check(c);
        }
    }
}

TEST_F(FixedFunctionPixels, SamplingFiltersAndAddressing) {
    // The checker magnified with point sampling tells the modes apart. At pixel 4, u is -0.40625:
    // wrapping reads texel 1, mirroring and clamping read texel 0. At pixel 0, u is -1.15625:
    // wrapping and mirroring read texel 1, clamping reads texel 0.
    for (DWORD mode : {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP}) {
        for (bool linear : {false, true}) {
            for (bool minified : {false, true}) {
                Case c;
                c.name = "address " + std::to_string(mode) + (linear ? " linear" : " point") +
                         (minified ? " minified" : " magnified");
                RasterState state = Default(minified ? &textures_.argb : &textures_.checker);
                state.stages[0].addressU = state.stages[0].addressV = mode;
                // Both filters are set, so the intended one applies whichever way a renderer
                // judges the scale; the two fields take constants from separate enumerations.
                state.stages[0].magFilter = linear ? D3DTFG_LINEAR : D3DTFG_POINT;
                state.stages[0].minFilter = linear ? D3DTFN_LINEAR : D3DTFN_POINT;
                Rect quad;
                quad.u0 = quad.v0 = -1.25f;
                // The ranges decide the scale. Over 16 pixels, 3.0 repeats of the 2-texel checker
                // advance 0.375 texel per pixel, while 4.5 repeats of the 16-texel image advance
                // 4.5.
                quad.u1 = quad.v1 = minified ? 3.25f : 1.75f;
                c.draws.push_back({state, quad.Vertices()});
                Check(c);
            }
        }
    }
}

TEST_F(FixedFunctionPixels, PerspectiveCorrectColoursAndTexturesWithinOneStep) {
    Rect quad;
    quad.Corners(0xFF000000, 0xFFFFFFFF, 0xFF20C0FF, 0xFFFFFFFF);
    // The right side is four times as far away as the left. Halfway across, u is (0.5 * 0.25) /
    // (0.5 * 1 + 0.5 * 0.25) = 0.2, not 0.5, and the top edge's diffuse is about 51, not 128, so
    // plain linear interpolation of either would miss by far more than one step.
    quad.rhw[0] = quad.rhw[3] = 1.0f;
    quad.rhw[1] = quad.rhw[2] = 0.25f;
    Case c;
    c.name = "perspective";
    c.tolerance = 1;
    c.draws.push_back({Default(&textures_.argb), quad.Vertices()});
    Check(c);
}

} // namespace
} // namespace gl_test
