// The GLSL of the fixed-function programs: one vertex shader for every draw
// and a fragment shader generated from a ShaderKey, in either dialect from
// the same text behind a small prelude.
//
// The fragment shader computes in the rasterizer's units (0..255 per
// channel, single precision) with its formulas, so that results agree with
// it bit for bit where the arithmetic is exact. Its uniforms:
//   u_textureFactor      the texture factor, 0..255 per channel (r, g, b, a)
//   u_texelFloor0/1      0..255; a texel reads at least this (alpha 255 for
//                        formats without alpha, all 255 for unknown formats)
//   u_alphaReference     0..255
//   u_ditherSteps        the dither's step of r, g, b (8 for 5 bits): it
//                        adds floor(threshold * step / 16)
//   u_steps, u_levels    the output: the rounded channel c becomes
//                        floor(c / step) / levels, so that a 5-bit channel
//                        takes step 8 and levels 31 (its value truncated as
//                        the rasterizer packs it), an 8-bit one 1 and 255
//   u_texture0/1         samplers of texture units 0 and 1 (read texel by
//                        texel: the shader filters and addresses itself)
//   u_addressing0/1      address modes u and v, min and mag filter linear
//   u_footprintSize      stage 0's texture size (1, 1 without a texture): a
//                        pixel minifies where it spans more texels of it
// and where the shader blends (ShaderKey::shaderBlend):
//   u_destination        a copy of the target's colour, on texture unit 2
//   u_destinationLevels  2^bits - 1 of the target's r, g, b, a (0: absent)
//   u_widen              the multiplier that widens each channel to 8 bits
//   u_blendModes         the D3DBLEND source and destination modes
// and of the vertex shader u_targetSize (width, height in pixels).
#pragma once

#include "platform/d3d/gl/shader_key.h"

#include <string>

namespace platform::d3d::gl {

enum class GlslDialect { Core330, Es300 };

std::string VertexShaderSource(GlslDialect dialect);
std::string FragmentShaderSource(const ShaderKey &key, GlslDialect dialect);

} // namespace platform::d3d::gl
