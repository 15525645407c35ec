#include "platform/d3d/gl/shader_source.h"

namespace platform::d3d::gl {
namespace {

std::string Prelude(GlslDialect dialect) {
    if (dialect == GlslDialect::Core330)
        return "#version 330 core\n";
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n";
}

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
layout(location = 0) out vec4 o_colour;

// A texel in 0..255, raised to `least` (formats without alpha read opaque).
vec4 Texel(sampler2D unit, vec4 least) {
    return max(floor(texture(unit, v_texCoord) * 255.0 + 0.5), least);
}
)";

// The 4x4 ordered-dither thresholds by (y & 3) * 4 + (x & 3), in 1/16 of
// a target step.
const char kDitherTable[] =
    "const int kBayer[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);\n";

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
    const auto blend = [&](const char *alpha) {
        const std::string a = alpha;
        return "(" + x + " * " + a + " + " + y + " * (255.0 - " + a + ")) * (1.0 / 255.0)";
    };
    switch (op) {
    case D3DTOP_SELECTARG2:
        return y;
    case D3DTOP_MODULATE:
        return x + " * " + y + " * (1.0 / 255.0)";
    case D3DTOP_MODULATE2X:
        return "min(" + x + " * " + y + " * (2.0 / 255.0), 255.0)";
    case D3DTOP_MODULATE4X:
        return "min(" + x + " * " + y + " * (4.0 / 255.0), 255.0)";
    case D3DTOP_ADD:
        return "min(" + x + " + " + y + ", 255.0)";
    case D3DTOP_ADDSIGNED:
        return "clamp(" + x + " + " + y + " - 127.5, 0.0, 255.0)";
    case D3DTOP_SUBTRACT:
        return "max(" + x + " - " + y + ", 0.0)";
    case D3DTOP_BLENDDIFFUSEALPHA:
        return blend("diffuse.a");
    case D3DTOP_BLENDTEXTUREALPHA:
        return blend("texel.a");
    default:
        return x;
    }
}

// One stage: both parts computed from the current value before either
// replaces it.
std::string StageSource(const StageKey &stage, int index) {
    const std::string unit = std::to_string(index);
    std::string source = "    // stage " + unit + "\n";
    if (stage.sampled)
        source += "    texel = Texel(u_texture" + unit + ", u_texelFloor" + unit + ");\n";
    source += "    {\n";
    if (stage.colourOp != kKeepInput) {
        source += "        vec3 x = " + ColourArgument(stage.colourArg1) + ";\n";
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
    source += "        current = vec4(colour, alpha);\n    }\n";
    return source;
}

// The condition under which a pixel with rounded alpha `a` passes.
const char *AlphaPasses(uint8_t func) {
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
    const auto location = [](GLuint attribute) {
        return "layout(location = " + std::to_string(attribute) + ") in ";
    };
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

std::string FragmentShaderSource(const ShaderKey &key, GlslDialect dialect) {
    std::string source = Prelude(dialect) + kFragmentDeclarations;
    if (key.dither)
        source += kDitherTable;
    source += "\nvoid main() {\n"
              "    vec4 diffuse = v_diffuse;\n"
              "    vec4 current = diffuse;\n"
              "    vec4 specular = vec4(v_specular, 255.0);\n"
              "    vec4 texel = vec4(0.0);\n";
    for (int s = 0; s < key.stageCount; ++s)
        source += StageSource(key.stages[s], s);
    if (key.specular)
        source += "    current.rgb = min(current.rgb + specular.rgb, 255.0);\n";
    source += "    vec4 rounded = floor(clamp(current, 0.0, 255.0) + 0.5);\n";
    if (key.alphaFunc != 0) {
        source += "    float a = rounded.a;\n";
        source += std::string("    if (!(") + AlphaPasses(key.alphaFunc) + "))\n        discard;\n";
    }
    if (key.dither) {
        source += "    ivec2 pixel = ivec2(gl_FragCoord.xy);\n"
                  "    float threshold = float(kBayer[(pixel.y & 3) * 4 + (pixel.x & 3)]);\n"
                  "    rounded.rgb = min(rounded.rgb + floor(threshold * u_ditherSteps / 16.0), "
                  "255.0);\n";
    }
    source += "    o_colour = floor(rounded / u_steps) / u_levels;\n}\n";
    return source;
}

} // namespace platform::d3d::gl
