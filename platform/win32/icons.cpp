// Icons from the program's resources (RT_GROUP_ICON naming RT_ICON images)
// and the stock application icon.
#include "platform/win32/icons.h"

#include "platform/win32/resource_table.h"

#include <cstdlib>
#include <memory>

namespace platform {
namespace {

constexpr unsigned kStockApplicationIcon = 32512;
constexpr int kStockIconSize = 32;
constexpr size_t kGroupHeaderSize = 6;
constexpr size_t kGroupEntrySize = 14;
constexpr size_t kInfoHeaderSize = 40;
// Bounds width and height before they are multiplied, which keeps the stride and size sums in
// DecodeImage small.
constexpr LONG kMaxIconSize = 1024;

// The bytes are borrowed from the resource entry, not copied, so they must outlive the record.
struct IconImageRef {
    int size; // the directory's width; 0 there means 256
    const unsigned char *bytes;
    size_t byteCount;
};

// An icon handle points at one of these; like shared icons on Windows they
// live as long as the program.
struct IconRecord {
    // Also the key by which LoadIconA recognises a group it has already loaded; null for the stock
    // icon.
    const unsigned char *group = nullptr; // the RT_GROUP_ICON bytes it came from
    bool stock = false;
    std::vector<IconImageRef> images;
};

// The handle is the record's address. Holding the records by unique_ptr keeps that address fixed
// when the vector grows.
std::vector<std::unique_ptr<IconRecord>> &Records() {
    static std::vector<std::unique_ptr<IconRecord>> records;
    return records;
}

// Compares addresses without following the handle, so a null or stale value is simply not found.
const IconRecord *RecordOf(HICON icon) {
    for (const auto &record : Records()) {
        if (reinterpret_cast<HICON>(record.get()) == icon)
            return record.get();
    }
    return nullptr;
}

HICON Keep(std::unique_ptr<IconRecord> record) {
    Records().push_back(std::move(record));
    return reinterpret_cast<HICON>(Records().back().get());
}

// Put together from single bytes, low byte first, so the data needs no alignment: 0x20 0x01 gives
// 0x0120.
uint16_t Read16(const unsigned char *p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Read32(const unsigned char *p) {
    return Read16(p) | static_cast<uint32_t>(Read16(p + 2)) << 16;
}

// The stock record is made on the first request and shared afterwards. It holds no images, since
// IconImage draws its picture.
HICON StockApplicationIcon() {
    for (const auto &record : Records()) {
        if (record->stock)
            return reinterpret_cast<HICON>(record.get());
    }
    auto record = std::make_unique<IconRecord>();
    record->stock = true;
    return Keep(std::move(record));
}

// The generic application icon: a small window with a blue caption.
void DrawStockIcon(std::vector<uint32_t> *argb) {
    // Zero is fully transparent, which leaves a margin around the window drawn in columns 2 to 29
    // and rows 3 to 28.
    argb->assign(kStockIconSize * kStockIconSize, 0);
    for (int y = 3; y < 29; ++y) {
        for (int x = 2; x < 30; ++x) {
            bool frame = y == 3 || y == 28 || x == 2 || x == 29;
            uint32_t colour = frame ? 0xFF404040u : y < 9 ? 0xFF2060C0u : 0xFFFFFFFFu;
            (*argb)[y * kStockIconSize + x] = colour;
        }
    }
}

// Decodes one RT_ICON image: header with doubled height, colour table for
// 1, 4 and 8 bits, XOR pixels and the AND mask, rows bottom-up.
bool DecodeImage(const IconImageRef &image, std::vector<uint32_t> *argb, int *width, int *height) {
    const unsigned char *p = image.bytes;
    size_t size = image.byteCount;
    // The header states its own length, which is used below as the offset of the colour table, so
    // it must lie within the data.
    if (size < kInfoHeaderSize || Read32(p) < kInfoHeaderSize || Read32(p) > size)
        return false;
    LONG w = static_cast<LONG>(Read32(p + 4));
    LONG h2 = static_cast<LONG>(Read32(p + 8));
    int bits = Read16(p + 14);
    uint32_t compression = Read32(p + 16);
    uint32_t coloursUsed = Read32(p + 32);
    if (w <= 0 || w > kMaxIconSize || h2 <= 0 || h2 > 2 * kMaxIconSize || h2 % 2 ||
        compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    LONG h = h2 / 2;
    // A colour count of zero means the full table, 16 entries for 4 bits. Images of 24 and 32 bits
    // are read without one.
    size_t paletteCount = bits <= 8 ? (coloursUsed ? coloursUsed : 1u << bits) : 0;
    if (paletteCount > 256)
        return false;
    size_t palette = Read32(p);
    // Rows are padded to whole 32-bit words: 20 pixels of 4 bits are 80 bits, so 12 bytes, and
    // their mask row takes 4.
    size_t xorStride = (static_cast<size_t>(w) * bits + 31) / 32 * 4;
    size_t andStride = (static_cast<size_t>(w) + 31) / 32 * 4;
    size_t pixels = palette + paletteCount * 4;
    size_t mask = pixels + xorStride * h;
    // The mask comes last, so this one check covers the table, the pixels and the mask. The reads
    // below rely on it.
    if (mask + andStride * h > size)
        return false;

    argb->assign(static_cast<size_t>(w) * h, 0);
    bool anyAlpha = false;
    for (LONG row = 0; row < h; ++row) {
        const unsigned char *src = p + pixels + xorStride * row;
        uint32_t *dst = argb->data() + static_cast<size_t>(h - 1 - row) * w;
        for (LONG x = 0; x < w; ++x) {
            uint32_t colour = 0;
            if (bits == 32) {
                colour = Read32(src + 4 * x);
                anyAlpha |= (colour >> 24) != 0;
            } else if (bits == 24) {
                colour =
                    src[3 * x] | src[3 * x + 1] << 8 | static_cast<uint32_t>(src[3 * x + 2]) << 16;
            } else {
                int perByte = 8 / bits;
                // The leftmost pixel sits in the highest bits: with 4 bits, x = 0 shifts by 4 and
                // x = 1 by 0.
                int shift = 8 - bits * (x % perByte + 1);
                size_t index = (src[x / perByte] >> shift) & ((1 << bits) - 1);
                // A table shorter than the full range can be overrun by a pixel's index. The image
                // then fails with argb partly filled and width and height not set.
                if (index >= paletteCount)
                    return false;
                colour = Read32(p + palette + 4 * index) & 0xFFFFFFu;
            }
            dst[x] = colour;
        }
    }
    // Without alpha in the pixels the AND mask decides what shows.
    if (!anyAlpha) {
        for (LONG row = 0; row < h; ++row) {
            const unsigned char *src = p + mask + andStride * row;
            uint32_t *dst = argb->data() + static_cast<size_t>(h - 1 - row) * w;
            for (LONG x = 0; x < w; ++x) {
                // Mask bits also run from the top bit down: x = 10 is bit 5 of byte 1. A set bit
                // makes the pixel transparent.
                bool transparent = (src[x / 8] >> (7 - x % 8)) & 1;
                dst[x] = transparent ? 0 : (dst[x] | 0xFF000000u);
            }
        }
    }
    *width = w;
    *height = h;
    return true;
}

} // namespace

bool IconImage(HICON icon, int wantedSize, std::vector<uint32_t> *argb, int *width, int *height) {
    const IconRecord *record = RecordOf(icon);
    if (!record || !argb || !width || !height)
        return false;
    if (record->stock) {
        DrawStockIcon(argb);
        *width = *height = kStockIconSize;
        return true;
    }
    // Of sizes 16, 32 and 48, a wish for 24 takes 16, trades it for 32 and keeps that over 48; a
    // wish for 64 ends at 48.
    const IconImageRef *best = nullptr;
    for (const IconImageRef &image : record->images) {
        bool better;
        if (!best)
            better = true;
        else if (best->size >= wantedSize)
            better = image.size >= wantedSize && image.size < best->size;
        else
            better = image.size > best->size;
        if (better)
            best = &image;
    }
    // If the chosen image cannot be decoded, no other size is tried.
    return best && DecodeImage(*best, argb, width, height);
}

} // namespace platform

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    using namespace platform;
    if (!instance && IS_INTRESOURCE(name) &&
        reinterpret_cast<ULONG_PTR>(name) == kStockApplicationIcon)
        return StockApplicationIcon();

    const ResourceEntry *group = FindResourceEntry(name, RT_GROUP_ICON);
    if (!group || group->size < kGroupHeaderSize)
        return nullptr;
    // Loading the same group again returns the same handle and adds no record.
    for (const auto &record : Records()) {
        if (record->group == group->bytes)
            return reinterpret_cast<HICON>(record.get());
    }
    const unsigned char *p = group->bytes;
    size_t count = Read16(p + 4);
    // Type 1 marks icons. The size check makes sure that the counted entries all lie within the
    // resource before the loop reads them.
    if (Read16(p + 2) != 1 || count == 0 ||
        group->size < kGroupHeaderSize + count * kGroupEntrySize)
        return nullptr;

    auto record = std::make_unique<IconRecord>();
    record->group = group->bytes;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char *entry = p + kGroupHeaderSize + i * kGroupEntrySize;
        // The entry ends with the id of its RT_ICON resource. One missing image fails the whole
        // load, and the unfinished record is freed on return.
        const ResourceEntry *image =
            FindResourceEntry(MAKEINTRESOURCEA(Read16(entry + 12)), RT_ICON);
        if (!image)
            return nullptr;
        record->images.push_back({entry[0] ? entry[0] : 256, image->bytes, image->size});
    }
    return Keep(std::move(record));
}
