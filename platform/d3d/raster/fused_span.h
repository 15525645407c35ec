// The fused span shaders, written once over a lane width: the file that
// includes this one defines `Lanes` first (four lanes of SSE2 in fused.cpp,
// eight of AVX2 in fused_avx2.cpp, sixteen of AVX-512 in fused_avx512.cpp,
// each compiled for its instruction set) and includes it inside an unnamed
// namespace, so that the builds never meet at link time. Each step is the
// general stage's arithmetic, operation for operation, so the pixels are the
// same at every width.
//
// Lanes gives: F (float lanes), I (32-bit or 16-bit integer lanes), kCount,
// and the operations used below. Operations on 16-bit lanes work within each
// 128-bit part, like the SSE2 ones, so the bilinear filter keeps a part's
// four pixels together at every width.

using F = Lanes::F;
using I = Lanes::I;
constexpr int kLanes = Lanes::kCount;

enum class Texturing { None, Point, Bilinear };

inline I Merge(I value, I stored, I live) {
    return Lanes::Select(live, value, stored);
}

// kLanes 32-bit lanes from `n` (1..kLanes) elements at p: 32-bit pixels or
// depth words, or 16-bit depth words widened; the missing lanes read 0.
template <typename Element> __attribute__((always_inline)) inline I Load(const Element *p, int n) {
    if (n == kLanes)
        return Lanes::Load(p);
    alignas(32) Element part[kLanes] = {};
    std::memcpy(part, p, static_cast<size_t>(n) * sizeof(Element));
    return Lanes::Load(part);
}

// The live lanes of `value` into p, the others left as `stored` (what Load
// read there).
template <typename Element>
__attribute__((always_inline)) inline void Store(Element *p, int n, I value, I stored, I live) {
    const I merged = Merge(value, stored, live);
    if (n == kLanes) {
        Lanes::Store(p, merged);
        return;
    }
    alignas(32) Element part[kLanes];
    Lanes::Store(part, merged);
    std::memcpy(p, part, static_cast<size_t>(n) * sizeof(Element));
}

// Where the incoming depth passes the z function against the stored one
// (both non-negative and below 2^24, so signed compares hold).
inline I DepthPasses(DWORD func, I incoming, I stored) {
    const I all = Lanes::Set32(-1);
    switch (func) {
    case D3DCMP_NEVER:
        return Lanes::Zero32();
    case D3DCMP_LESS:
        return Lanes::Greater32(stored, incoming);
    case D3DCMP_EQUAL:
        return Lanes::Equal32(incoming, stored);
    case D3DCMP_LESSEQUAL:
        return Lanes::Xor(Lanes::Greater32(incoming, stored), all);
    case D3DCMP_GREATER:
        return Lanes::Greater32(incoming, stored);
    case D3DCMP_NOTEQUAL:
        return Lanes::Xor(Lanes::Equal32(incoming, stored), all);
    case D3DCMP_GREATEREQUAL:
        return Lanes::Xor(Lanes::Greater32(stored, incoming), all);
    default:
        return all;
    }
}

// std::min(high, std::max(low, v)) per lane.
inline F Clamp(F v, F low, F high) {
    return Lanes::Min(Lanes::Max(v, low), high);
}

// Channels 0..255 rounded to the nearest integer, as RoundToBytes does.
inline I RoundLanes(F v) {
    return Lanes::Truncate(
        Lanes::Add(Clamp(v, Lanes::Zero(), Lanes::Set(255.0f)), Lanes::Set(0.5f)));
}

// The channels of kLanes ARGB values as floats.
struct ChannelLanes {
    F r, g, b, a;
};
inline ChannelLanes Unpack(I argb) {
    const I byte = Lanes::Set32(0xFF);
    const auto channel = [&](int shift) {
        return Lanes::ToFloat(Lanes::And(Lanes::ShiftRight32(argb, shift), byte));
    };
    return {channel(16), channel(8), channel(0), channel(24)};
}

// A texture coordinate in 1/256 texel, as TexelLanes makes it: scaled,
// moved back by `offset` texels, NaN to 0, held to +-2^28, then floored.
inline I TexelCoordinates(F coordinate, int size, float offset) {
    const F scaled =
        Lanes::Sub(Lanes::Mul(coordinate, Lanes::Set(size * 256.0f)), Lanes::Set(offset * 256.0f));
    // NaN clamps to the lower bound and the mask then makes it 0, as
    // zeroing it first would: the clamp need not wait for the mask.
    const F tamed = Clamp(scaled, Lanes::Set(-(1 << 28)), Lanes::Set(1 << 28));
    return Lanes::Floor(Lanes::And(tamed, Lanes::Ordered(scaled)));
}

// One channel of 16-bit texels widened to 8 bits in 16-bit lanes, as the
// widening tables hold it: the channel moved to the top of its word, then
// the high word of its product with the widening multiplier.
inline I WidenChannel(I words, const ChannelWideningLanes &c) {
    const I top = Lanes::And(Lanes::ShiftLeft16By(words, c.up), Lanes::Broadcast(c.mask));
    return Lanes::Or(Lanes::MultiplyHigh16(top, Lanes::Broadcast(c.multiplier)),
                     Lanes::Broadcast(c.fill));
}

// The low words of 32-bit lanes, sign-extended (so that they pack back
// unchanged).
inline I LowWords(I pairs) {
    return Lanes::ShiftRightArithmetic32(Lanes::ShiftLeft32(pairs, 16), 16);
}

// The texels of stage 0 at kLanes pixels, per channel (a 16-bit texture,
// power-of-two wrapping on both axes); alpha stays 0 where nothing reads it:
// without blending, or when the pixel's alpha is the diffuse one.
// Inlined into the shader: returned through memory its lanes would cost more.
template <Texturing T, bool Blends>
__attribute__((always_inline)) inline ChannelLanes SampleLanes(const FusedPlan &d, F u, F v) {
    const ColourView &t = *d.texture;
    const bool wantsAlpha = Blends && d.texelAlpha != TexelAlpha::Diffuse;
    constexpr float offset = T == Texturing::Bilinear ? 0.5f : 0.0f;
    const I s = TexelCoordinates(u, t.width, offset), q = TexelCoordinates(v, t.height, offset);
    const I maskU = Lanes::Set32(t.width - 1), maskV = Lanes::Set32(t.height - 1);
    const I sx = Lanes::ShiftRightArithmetic32(s, 8), sy = Lanes::ShiftRightArithmetic32(q, 8);
    const auto *texels = reinterpret_cast<const uint16_t *>(t.bits);
    const auto pitch = static_cast<uint32_t>(t.pitch / 2);
    const I left = Lanes::And(sx, maskU);
    const I top = Lanes::MultiplyLow32(Lanes::And(sy, maskV), pitch);
    // The words of the taps in the texture, per pixel.
    const I upperLeft = Lanes::Add32(top, left);
    if constexpr (T == Texturing::Point) {
        const I taps = Lanes::GatherWordsTwice(texels, upperLeft);
        const auto channel = [&](const ChannelWideningLanes &c) {
            return Lanes::LowWordsToFloats(WidenChannel(taps, c));
        };
        return {channel(d.widening[kRed]), channel(d.widening[kGreen]), channel(d.widening[kBlue]),
                wantsAlpha ? channel(d.widening[kAlpha]) : Lanes::Zero()};
    }
    const I one = Lanes::Set32(1);
    const I bottom = Lanes::MultiplyLow32(Lanes::And(Lanes::Add32(sy, one), maskV), pitch);
    const I lowerLeft = Lanes::Add32(bottom, left);
    I leftTaps, rightTaps;
    if (!Lanes::Any(Lanes::Equal32(left, maskU))) {
        // No tap wraps round the right edge: a row's two taps are neighbours,
        // the left one in the low word of a 32-bit load.
        const auto words = static_cast<int>(pitch) * t.height;
        const I upper = Lanes::GatherPairs(texels, words, upperLeft),
                lower = Lanes::GatherPairs(texels, words, lowerLeft);
        leftTaps = Lanes::Pack32(LowWords(upper), LowWords(lower));
        rightTaps = Lanes::Pack32(Lanes::ShiftRightArithmetic32(upper, 16),
                                  Lanes::ShiftRightArithmetic32(lower, 16));
    } else {
        const I right = Lanes::And(Lanes::Add32(sx, one), maskU);
        leftTaps = Lanes::GatherWords(texels, upperLeft, lowerLeft);
        rightTaps =
            Lanes::GatherWords(texels, Lanes::Add32(top, right), Lanes::Add32(bottom, right));
    }
    const I fx = Lanes::And(s, Lanes::Set32(0xFF));
    const I fy = Lanes::And(q, Lanes::Set32(0xFF));
    const I across = Lanes::MixWeights(Lanes::Pack32(fx, fx)),
            down = Lanes::MixWeights(Lanes::Pack32(fy, fy));
    const auto channel = [&](const ChannelWideningLanes &c) {
        const I rows = Lanes::Mix(WidenChannel(leftTaps, c), WidenChannel(rightTaps, c), across);
        return Lanes::LowWordsToFloats(Lanes::Mix(rows, Lanes::HighHalves(rows), down));
    };
    return {channel(d.widening[kRed]), channel(d.widening[kGreen]), channel(d.widening[kBlue]),
            wantsAlpha ? channel(d.widening[kAlpha]) : Lanes::Zero()};
}

// A plane along the span: its start and its step per pixel.
struct LanePlane {
    F base, step;
    F At(F index) const { return Lanes::Add(base, Lanes::Mul(step, index)); }
};

// The rows [top, bottom) of a triangle, from the walk at its row, each row's
// covered pixels in spans of up to kSpanMax (as the general stages cut
// them, so that every plane starts where theirs does) through every stage.
template <Texturing T, bool Specular, DepthUse D, Blending B, bool Perspective>
void ShadeFused(const FusedTriangle &d, const CoverageWalk &from, int top, int bottom) {
    const Triangle &t = *d.triangle;
    const FusedPlan &plan = *d.plan;
    constexpr bool kAlpha = B == Blending::Overlay;
    // The planes this state reads lie in [kFirstPlane, kLastPlane].
    constexpr int kFirstPlane =
        D != DepthUse::None || Perspective ? kPlaneZ : kPlaneAttributes + kR;
    constexpr int kLastPlane = kPlaneAttributes + (T != Texturing::None ? kV
                                                   : Specular           ? kSB
                                                   : kAlpha             ? kA
                                                                        : kB);
    static_assert(kPlaneRoom % 4 == 0, "planes are started four at a time");
    const I zMask = Lanes::Set32(plan.depth ? static_cast<int>(plan.depth->zMask) : 0);
    const __m128i shift = _mm_cvtsi32_si128(plan.depthShift);
    const F k = Lanes::Set(1.0f / 255.0f), one = Lanes::Set(1.0f), full = Lanes::Set(255.0f);
    const F step = Lanes::Set(kLanes);
    // The last group of a span reads and writes whole lanes where the row
    // goes on that far: lanes past the span are written back as they were
    // read, and a row is only ever shaded by one thread at a time.
    int rowEnd = plan.colour->width;
    if constexpr (D != DepthUse::None)
        rowEnd = std::min(rowEnd, plan.depth->width);

    // The planes' steps along a row, the same for every span.
    F steps[kPlaneRoom];
    for (int p = kFirstPlane; p <= kLastPlane; ++p)
        steps[p] = Lanes::Set(t.step[p]);

    // One span: `count` pixels of row y from x. Not forced inline: GCC will
    // not force code built for a wider instruction set into ForEachSpan,
    // which is built for the baseline one; it inlines the span all the same.
    const auto shadeSpan = [&](int x, int y, int count) {
        // The planes this state reads, each started at the span's first
        // pixel, four at a time.
        alignas(16) float start[kPlaneRoom];
        for (int p = kFirstPlane & ~3; p <= kLastPlane; p += 4)
            Lanes::PlaneStarts(t.at0 + p, t.dx + p, t.dy + p, x - t.x0, y - t.y0, start + p);
        const auto plane = [&](int p) { return LanePlane{Lanes::Set(start[p]), steps[p]}; };
        const auto attribute = [&](int which) { return plane(kPlaneAttributes + which); };
        const LanePlane r = attribute(kR), g = attribute(kG), b = attribute(kB);
        LanePlane a{}, sr{}, sg{}, sb{}, u{}, v{}, z{}, rhw{};
        if constexpr (kAlpha)
            a = attribute(kA);
        if constexpr (Specular) {
            sr = attribute(kSR);
            sg = attribute(kSG);
            sb = attribute(kSB);
        }
        if constexpr (T != Texturing::None) {
            u = attribute(kU);
            v = attribute(kV);
        }
        if constexpr (D != DepthUse::None)
            z = plane(kPlaneZ);
        if constexpr (Perspective)
            rhw = plane(kPlaneRhw);

        auto *pixels = reinterpret_cast<uint32_t *>(plan.colour->bits + static_cast<ptrdiff_t>(y) *
                                                                            plan.colour->pitch) +
                       x;
        uint8_t *depthRow = nullptr;
        if constexpr (D != DepthUse::None)
            depthRow = plan.depth->bits + static_cast<ptrdiff_t>(y) * plan.depth->pitch;
        // The next row of a triangle starts near this one: ask for its memory
        // now, so that it arrives while this row is shaded.
        if (y + 1 < plan.colour->height) {
            _mm_prefetch(reinterpret_cast<const char *>(pixels) + plan.colour->pitch, _MM_HINT_T0);
            if constexpr (D != DepthUse::None)
                _mm_prefetch(reinterpret_cast<const char *>(depthRow + plan.depth->pitch) +
                                 x * plan.depth->bytesPerPixel,
                             _MM_HINT_T0);
        }

        F index = Lanes::Index();
        const F countLanes = Lanes::Set(static_cast<float>(count));
        const int room = rowEnd - x; // pixels from x to the end of the row
        for (int i = 0; i < count; i += kLanes, index = Lanes::Add(index, step)) {
            const int n = i + kLanes <= room ? kLanes : count - i;
            I live = Lanes::Bits(Lanes::Less(index, countLanes));

            // depth: quantized and compared; dead groups stop here.
            I incoming = Lanes::Zero32(), storedDepth = Lanes::Zero32();
            if constexpr (D != DepthUse::None) {
                const F clamped = Clamp(z.At(index), Lanes::Zero(), one);
                incoming = Lanes::Truncate(
                    Lanes::Add(Lanes::Mul(clamped, Lanes::Set(plan.depthScale)), Lanes::Set(0.5f)));
                if (plan.depth->bytesPerPixel == 2)
                    storedDepth = Load(reinterpret_cast<uint16_t *>(depthRow) + x + i, n);
                else
                    storedDepth = Load(reinterpret_cast<uint32_t *>(depthRow) + x + i, n);
                const I stored = Lanes::ShiftRight32By(Lanes::And(storedDepth, zMask), shift);
                live = Lanes::And(live, DepthPasses(plan.zFunc, incoming, stored));
                if (!Lanes::Any(live))
                    continue;
            }

            // interpolation: perspective-correct through 1/w.
            F w = one;
            if constexpr (Perspective)
                w = Lanes::Div(one, rhw.At(index));
            const auto at = [&](const LanePlane &plane) {
                const F value = plane.At(index);
                return Perspective ? Lanes::Mul(value, w) : value;
            };
            F red = at(r), green = at(g), blue = at(b);
            F alpha = kAlpha ? at(a) : Lanes::Zero();

            // texture stage 0: the texel modulating the diffuse colour.
            if constexpr (T != Texturing::None) {
                const ChannelLanes texel = SampleLanes<T, kAlpha>(plan, at(u), at(v));
                red = Lanes::Mul(Lanes::Mul(texel.r, red), k);
                green = Lanes::Mul(Lanes::Mul(texel.g, green), k);
                blue = Lanes::Mul(Lanes::Mul(texel.b, blue), k);
                if (plan.texelAlpha == TexelAlpha::Texel)
                    alpha = texel.a;
                else if (plan.texelAlpha == TexelAlpha::Modulated)
                    alpha = Lanes::Mul(Lanes::Mul(texel.a, alpha), k);
            }

            // specular, saturating.
            if constexpr (Specular) {
                red = Lanes::Min(Lanes::Add(red, at(sr)), full);
                green = Lanes::Min(Lanes::Add(green, at(sg)), full);
                blue = Lanes::Min(Lanes::Add(blue, at(sb)), full);
            }

            if constexpr (D == DepthUse::TestAndWrite) {
                const I word = Lanes::Or(Lanes::AndNot(zMask, storedDepth),
                                         Lanes::ShiftLeft32By(incoming, shift));
                if (plan.depth->bytesPerPixel == 2)
                    Store(reinterpret_cast<uint16_t *>(depthRow) + x + i, n, word, storedDepth,
                          live);
                else
                    Store(reinterpret_cast<uint32_t *>(depthRow) + x + i, n, word, storedDepth,
                          live);
            }

            // blending with the target (opaque: it has no alpha), then output.
            const I stored = Load(pixels + i, n);
            if constexpr (B != Blending::None) {
                const ChannelLanes destination = Unpack(stored);
                if constexpr (B == Blending::Additive) {
                    red = Lanes::Min(Lanes::Add(red, destination.r), full);
                    green = Lanes::Min(Lanes::Add(green, destination.g), full);
                    blue = Lanes::Min(Lanes::Add(blue, destination.b), full);
                } else {
                    const F fs = Lanes::Mul(alpha, k), fd = Lanes::Sub(one, Lanes::Mul(alpha, k));
                    const auto mix = [&](F source, F target) {
                        return Lanes::Min(
                            Lanes::Add(Lanes::Mul(source, fs), Lanes::Mul(target, fd)), full);
                    };
                    red = mix(red, destination.r);
                    green = mix(green, destination.g);
                    blue = mix(blue, destination.b);
                }
            }
            const I argb =
                Lanes::Or(Lanes::ShiftLeft32(RoundLanes(red), 16),
                          Lanes::Or(Lanes::ShiftLeft32(RoundLanes(green), 8), RoundLanes(blue)));
            Store(pixels + i, n, argb, stored, live);
        }
    };

    ForEachSpan(t, from, top, bottom, shadeSpan);
}

// The shader for a state, from a table over its five choices.
template <Texturing T, bool Specular, DepthUse D, Blending B> RowShader Pick(bool perspective) {
    return perspective ? &ShadeFused<T, Specular, D, B, true>
                       : &ShadeFused<T, Specular, D, B, false>;
}
template <Texturing T, bool Specular, DepthUse D>
RowShader PickBlend(Blending blending, bool perspective) {
    switch (blending) {
    case Blending::None:
        return Pick<T, Specular, D, Blending::None>(perspective);
    case Blending::Overlay:
        return Pick<T, Specular, D, Blending::Overlay>(perspective);
    default:
        return Pick<T, Specular, D, Blending::Additive>(perspective);
    }
}
template <Texturing T, bool Specular>
RowShader PickDepth(DepthUse depth, Blending blending, bool perspective) {
    switch (depth) {
    case DepthUse::None:
        return PickBlend<T, Specular, DepthUse::None>(blending, perspective);
    case DepthUse::Test:
        return PickBlend<T, Specular, DepthUse::Test>(blending, perspective);
    default:
        return PickBlend<T, Specular, DepthUse::TestAndWrite>(blending, perspective);
    }
}
template <Texturing T>
RowShader PickSpecular(bool specular, DepthUse depth, Blending blending, bool perspective) {
    return specular ? PickDepth<T, true>(depth, blending, perspective)
                    : PickDepth<T, false>(depth, blending, perspective);
}

// Every shader of a draw: by [bilinear][perspective].
void PickShaders(const FusedChoice &choice, RowShader shaders[2][2]) {
    const DepthUse depth = choice.depth;
    const Blending blending = choice.blending;
    for (bool perspective : {false, true}) {
        RowShader &point = shaders[0][perspective], &linear = shaders[1][perspective];
        if (!choice.textured) {
            point = linear =
                PickSpecular<Texturing::None>(choice.specular, depth, blending, perspective);
        } else {
            point = PickSpecular<Texturing::Point>(choice.specular, depth, blending, perspective);
            linear =
                PickSpecular<Texturing::Bilinear>(choice.specular, depth, blending, perspective);
        }
    }
}
