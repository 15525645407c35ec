// Texture stages: each enabled stage combines two arguments (diffuse, the
// current colour, its texel, specular or the texture factor, optionally
// complemented or alpha-replicated) into the new current colour and alpha.
// A stage without a texture passes the current value through wherever its
// operation would read the texture, so untextured geometry shows its diffuse.
#include "platform/d3d/raster/stages.h"

#include <algorithm>

namespace platform::d3d::raster {
namespace {

// Shades a span of pixels by running its colour channels, floats on a 0 to 255 scale, through up
// to kRasterStages stages. CombineStages first offers the span to CombineFast; if that declines,
// it builds views of the possible inputs, resolves each stage's arguments to channel pointers, and
// has Operate compute one channel at a time into a result buffer. The results go back into the
// span, which the view of the current colour points at, so the next stage picks them up without
// rebinding. Views are borrowed pointers, valid only while the span and the local arrays behind
// them live.
struct Colours {
    const float *r, *g, *b, *a;
};

// Arrays that an argument may be resolved into.
struct Scratch {
    // Left uninitialised: a channel holds values only after a complemented argument was written to
    // it. Each of an operation's two arguments needs its own Scratch, or the second complement
    // would overwrite the first.
    alignas(32) float r[kSpanMax], g[kSpanMax], b[kSpanMax], a[kSpanMax];
};

void Fill(float *out, float value, int n) {
    std::fill(out, out + n, value);
}

bool ReadsTexture(DWORD arg) {
    return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

struct StageInputs {
    Colours diffuse, current, texel, specular, factor;
};

// The colours an argument selects (D3DTA_DIFFUSE for anything unknown).
const Colours *ArgumentSource(DWORD arg, const StageInputs &in) {
    // The mask drops the complement and alpha-replicate flags, which the callers apply themselves.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_CURRENT:
        return &in.current;
    case D3DTA_TEXTURE:
        return &in.texel;
    case D3DTA_SPECULAR:
        return &in.specular;
    case D3DTA_TFACTOR:
        return &in.factor;
    default:
        return &in.diffuse;
    }
}

// Resolves a colour argument into three arrays (aliasing the source when it
// needs no change).
void ColourArgument(DWORD arg, const StageInputs &in, int n, Scratch *scratch,
                    const float *out[3]) {
    const Colours *source = ArgumentSource(arg, in);
    const float *channels[3] = {source->r, source->g, source->b};
    // Replication comes before the complement, so an argument with both flags yields 255 - alpha
    // in all three channels.
    if (arg & D3DTA_ALPHAREPLICATE)
        channels[0] = channels[1] = channels[2] = source->a;
    if (!(arg & D3DTA_COMPLEMENT)) {
        for (int c = 0; c < 3; ++c)
            out[c] = channels[c];
        return;
    }
    float *targets[3] = {scratch->r, scratch->g, scratch->b};
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < n; ++i)
            targets[c][i] = 255.0f - channels[c][i];
        out[c] = targets[c];
    }
}

// Returns either the source's own alpha or scratch->a, so the result must not outlive either. The
// alpha-replicate flag needs no handling, since alpha is what gets read anyway.
const float *AlphaArgument(DWORD arg, const StageInputs &in, int n, Scratch *scratch) {
    const Colours *source = ArgumentSource(arg, in);
    if (!(arg & D3DTA_COMPLEMENT))
        return source->a;
    for (int i = 0; i < n; ++i)
        scratch->a[i] = 255.0f - source->a[i];
    return scratch->a;
}

// With the constant as the first argument of std::max, a NaN fails the comparison and comes out as
// 0.
float Saturate(float value) {
    return std::min(255.0f, std::max(0.0f, value));
}

// One channel of an operation over the span.
void Operate(DWORD op, const float *x, const float *y, const StageInputs &in, int n, float *out) {
    switch (op) {
    case D3DTOP_SELECTARG1:
        std::copy(x, x + n, out);
        return;
    case D3DTOP_SELECTARG2:
        std::copy(y, y + n, out);
        return;
    case D3DTOP_MODULATE:
        // No clamp: two channels within 0..255 give a scaled product in that range, up to
        // rounding. For example, 255 and 128 give about 128.
        for (int i = 0; i < n; ++i)
            out[i] = x[i] * y[i] * (1.0f / 255.0f);
        return;
    case D3DTOP_MODULATE2X:
        // The doubled product can pass full scale: 200 and 100 give about 156.9, but 200 and 200
        // give about 313.7, cut to 255.
        for (int i = 0; i < n; ++i)
            out[i] = std::min(255.0f, x[i] * y[i] * (2.0f / 255.0f));
        return;
    case D3DTOP_MODULATE4X:
        for (int i = 0; i < n; ++i)
            out[i] = std::min(255.0f, x[i] * y[i] * (4.0f / 255.0f));
        return;
    case D3DTOP_ADD:
        for (int i = 0; i < n; ++i)
            out[i] = std::min(255.0f, x[i] + y[i]);
        return;
    case D3DTOP_ADDSIGNED:
        // The bias can push the sum out at either end, hence the two-sided clamp: 100 + 50 gives
        // 22.5, while 50 + 50 gives -27.5 and becomes 0.
        for (int i = 0; i < n; ++i)
            out[i] = Saturate(x[i] + y[i] - 127.5f);
        return;
    case D3DTOP_SUBTRACT:
        // Only the lower bound needs a clamp, as a difference of values within 0..255 cannot
        // exceed 255.
        for (int i = 0; i < n; ++i)
            out[i] = std::max(0.0f, x[i] - y[i]);
        return;
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA: {
        const float *alpha = op == D3DTOP_BLENDDIFFUSEALPHA ? in.diffuse.a : in.texel.a;
        // Alpha 255 yields x and alpha 0 yields y. With x = 100, y = 200 and alpha = 51 the result
        // is (5100 + 40800) / 255 = 180.
        for (int i = 0; i < n; ++i)
            out[i] = (x[i] * alpha[i] + y[i] * (255.0f - alpha[i])) * (1.0f / 255.0f);
        return;
    }
    default: // operations the device does not offer select the first argument
        std::copy(x, x + n, out);
        return;
    }
}

// The single-stage states almost every draw uses, without the general path's
// argument arrays: an untextured stage that passes its diffuse through, and
// the texel modulating the diffuse with the texel's alpha. The products are
// the general path's, factor for factor, so the results are the same.
bool CombineFast(const RasterState &state, bool minifying, Span *span) {
    if (PassesDiffuse(state))
        return true;
    const StageState &stage = state.stages[0];
    if (!stage.texture || state.stages[1].colourOp != D3DTOP_DISABLE)
        return false;
    // The arguments are compared whole, without masking, so a complement or replicate flag sends
    // the stage to the general path. Current and diffuse are interchangeable here because nothing
    // has changed the colour before stage 0.
    const bool modulate = stage.colourOp == D3DTOP_MODULATE && stage.colourArg1 == D3DTA_TEXTURE &&
                          (stage.colourArg2 == D3DTA_CURRENT || stage.colourArg2 == D3DTA_DIFFUSE);
    const bool texelAlpha = stage.alphaOp == D3DTOP_SELECTARG1 && stage.alphaArg1 == D3DTA_TEXTURE;
    if (!modulate || !texelAlpha)
        return false;
    SampleTexture(stage, minifying, span);
    const int n = span->count;
    for (int i = 0; i < n; ++i) {
        // Updating in place works because each pixel reads its own old value just before it is
        // replaced.
        span->r[i] = span->tr[i] * span->r[i] * (1.0f / 255.0f);
        span->g[i] = span->tg[i] * span->g[i] * (1.0f / 255.0f);
        span->b[i] = span->tb[i] * span->b[i] * (1.0f / 255.0f);
        span->a[i] = span->ta[i];
    }
    return true;
}

} // namespace

bool OperationReadsTexture(DWORD op, DWORD arg1, DWORD arg2) {
    switch (op) {
    case D3DTOP_DISABLE:
        return false;
    case D3DTOP_SELECTARG1:
        return ReadsTexture(arg1);
    case D3DTOP_SELECTARG2:
        return ReadsTexture(arg2);
    // This operation weighs by the texel's alpha whatever its arguments select.
    case D3DTOP_BLENDTEXTUREALPHA:
        return true;
    default:
        return ReadsTexture(arg1) || ReadsTexture(arg2);
    }
}

bool PassesDiffuse(const RasterState &state) {
    const StageState &stage = state.stages[0];
    if (stage.colourOp == D3DTOP_DISABLE)
        return true;
    // A live second stage could still change the colour, so only a lone untextured stage can
    // qualify.
    if (stage.texture || state.stages[1].colourOp != D3DTOP_DISABLE)
        return false;
    // Must agree with colourPasses and alphaPasses in CombineStages, since a true answer skips
    // that loop altogether. Modulating texture with diffuse qualifies when no texture is bound;
    // selecting the texture factor does not.
    return OperationReadsTexture(stage.colourOp, stage.colourArg1, stage.colourArg2) &&
           (stage.alphaOp == D3DTOP_DISABLE ||
            OperationReadsTexture(stage.alphaOp, stage.alphaArg1, stage.alphaArg2));
}

void CombineStages(const RasterState &state, bool minifying, Span *span) {
    if (CombineFast(state, minifying, span))
        return;
    const int n = span->count;
    alignas(32) float diffuse[4][kSpanMax];
    alignas(32) float factor[4][kSpanMax];
    alignas(32) float specularAlpha[kSpanMax];
    const bool secondStage = state.stages[1].colourOp != D3DTOP_DISABLE;
    // Stage 0 overwrites the span's colour, so a second stage needs the original diffuse kept
    // apart. With one stage the span itself serves as diffuse, because it is written only after
    // the arguments have been read.
    if (secondStage) {
        std::copy(span->r, span->r + n, diffuse[0]);
        std::copy(span->g, span->g + n, diffuse[1]);
        std::copy(span->b, span->b + n, diffuse[2]);
        std::copy(span->a, span->a + n, diffuse[3]);
    }
    const uint32_t tf = state.textureFactor;
    // The factor is packed as ARGB: 0x80FF4020 gives red 255, green 64, blue 32 and alpha 128.
    Fill(factor[0], static_cast<float>((tf >> 16) & 0xFF), n);
    Fill(factor[1], static_cast<float>((tf >> 8) & 0xFF), n);
    Fill(factor[2], static_cast<float>(tf & 0xFF), n);
    Fill(factor[3], static_cast<float>(tf >> 24), n);
    // The interpolated specular alpha carries fog, so a specular argument sees full alpha instead.
    Fill(specularAlpha, 255.0f, n);

    StageInputs in;
    in.current = {span->r, span->g, span->b, span->a};
    in.diffuse = secondStage ? Colours{diffuse[0], diffuse[1], diffuse[2], diffuse[3]} : in.current;
    in.texel = {span->tr, span->tg, span->tb, span->ta};
    in.specular = {span->sr, span->sg, span->sb, specularAlpha};
    in.factor = {factor[0], factor[1], factor[2], factor[3]};

    for (int s = 0; s < kRasterStages; ++s) {
        const StageState &stage = state.stages[s];
        // The first disabled stage ends the chain, even if a later one is enabled.
        if (stage.colourOp == D3DTOP_DISABLE)
            break;
        const bool textured = stage.texture != nullptr;
        // Sampling is skipped when neither operation reads the texel. It refills the same texel
        // arrays for each stage, so in.texel stays valid.
        if (textured &&
            (OperationReadsTexture(stage.colourOp, stage.colourArg1, stage.colourArg2) ||
             OperationReadsTexture(stage.alphaOp, stage.alphaArg1, stage.alphaArg2)))
            SampleTexture(stage, minifying, span);

        Scratch scratch1, scratch2;
        // Results are kept apart from the inputs, which may be the span's own arrays: std::copy in
        // Operate must not have its output start inside its source range.
        alignas(32) float result[4][kSpanMax];
        const bool colourPasses =
            !textured && OperationReadsTexture(stage.colourOp, stage.colourArg1, stage.colourArg2);
        if (!colourPasses) {
            const float *x[3], *y[3];
            ColourArgument(stage.colourArg1, in, n, &scratch1, x);
            ColourArgument(stage.colourArg2, in, n, &scratch2, y);
            for (int c = 0; c < 3; ++c)
                Operate(stage.colourOp, x[c], y[c], in, n, result[c]);
        }
        // A disabled alpha operation keeps the current alpha but, unlike a disabled colour
        // operation, does not end the chain.
        const bool alphaPasses =
            stage.alphaOp == D3DTOP_DISABLE ||
            (!textured && OperationReadsTexture(stage.alphaOp, stage.alphaArg1, stage.alphaArg2));
        if (!alphaPasses) {
            const float *x = AlphaArgument(stage.alphaArg1, in, n, &scratch1);
            const float *y = AlphaArgument(stage.alphaArg2, in, n, &scratch2);
            Operate(stage.alphaOp, x, y, in, n, result[3]);
        }
        // Written back only once colour and alpha are both computed, so both see the values from
        // before this stage.
        if (!colourPasses) {
            std::copy(result[0], result[0] + n, span->r);
            std::copy(result[1], result[1] + n, span->g);
            std::copy(result[2], result[2] + n, span->b);
        }
        if (!alphaPasses)
            std::copy(result[3], result[3] + n, span->a);
    }
}

} // namespace platform::d3d::raster
