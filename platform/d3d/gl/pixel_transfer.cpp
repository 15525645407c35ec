/*
 * Converts surface rows between Direct3D's bit layouts and the ones GL accepts, in both
 * directions. A caller picks a description of the GL side from the pixel format or from the depth
 * masks; the packing and depth functions then branch on that description's type, so upload and
 * read-back must use the same one. Memory rows are stepped by the view's pitch, GL rows by width
 * times pixel size. Nothing here calls GL or keeps state.
 */
#include "platform/d3d/gl/pixel_transfer.h"

#include "platform/d3d/raster/pixel_formats.h"

#include <algorithm>
#include <cstring>

namespace platform::d3d::gl {
namespace {

using raster::PixelFormat;

const uint8_t *RowOf(const raster::ColourView &view, int y) {
    return view.bits + static_cast<ptrdiff_t>(y) * view.pitch;
}

// A 16-bit word with its top `bits` moved to the bottom: Direct3D keeps alpha
// in the top bits, GL's packed types in the bottom ones.
uint16_t RotateLeft(uint16_t word, int bits) {
    // The word is promoted to int, so the left shift keeps the high bits until the cast drops
    // them; the right shift has brought them round to the bottom. 0xF123 by 4 gives 0x123F.
    return static_cast<uint16_t>((word << bits) | (word >> (16 - bits)));
}

int BitCount(uint32_t mask) {
    return __builtin_popcount(mask);
}
int LowestBit(uint32_t mask) {
    // Counting the trailing zeros of 0 is undefined, and a view without stencil has a zero mask,
    // so that case shifts by 0.
    return mask ? __builtin_ctz(mask) : 0;
}

uint32_t DepthWordAt(const raster::DepthView &view, int x, int y) {
    const uint8_t *row = view.bits + static_cast<ptrdiff_t>(y) * view.pitch;
    if (view.bytesPerPixel == 2)
        return reinterpret_cast<const uint16_t *>(row)[x];
    return reinterpret_cast<const uint32_t *>(row)[x];
}

void StoreDepthWord(const raster::DepthView &view, int x, int y, uint32_t word) {
    uint8_t *row = view.bits + static_cast<ptrdiff_t>(y) * view.pitch;
    if (view.bytesPerPixel == 2)
        reinterpret_cast<uint16_t *>(row)[x] = static_cast<uint16_t>(word);
    else
        reinterpret_cast<uint32_t *>(row)[x] = word;
}

// The z field's highest value, which stands for depth 1.0: a mask of 0xFFFFFF00 gives 0xFFFFFF. A
// double holds every 32-bit value exactly, which a float does not. Callers divide by it, so the
// mask must not be 0.
double LargestZ(const raster::DepthView &view) {
    return static_cast<double>(view.zMask >> LowestBit(view.zMask));
}

} // namespace

bool HasAlpha(PixelFormat format) {
    return format == PixelFormat::A1R5G5B5 || format == PixelFormat::A4R4G4B4 ||
           format == PixelFormat::A8R8G8B8;
}

ColourTransfer TargetTransfer(PixelFormat format) {
    switch (format) {
    case PixelFormat::R5G6B5:
        return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
    // Both formats share the mirror with one alpha bit; PackForUpload sets that bit for X1R5G5B5.
    case PixelFormat::X1R5G5B5:
    case PixelFormat::A1R5G5B5:
        return {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2};
    case PixelFormat::A4R4G4B4:
        return {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2};
    case PixelFormat::X8R8G8B8:
    case PixelFormat::A8R8G8B8:
        return TextureTransfer();
    case PixelFormat::Unknown:
        break;
    }
    return {};
}

ColourTransfer TextureTransfer() {
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
}

// The byte form goes through ReadPixel and takes the view's own format, but the 16-bit forms only
// rearrange words, so their description must come from TargetTransfer for this same format.
void PackForUpload(const raster::ColourView &view, const ColourTransfer &transfer,
                   std::vector<uint8_t> *rows) {
    // Three R5G6B5 pixels make a 6-byte row with no padding, so the upload cannot rely on GL's
    // default 4-byte row alignment.
    const size_t rowBytes = static_cast<size_t>(view.width) * transfer.bytesPerPixel;
    rows->resize(rowBytes * view.height);
    const bool opaque = !HasAlpha(view.format);
    for (int y = 0; y < view.height; ++y) {
        const uint8_t *row = RowOf(view, y);
        uint8_t *out = rows->data() + rowBytes * y;
        if (transfer.type == GL_UNSIGNED_BYTE) {
            for (int x = 0; x < view.width; ++x) {
                const uint32_t argb = raster::ReadPixel(view.format, row, x);
                out[4 * x] = static_cast<uint8_t>(argb >> 16);
                out[4 * x + 1] = static_cast<uint8_t>(argb >> 8);
                out[4 * x + 2] = static_cast<uint8_t>(argb);
                out[4 * x + 3] = static_cast<uint8_t>(argb >> 24);
            }
            continue;
        }
        const auto *words = reinterpret_cast<const uint16_t *>(row);
        auto *packed = reinterpret_cast<uint16_t *>(out);
        switch (transfer.type) {
        case GL_UNSIGNED_SHORT_5_6_5:
            std::memcpy(packed, words, rowBytes);
            break;
        case GL_UNSIGNED_SHORT_5_5_5_1:
            // The ignored top bit of X1R5G5B5 lands at the bottom and is forced to 1: pure red
            // 0x7C00 becomes 0xF800, then 0xF801.
            for (int x = 0; x < view.width; ++x)
                packed[x] = static_cast<uint16_t>(RotateLeft(words[x], 1) | (opaque ? 1 : 0));
            break;
        default: // 4444
            for (int x = 0; x < view.width; ++x)
                packed[x] = RotateLeft(words[x], 4);
            break;
        }
    }
}

// The buffer must hold width * height * 4 bytes. A 5-bit 3 comes back widened to 25 (3 * 255 / 31
// is 24.7), and 25 >> 3 is 3 again.
void StoreReadBack(const std::vector<uint8_t> &rgba, const raster::ColourView &view) {
    const size_t rowBytes = static_cast<size_t>(view.width) * 4;
    for (int y = 0; y < view.height; ++y) {
        const uint8_t *in = rgba.data() + rowBytes * y;
        uint8_t *row = view.bits + static_cast<ptrdiff_t>(y) * view.pitch;
        // GL widened each channel with rounding; truncating it again gives
        // back the stored bits.
        for (int x = 0; x < view.width; ++x, in += 4)
            raster::StorePixel(view.format, row, x,
                               raster::PackPixel(view.format, in[0], in[1], in[2], in[3]));
    }
}

NativeRead NativeReadOf(PixelFormat format) {
    switch (format) {
    case PixelFormat::R5G6B5:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    // With GL_BGRA the reversed type puts blue in the lowest bits and alpha in the top one, as
    // Direct3D does, so the words need no rotation.
    case PixelFormat::X1R5G5B5:
        return {GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 0x8000};
    case PixelFormat::A1R5G5B5:
        return {GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 0};
    case PixelFormat::A4R4G4B4:
        return {GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 0};
    case PixelFormat::X8R8G8B8:
        return {GL_BGRA, GL_UNSIGNED_BYTE, 0xFF000000u};
    case PixelFormat::A8R8G8B8:
        return {GL_BGRA, GL_UNSIGNED_BYTE, 0};
    case PixelFormat::Unknown:
        break;
    }
    return {};
}

void ClearUnusedBits(const raster::ColourView &view, uint32_t bits) {
    for (int y = 0; y < view.height; ++y) {
        uint8_t *row = view.bits + static_cast<ptrdiff_t>(y) * view.pitch;
        if (raster::BytesPerPixel(view.format) == 4) {
            auto *pixels = reinterpret_cast<uint32_t *>(row);
            for (int x = 0; x < view.width; ++x)
                pixels[x] &= ~bits;
        } else {
            auto *pixels = reinterpret_cast<uint16_t *>(row);
            for (int x = 0; x < view.width; ++x)
                pixels[x] = static_cast<uint16_t>(pixels[x] & ~bits);
        }
    }
}

DepthTransfer DepthTransferOf(const raster::DepthView &view) {
    DepthTransfer transfer;
    // The mask's width decides, not its position: 0x00FFFFFF and 0xFFFFFF00 both take the 24-bit
    // form. Any other width leaves valid false.
    switch (BitCount(view.zMask)) {
    case 16:
        transfer = {GL_DEPTH_COMPONENT16,
                    GL_DEPTH_COMPONENT,
                    GL_UNSIGNED_SHORT,
                    GL_DEPTH_ATTACHMENT,
                    2,
                    true};
        break;
    case 24:
        transfer = {GL_DEPTH24_STENCIL8,
                    GL_DEPTH_STENCIL,
                    GL_UNSIGNED_INT_24_8,
                    GL_DEPTH_STENCIL_ATTACHMENT,
                    4,
                    true};
        break;
    case 32:
        transfer = {
            GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, GL_DEPTH_ATTACHMENT, 4, true};
        break;
    default:
        break;
    }
    // Only the 24-bit form keeps a stencil beside its depth.
    if (view.stencilMask != 0 &&
        (transfer.format != GL_DEPTH_STENCIL || BitCount(view.stencilMask) > 8))
        transfer.valid = false;
    return transfer;
}

void PackDepthForUpload(const raster::DepthView &view, const DepthTransfer &transfer,
                        std::vector<uint8_t> *rows) {
    const size_t rowBytes = static_cast<size_t>(view.width) * transfer.bytesPerPixel;
    rows->resize(rowBytes * view.height);
    const int zShift = LowestBit(view.zMask), stencilShift = LowestBit(view.stencilMask);
    const double largest = LargestZ(view);
    for (int y = 0; y < view.height; ++y) {
        uint8_t *out = rows->data() + rowBytes * y;
        for (int x = 0; x < view.width; ++x) {
            const uint32_t word = DepthWordAt(view, x, y);
            const uint32_t z = (word & view.zMask) >> zShift;
            if (transfer.type == GL_UNSIGNED_SHORT) {
                reinterpret_cast<uint16_t *>(out)[x] = static_cast<uint16_t>(z);
            } else if (transfer.type == GL_UNSIGNED_INT_24_8) {
                const uint32_t stencil = (word & view.stencilMask) >> stencilShift;
                // GL wants depth in the top 24 bits and stencil in the low 8. With z in the low
                // bits of memory, 0x05ABCDEF splits into z 0xABCDEF and stencil 5 and becomes
                // 0xABCDEF05.
                reinterpret_cast<uint32_t *>(out)[x] = (z << 8) | (stencil & 0xFF);
            } else {
                reinterpret_cast<float *>(out)[x] = static_cast<float>(z / largest);
            }
        }
    }
}

void StoreDepthReadBack(const std::vector<uint8_t> &words, const raster::DepthView &view,
                        const DepthTransfer &transfer) {
    const size_t rowBytes = static_cast<size_t>(view.width) * transfer.bytesPerPixel;
    const int zShift = LowestBit(view.zMask), stencilShift = LowestBit(view.stencilMask);
    const bool stencil = transfer.type == GL_UNSIGNED_INT_24_8;
    // The bits this read-back may replace. Stencil counts only when the GL words carry it, and a
    // zero stencil mask drops what GL returned for it.
    const uint32_t written = view.zMask | (stencil ? view.stencilMask : 0);
    const double largest = LargestZ(view);
    for (int y = 0; y < view.height; ++y) {
        const uint8_t *in = words.data() + rowBytes * y;
        for (int x = 0; x < view.width; ++x) {
            uint32_t value = 0;
            if (transfer.type == GL_UNSIGNED_SHORT) {
                value = static_cast<uint32_t>(reinterpret_cast<const uint16_t *>(in)[x]) << zShift;
            } else if (stencil) {
                const uint32_t word = reinterpret_cast<const uint32_t *>(in)[x];
                // The reverse of the packing: 0xABCDEF05 becomes 0x05ABCDEF again. The final mask
                // cuts stencil bits that a field narrower than 8 cannot hold.
                value =
                    ((word >> 8) << zShift) | (((word & 0xFF) << stencilShift) & view.stencilMask);
            } else {
                // As the rasterizer quantizes its float z.
                const double z = std::clamp(
                    static_cast<double>(reinterpret_cast<const float *>(in)[x]), 0.0, 1.0);
                // Double precision matters here: for a 32-bit z of 1.0 the sum is 4294967295.5,
                // which truncates to 0xFFFFFFFF, while a float would round up to 2^32 and no
                // longer fit.
                value = static_cast<uint32_t>(z * largest + 0.5) << zShift;
            }
            const uint32_t kept = DepthWordAt(view, x, y) & ~written;
            StoreDepthWord(view, x, y, kept | (value & written));
        }
    }
}

float DepthClearValue(const raster::DepthView &view, float z) {
    const double largest = LargestZ(view);
    // Only NaN differs from itself. It clears as 0, since clamping would pass it through and
    // converting it to an integer is undefined.
    const double clamped = std::clamp(static_cast<double>(z == z ? z : 0.0f), 0.0, 1.0);
    if (BitCount(view.zMask) == 32)
        return static_cast<float>(clamped);
    // The word the rasterizer stores, which GL's rounding gives back.
    const double word = static_cast<double>(static_cast<uint32_t>(clamped * largest + 0.5));
    // For a 16-bit z of 0.5, 32767.5 + 0.5 gives word 32768, and 32768 / 65535 is what GL
    // multiplies and rounds back to 32768.
    return static_cast<float>(word / largest);
}

} // namespace platform::d3d::gl
