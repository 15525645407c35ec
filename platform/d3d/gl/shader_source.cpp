/*
 * Writes the GLSL text of the vertex and fragment programs that repeat the rasterizer's arithmetic
 * on the GPU. The fragment source is fixed text for sampling, blending and dithering, joined with
 * lines generated from a ShaderKey, so a program holds only the steps its key asks for. Colours
 * travel in units of 0 to 255 and are divided down only when written out. A pixel passes through
 * the stages, specular, the alpha test, blending, dithering and truncation in that order. Nothing
 * is kept between calls: the text depends on the arguments alone.
 */
#include "platform/d3d/gl/shader_source.h"

namespace platform::d3d::gl {
namespace {

// The version, the extensions (before any other token) and, for GLSL ES,
// the precisions.
std::string Prelude(GlslDialect dialect, bool framebufferFetch = false) {
    // GLSL wants the version directive ahead of everything else, so callers must put this text at
    // the very start of their source.
    std::string prelude =
        dialect == GlslDialect::Core330 ? "#version 330 core\n" : "#version 300 es\n";
    // With `require` the shader fails to compile where the extension is missing, so the flag may
    // be set only for a context that offers it.
    if (framebufferFetch)
        prelude += "#extension GL_EXT_shader_framebuffer_fetch : require\n";
    // ES gives fragment floats no default precision and lowers that of ints and samplers. The
    // sampling code needs highp, since its coordinates reach 2^28 in 1/256 texel.
    if (dialect == GlslDialect::Es300)
        prelude += "precision highp float;\n"
                   "precision highp int;\n"
                   "precision highp sampler2D;\n";
    return prelude;
}

// Address adds a multiple of the period first because % on a negative operand is undefined in
// GLSL. Mirroring index -1 at size 4: the period is 8, the sum 2097159 leaves 7, and 8 - 1 - 7
// gives texel 0. Mix adds 128 to round to nearest: 0 and 255 at weight 128 give (32640 + 128) >> 8
// = 128.
const char kFragmentDeclarations[] = R"(
in vec4 v_diffuse;
in vec3 v_specular;
in vec2 v_texCoord;
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform vec4 u_texelFloor0;
uniform vec4 u_texelFloor1;
uniform vec4 u_textureFactor;
uniform float u_alphaReference;
uniform vec3 u_ditherSteps;
uniform vec4 u_steps;
uniform vec4 u_levels;
uniform ivec4 u_addressing0; // address u, address v (D3DTADDRESS), min and mag filter linear
uniform ivec4 u_addressing1;
uniform vec2 u_footprintSize; // the texture size by which a pixel's footprint is measured

// Sampling as the rasterizer samples: texel space in 1/256 texel, the
// addressing of each tap by texel index and bilinear steps of 8-bit weights,
// rounded as it rounds them, from texels fetched as they are.

// Whether a pixel covers more than one texel (then the min filter applies).
bool Minifying() {
    vec2 across = dFdx(v_texCoord) * u_footprintSize;
    vec2 down = dFdy(v_texCoord) * u_footprintSize;
    return max(length(across), length(down)) > 1.0 + 1.0 / 4096.0;
}

// A texel index (within 2^20 + 1 of 0) addressed into 0 .. size - 1.
int Address(int i, int size, int mode) {
    if (mode == 3 || mode == 4) // CLAMP, and BORDER as CLAMP
        return clamp(i, 0, size - 1);
    int period = mode == 2 ? 2 * size : size; // MIRROR, else WRAP
    int wrapped = (i + period * ((1 << 21) / period + 1)) % period;
    return wrapped < size ? wrapped : period - 1 - wrapped;
}

ivec4 Fetch(sampler2D unit, int x, int y) {
    return ivec4(floor(texelFetch(unit, ivec2(x, y), 0) * 255.0 + 0.5));
}

// The texture coordinates in 1/256 texel, moved back by `offset` texels.
ivec2 TexelSpace(ivec2 size, float offset) {
    vec2 s = v_texCoord * vec2(size * 256) - offset * 256.0;
    return ivec2(floor(clamp(s, vec2(-268435456.0), vec2(268435456.0))));
}

// b's weight is f/256.
ivec4 Mix(ivec4 a, ivec4 b, int f) {
    return (a * (256 - f) + b * f + 128) >> 8;
}

// A texel in 0..255, raised to `least` (formats without alpha read opaque).
vec4 Texel(sampler2D unit, ivec4 addressing, vec4 least, bool minifying) {
    ivec2 size = textureSize(unit, 0);
    bool linear = (minifying ? addressing.z : addressing.w) != 0;
    ivec4 texel;
    if (linear) {
        ivec2 s = TexelSpace(size, 0.5);
        ivec2 i = s >> 8; // floor for negative values too
        ivec2 f = s & 255;
        int x0 = Address(i.x, size.x, addressing.x), x1 = Address(i.x + 1, size.x, addressing.x);
        int y0 = Address(i.y, size.y, addressing.y), y1 = Address(i.y + 1, size.y, addressing.y);
        ivec4 top = Mix(Fetch(unit, x0, y0), Fetch(unit, x1, y0), f.x);
        ivec4 bottom = Mix(Fetch(unit, x0, y1), Fetch(unit, x1, y1), f.x);
        texel = Mix(top, bottom, f.y);
    } else {
        ivec2 i = TexelSpace(size, 0.0) >> 8;
        texel = Fetch(unit, Address(i.x, size.x, addressing.x), Address(i.y, size.y, addressing.y));
    }
    return max(vec4(texel), least);
}

// An interpolated colour, with the noise of interpolating in single
// precision taken off values that lie on a whole number: a colour the same
// at every corner stays exactly that colour, as the rasterizer keeps it.
vec4 Settle(vec4 colour) {
    vec4 whole = floor(colour + 0.5);
    return mix(colour, whole, lessThan(abs(colour - whole), vec4(1.0 / 1024.0)));
}
)";

// Blending in the shader: the destination as the rasterizer reads it (each
// channel's bits widened to 8, an absent channel 255) and its factors, in
// its units and order of operations. Destination() follows with what it
// reads: the framebuffer itself, or the copy on u_destination.
const char kShaderBlend[] = R"(
uniform sampler2D u_destination;
uniform vec4 u_destinationLevels; // 2^bits - 1 per channel, 0 where absent
uniform vec4 u_widen;             // the widening multiplier per channel
uniform ivec2 u_blendModes;       // D3DBLEND source and destination modes

vec4 Widened(vec4 stored) {
    vec4 bits = floor(stored * u_destinationLevels + 0.5);
    return mix(floor(bits * u_widen), vec4(255.0), equal(u_destinationLevels, vec4(0.0)));
}

vec4 BlendFactor(int mode, vec4 src, vec4 dst) {
    const float k = 1.0 / 255.0;
    if (mode == 1)
        return vec4(0.0);
    if (mode == 3)
        return src * k;
    if (mode == 4)
        return 1.0 - src * k;
    if (mode == 5 || mode == 12)
        return vec4(src.a * k);
    if (mode == 6 || mode == 13)
        return vec4(1.0 - src.a * k);
    if (mode == 7)
        return vec4(dst.a * k);
    if (mode == 8)
        return vec4(1.0 - dst.a * k);
    if (mode == 9)
        return dst * k;
    if (mode == 10)
        return 1.0 - dst * k;
    if (mode == 11) {
        float f = min(src.a * k, 1.0 - dst.a * k);
        return vec4(f, f, f, 1.0);
    }
    return vec4(1.0);
}
)";

// The 4x4 ordered-dither thresholds by (y & 3) * 4 + (x & 3), in 1/16 of
// a target step.
const char kDitherTable[] =
    "const int kBayer[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);\n";

// Gives names that FragmentShaderSource declares in main, or the texture factor's uniform. All
// must hold 0 to 255, because a complement is taken as 255 minus the value.
const char *SourceName(uint8_t arg) {
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_CURRENT:
        return "current";
    case D3DTA_TEXTURE:
        return "texel";
    case D3DTA_TFACTOR:
        return "u_textureFactor";
    case D3DTA_SPECULAR:
        return "specular";
    default:
        return "diffuse";
    }
}

// Replication comes before the complement: a texture argument with both bits becomes (255.0 -
// vec3(texel.a)).
std::string ColourArgument(uint8_t arg) {
    const std::string source = SourceName(arg);
    std::string value = (arg & D3DTA_ALPHAREPLICATE) ? "vec3(" + source + ".a)" : source + ".rgb";
    return (arg & D3DTA_COMPLEMENT) ? "(255.0 - " + value + ")" : value;
}

std::string AlphaArgument(uint8_t arg) {
    const std::string value = std::string(SourceName(arg)) + ".a";
    return (arg & D3DTA_COMPLEMENT) ? "(255.0 - " + value + ")" : value;
}

// An operation on x and y (both vec3 or both float), saturated as the
// rasterizer saturates it; the products keep its order of factors.
std::string Operation(uint8_t op, const std::string &x, const std::string &y) {
    // Weighs x by the alpha and y by the rest: 200 and 100 at alpha 51 give (200 * 51 + 100 * 204)
    // / 255 = 120. The operands are pasted in without parentheses, so callers must pass plain
    // names, not sums.
    const auto blend = [&](const char *alpha) {
        const std::string a = alpha;
        return "(" + x + " * " + a + " + " + y + " * (255.0 - " + a + ")) * (1.0 / 255.0)";
    };
    switch (op) {
    case D3DTOP_SELECTARG2:
        return y;
    // Needs no clamp: two factors within 0 to 255 give a product within 0 to 255 after the
    // division.
    case D3DTOP_MODULATE:
        return x + " * " + y + " * (1.0 / 255.0)";
    case D3DTOP_MODULATE2X:
        return "min(" + x + " * " + y + " * (2.0 / 255.0), 255.0)";
    case D3DTOP_MODULATE4X:
        return "min(" + x + " * " + y + " * (4.0 / 255.0), 255.0)";
    case D3DTOP_ADD:
        return "min(" + x + " + " + y + ", 255.0)";
    // The sum less 127.5 can leave the range at both ends, hence the clamp: 200 and 100 give
    // 172.5, while 0 and 0 would give -127.5.
    case D3DTOP_ADDSIGNED:
        return "clamp(" + x + " + " + y + " - 127.5, 0.0, 255.0)";
    case D3DTOP_SUBTRACT:
        return "max(" + x + " - " + y + ", 0.0)";
    case D3DTOP_BLENDDIFFUSEALPHA:
        return blend("diffuse.a");
    // MakeShaderKey turns this operation into kKeepInput when the stage has no texture, so `texel`
    // was sampled by the same stage.
    case D3DTOP_BLENDTEXTUREALPHA:
        return blend("texel.a");
    default:
        return x;
    }
}

// One stage: both parts computed from the current value before either
// replaces it.
std::string StageSource(const StageKey &stage, int index) {
    // The index becomes part of the uniform names, and the declarations provide only units 0 and
    // 1.
    const std::string unit = std::to_string(index);
    std::string source = "    // stage " + unit + "\n";
    if (stage.sampled)
        source += "    texel = Texel(u_texture" + unit + ", u_addressing" + unit +
                  ", u_texelFloor" + unit + ", minifying);\n";
    // The braces give each stage its own scope, so the next one can declare x, y, colour and alpha
    // again.
    source += "    {\n";
    if (stage.colourOp != kKeepInput) {
        source += "        vec3 x = " + ColourArgument(stage.colourArg1) + ";\n";
        // An argument the operation does not read has key 0, which names the diffuse; y is then
        // computed and left unused.
        source += "        vec3 y = " + ColourArgument(stage.colourArg2) + ";\n";
        source += "        vec3 colour = " + Operation(stage.colourOp, "x", "y") + ";\n";
    } else {
        source += "        vec3 colour = current.rgb;\n";
    }
    if (stage.alphaOp != kKeepInput) {
        source += "        float xa = " + AlphaArgument(stage.alphaArg1) + ";\n";
        source += "        float ya = " + AlphaArgument(stage.alphaArg2) + ";\n";
        source += "        float alpha = " + Operation(stage.alphaOp, "xa", "ya") + ";\n";
    } else {
        source += "        float alpha = current.a;\n";
    }
    // `current` changes only here, so an alpha argument that reads it still sees the value that
    // entered the stage, not the new colour.
    source += "        current = vec4(colour, alpha);\n    }\n";
    return source;
}

// The condition under which a pixel with rounded alpha `a` passes.
const char *AlphaPasses(uint8_t func) {
    // Equality is usable because `a` is rounded to a whole number first; the reference must be a
    // whole number in the same 0 to 255 units.
    switch (func) {
    case D3DCMP_NEVER:
        return "false";
    case D3DCMP_LESS:
        return "a < u_alphaReference";
    case D3DCMP_EQUAL:
        return "a == u_alphaReference";
    case D3DCMP_LESSEQUAL:
        return "a <= u_alphaReference";
    case D3DCMP_GREATER:
        return "a > u_alphaReference";
    case D3DCMP_NOTEQUAL:
        return "a != u_alphaReference";
    case D3DCMP_GREATEREQUAL:
        return "a >= u_alphaReference";
    default:
        return "true";
    }
}

} // namespace

std::string VertexShaderSource(GlslDialect dialect) {
    // Locations are written into the text from the attribute constants, so the vertex arrays must
    // be set up with those same constants.
    const auto location = [](GLuint attribute) {
        return "layout(location = " + std::to_string(attribute) + ") in ";
    };
    // The division by a_position.w, which holds rhw, is undone by GL's own: rhw 0.5 gives w = 2
    // and doubled coordinates, which GL halves again. It must not be 0. There is no vertical flip,
    // so target row 0 is framebuffer row 0 and gl_FragCoord gives the target's own pixel, as
    // dithering and the destination copy need. The swizzles turn b, g, r, a into r, g, b, a.
    return Prelude(dialect) + location(kPositionAttribute) + "vec4 a_position;\n" +
           location(kDiffuseAttribute) + "vec4 a_diffuse;  // b, g, r, a\n" +
           location(kSpecularAttribute) + "vec4 a_specular; // b, g, r, a\n" +
           location(kTexCoordAttribute) + "vec2 a_texCoord;\n" + R"(
uniform vec2 u_targetSize;
out vec4 v_diffuse;
out vec3 v_specular;
out vec2 v_texCoord;

void main() {
    // Pixel centres lie on integer coordinates: pixel x covers window
    // x .. x + 1. w = 1 / rhw makes the varyings perspective-correct; depth
    // stays linear on the screen.
    vec2 ndc = (a_position.xy + 0.5) / u_targetSize * 2.0 - 1.0;
    gl_Position = vec4(ndc, 2.0 * a_position.z - 1.0, 1.0) / a_position.w;
    v_diffuse = floor(a_diffuse.zyxw * 255.0 + 0.5);
    v_specular = floor(a_specular.zyx * 255.0 + 0.5);
    v_texCoord = a_texCoord;
}
)";
}

// The key should come from MakeShaderKey, which makes shaderBlend and glBlend exclude each other
// and asks for dithering only on 16-bit targets; the early return for glBlend relies on both.
std::string FragmentShaderSource(const ShaderKey &key, GlslDialect dialect) {
    const bool fetch = key.shaderBlend && key.framebufferFetch;
    std::string source = Prelude(dialect, fetch) + kFragmentDeclarations;
    // Where the shader reads the framebuffer, the colour it writes holds
    // the stored one until then.
    source += fetch ? "layout(location = 0) inout vec4 o_colour;\n"
                    : "layout(location = 0) out vec4 o_colour;\n";
    // Inserted after o_colour is declared, because Destination() may read it, and before main,
    // which calls it.
    if (key.shaderBlend) {
        source += kShaderBlend;
        source += fetch ? "\nvec4 Destination() {\n    return Widened(o_colour);\n}\n"
                        : "\nvec4 Destination() {\n    return Widened(texelFetch(u_destination, "
                          "ivec2(gl_FragCoord.xy), 0));\n}\n";
    }
    if (key.dither)
        source += kDitherTable;
    // These locals carry the names SourceName returns, so renaming one means changing both places.
    // The specular gets alpha 255, which is what a stage reads when it takes specular alpha.
    source += "\nvoid main() {\n"
              "    vec4 diffuse = Settle(v_diffuse);\n"
              "    vec4 current = diffuse;\n"
              "    vec4 specular = Settle(vec4(v_specular, 255.0));\n"
              "    vec4 texel = vec4(0.0);\n";
    // Derivatives while every pixel of the quad still runs.
    if (key.stages[0].sampled || key.stages[1].sampled)
        source += "    bool minifying = Minifying();\n";
    for (int s = 0; s < key.stageCount; ++s)
        source += StageSource(key.stages[s], s);
    // Added to the colour only, so the alpha test and the blend factors taken from source alpha do
    // not see it.
    if (key.specular)
        source += "    current.rgb = min(current.rgb + specular.rgb, 255.0);\n";
    // Tests a rounded copy, so 127.5 compares as 128 while `current` goes on to blending
    // unrounded.
    if (key.alphaFunc != 0) {
        source += "    float a = floor(clamp(current.a, 0.0, 255.0) + 0.5);\n";
        source += std::string("    if (!(") + AlphaPasses(key.alphaFunc) + "))\n        discard;\n";
    }
    // Both factors use the unblended `current`, since the assignment happens last. Source 200 over
    // destination 100 at source alpha 128, with modes 5 and 6, gives (200 * 128 + 100 * 127) /
    // 255, about 150.2. The min holds sums such as ONE plus ONE at 255.
    if (key.shaderBlend) {
        source += "    vec4 dst = Destination();\n"
                  "    current = min(current * BlendFactor(u_blendModes.x, current, dst) +\n"
                  "                  dst * BlendFactor(u_blendModes.y, current, dst), 255.0);\n";
    }
    if (key.glBlend) {
        // GL's blender takes the colour unrounded, as the rasterizer blends it.
        source += "    o_colour = clamp(current, 0.0, 255.0) / 255.0;\n}\n";
        return source;
    }
    source += "    vec4 rounded = floor(clamp(current, 0.0, 255.0) + 0.5);\n";
    // Dithering adds up to a step before the truncation below. Pixel (1, 0) has threshold 8: with
    // a step of 8 it adds 4, lifting 205 to 209 and so from level 25 to 26. Alpha is left alone,
    // and the min keeps the result from passing the top level.
    if (key.dither) {
        source += "    ivec2 pixel = ivec2(gl_FragCoord.xy);\n"
                  "    float threshold = float(kBayer[(pixel.y & 3) * 4 + (pixel.x & 3)]);\n"
                  "    rounded.rgb = min(rounded.rgb + floor(threshold * u_ditherSteps / 16.0), "
                  "255.0);\n";
    }
    // Truncates to a whole level and divides by the highest one, so that GL's rounding to the
    // target's bits lands on the same level. With a step of 8 and 31 levels, 205 becomes 25 / 31,
    // which is stored as 25.
    source += "    o_colour = floor(rounded / u_steps) / u_levels;\n}\n";
    return source;
}

} // namespace platform::d3d::gl
