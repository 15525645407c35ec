// Bitmap objects: LoadImageA makes DIB sections from bitmap resources and
// .bmp files; GetObjectA describes them; DeleteObject frees them.
#include "platform/win32/bitmaps_dib.h"
#include "platform/win32/file_names.h"
#include "platform/win32/resource_table.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace platform {
namespace {

// Bitmap handles carry this tag in their top bits, so that they never meet
// a pointer or a stock object, and a deleted handle stays recognisable.
constexpr uintptr_t kBitmapTag = uintptr_t{0xB17B} << 48;
// The tag fills bits 48 to 63, which needs a 64-bit uintptr_t and leaves the lower 48 bits for the
// serial number.
constexpr uintptr_t kTagMask = uintptr_t{0xFFFF} << 48;
constexpr std::streamoff kMaxFileSize = std::streamoff{1} << 30;

// Serials are not reused, so a deleted handle can never come to name a newer bitmap.
struct BitmapObjects {
    std::map<uintptr_t, Dib> live;
    uintptr_t nextSerial = 1;
};

BitmapObjects &Objects() {
    static BitmapObjects objects;
    return objects;
}

// Takes over the picture and returns its handle; the first one is 0xB17B000000000001. Map nodes do
// not move, so the pixel address given out by GetObjectA survives later loads.
HBITMAP Keep(Dib dib) {
    BitmapObjects &objects = Objects();
    uintptr_t handle = kBitmapTag | objects.nextSerial++;
    objects.live.emplace(handle, std::move(dib));
    return reinterpret_cast<HBITMAP>(handle);
}

// Tests the tag only, so it is also true for bitmaps already deleted; Lookup tells whether one is
// still live.
bool IsBitmapHandle(const void *object) {
    return (reinterpret_cast<uintptr_t>(object) & kTagMask) == kBitmapTag;
}

Dib *Lookup(const void *object) {
    auto found = Objects().live.find(reinterpret_cast<uintptr_t>(object));
    return found == Objects().live.end() ? nullptr : &found->second;
}

// Opening at the end makes tellg report the size, which is checked against the 1 GiB limit before
// memory is allocated. An empty file succeeds with no bytes and is left for the parser to reject;
// a short read fails.
bool ReadWholeFile(const std::string &path, std::vector<uint8_t> *bytes) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    std::streamoff size = file.tellg();
    if (size < 0 || size > kMaxFileSize)
        return false;
    bytes->resize(static_cast<size_t>(size));
    file.seekg(0);
    return static_cast<bool>(
        file.read(reinterpret_cast<char *>(bytes->data()), static_cast<std::streamsize>(size)));
}

} // namespace
} // namespace platform

// The requested size and the flags other than LR_LOADFROMFILE have no effect: the picture keeps
// its own dimensions and depth.
HANDLE WINAPI LoadImageA(HINSTANCE, LPCSTR name, UINT type, int, int, UINT flags) {
    using namespace platform;
    if (type != IMAGE_BITMAP || !name)
        return nullptr;
    Dib dib;
    if (flags & LR_LOADFROMFILE) {
        std::vector<uint8_t> file;
        // An integer resource id is not a pointer to text, so this test must come before
        // MapFileName reads the name.
        if (IS_INTRESOURCE(name) || !ReadWholeFile(MapFileName(name), &file) ||
            !ParseBitmapFile(file.data(), file.size(), &dib))
            return nullptr;
    } else {
        const ResourceEntry *entry = FindResourceEntry(name, RT_BITMAP);
        if (!entry || !ParseDib(entry->bytes, entry->size, &dib))
            return nullptr;
    }
    return Keep(std::move(dib));
}

// The buffer size picks the answer: room for a DIBSECTION gets one, room for only a BITMAP gets
// that, and anything smaller gets 0 with nothing written. A null buffer asks for the size of a
// BITMAP.
int WINAPI GetObjectA(HANDLE object, int size, LPVOID buffer) {
    using namespace platform;
    Dib *dib = Lookup(object);
    if (!dib)
        return 0;
    if (!buffer)
        return sizeof(BITMAP);

    BITMAP bitmap{};
    bitmap.bmType = 0;
    bitmap.bmWidth = dib->header.biWidth;
    bitmap.bmHeight = dib->header.biHeight < 0 ? -dib->header.biHeight : dib->header.biHeight;
    bitmap.bmWidthBytes = static_cast<LONG>(dib->stride);
    bitmap.bmPlanes = 1;
    bitmap.bmBitsPixel = dib->header.biBitCount;
    // Points into the stored picture, not at a copy, so it is valid only until DeleteObject frees
    // the bitmap.
    bitmap.bmBits = dib->bits.data();

    if (size >= static_cast<int>(sizeof(DIBSECTION))) {
        DIBSECTION section{};
        section.dsBm = bitmap;
        section.dsBmih = dib->header;
        std::memcpy(buffer, &section, sizeof section);
        return sizeof(DIBSECTION);
    }
    if (size >= static_cast<int>(sizeof(BITMAP))) {
        std::memcpy(buffer, &bitmap, sizeof bitmap);
        return sizeof(BITMAP);
    }
    return 0;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    using namespace platform;
    if (!object)
        return FALSE;
    // Other GDI objects the program deletes are stock objects, which may be
    // deleted harmlessly.
    if (!IsBitmapHandle(object))
        return TRUE;
    // Deleting the same bitmap twice returns FALSE the second time.
    return Objects().live.erase(reinterpret_cast<uintptr_t>(object)) ? TRUE : FALSE;
}
