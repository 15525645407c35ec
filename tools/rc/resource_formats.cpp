/*
 * Encodes menus, accelerator tables, strings and icon directories as little-endian bytes, and
 * takes icon and bitmap files apart for embedding. The encoders append to a growing buffer and
 * trust the caller to pass counts and lengths that fit their 16-bit fields. The readers check
 * sizes before they fetch fields, because Get16 and Get32 do no checking. Images split off by
 * ReadIconFile go to EncodeIconGroup, which describes them again but points to resource ids
 * instead of file offsets. No state is kept between calls.
 */
#include "resource_formats.h"

namespace rc {
namespace {

constexpr uint16_t kEndFlag = 0x80; // last accelerator entry, last item of a menu level
constexpr uint16_t kPopupFlag = 0x10;
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

void Put16(Bytes *out, uint16_t value) {
    out->push_back(static_cast<uint8_t>(value));
    out->push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(Bytes *out, uint32_t value) {
    Put16(out, static_cast<uint16_t>(value));
    Put16(out, static_cast<uint16_t>(value >> 16));
}

uint16_t Get16(const Bytes &in, size_t at) {
    return static_cast<uint16_t>(in[at] | in[at + 1] << 8);
}
uint32_t Get32(const Bytes &in, size_t at) {
    return Get16(in, at) | static_cast<uint32_t>(Get16(in, at + 2)) << 16;
}

// Script text is single-byte; each byte becomes one UTF-16 unit.
void PutText(Bytes *out, const std::string &text, bool terminated) {
    // The cast prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (char c : text)
        Put16(out, static_cast<unsigned char>(c));
    if (terminated)
        Put16(out, 0);
}

// Writes one level depth first, each popup followed directly by its own items. No item count is
// stored, so the end flag on the last item is what closes a level; a popup in last place carries
// 0x10 | 0x80 = 0x90. An empty list writes nothing and so leaves its level unclosed.
void PutMenuLevel(Bytes *out, const std::vector<MenuItem> &items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem &item = items[i];
        uint16_t options = item.options;
        if (item.popup)
            options |= kPopupFlag;
        if (i + 1 == items.size())
            options |= kEndFlag;
        if (item.separator) {
            Put16(out, options);
            Put16(out, 0);
            PutText(out, "", true);
            continue;
        }
        Put16(out, options);
        // A popup has no id field; its flag tells the reader that the text comes next.
        if (!item.popup)
            Put16(out, item.id);
        PutText(out, item.text, true);
        if (item.popup)
            PutMenuLevel(out, item.items);
    }
}

} // namespace

Bytes EncodeAccelerators(const std::vector<AcceleratorEntry> &entries) {
    Bytes out;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The table stores no count either, so a last entry with flags 0x01 is written as 0x81.
        Put16(&out, entries[i].flags | (i + 1 == entries.size() ? kEndFlag : 0));
        Put16(&out, entries[i].key);
        Put16(&out, entries[i].id);
        // Pads the entry to eight bytes.
        Put16(&out, 0);
    }
    return out;
}

Bytes EncodeMenu(const std::vector<MenuItem> &items) {
    Bytes out;
    Put16(&out, 0); // version
    Put16(&out, 0); // offset to the items
    PutMenuLevel(&out, items);
    return out;
}

Bytes EncodeStringBlock(const std::map<unsigned, std::string> &strings) {
    Bytes out;
    // Every slot is written, a missing one as length 0, because a reader finds a string by
    // stepping over the lengths before it. The length also makes a terminator unnecessary.
    for (unsigned index = 0; index < 16; ++index) {
        auto found = strings.find(index);
        const std::string text = found == strings.end() ? std::string() : found->second;
        Put16(&out, static_cast<uint16_t>(text.size()));
        PutText(&out, text, false);
    }
    return out;
}

bool ReadIconFile(const Bytes &file, std::vector<IconImage> *images, std::string *reason) {
    if (file.size() < 6 || Get16(file, 0) != 0 || Get16(file, 2) != 1) {
        *reason = "not an icon file";
        return false;
    }
    size_t count = Get16(file, 4);
    // Past this check the directory reads below stay inside the file.
    if (count == 0 || file.size() < 6 + 16 * count) {
        *reason = "icon directory is empty or truncated";
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        size_t entry = 6 + 16 * i;
        uint32_t size = Get32(file, entry + 8);
        uint32_t offset = Get32(file, entry + 12);
        // Comparing with the bytes left avoids a 32-bit sum that could wrap: offset 0x20 plus size
        // 0xFFFFFFF0 would give 0x10 and pass.
        if (size == 0 || offset > file.size() || size > file.size() - offset) {
            *reason = "icon image " + std::to_string(i) + " lies outside the file";
            return false;
        }
        IconImage image;
        image.width = file[entry];
        image.height = file[entry + 1];
        image.colourCount = file[entry + 2];
        image.planes = Get16(file, entry + 4);
        image.bitCount = Get16(file, entry + 6);
        image.data.assign(file.begin() + offset, file.begin() + offset + size);
        // Images read before a bad entry stay in the list, so a caller should ignore it on
        // failure.
        images->push_back(std::move(image));
    }
    return true;
}

Bytes EncodeIconGroup(const std::vector<IconImage> &images, uint16_t firstId) {
    Bytes out;
    Put16(&out, 0); // reserved
    Put16(&out, 1); // icons
    Put16(&out, static_cast<uint16_t>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const IconImage &image = images[i];
        out.push_back(image.width);
        out.push_back(image.height);
        out.push_back(image.colourCount);
        out.push_back(0);
        Put16(&out, image.planes);
        Put16(&out, image.bitCount);
        Put32(&out, static_cast<uint32_t>(image.data.size()));
        // The id replaces the file's 32-bit offset, making an entry 14 bytes instead of 16. With
        // firstId 5 the third image is 7.
        Put16(&out, static_cast<uint16_t>(firstId + i));
    }
    return out;
}

bool ReadBitmapFile(const Bytes &file, Bytes *dib, std::string *reason) {
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') {
        *reason = "not a bitmap file";
        return false;
    }
    // The header begins with its own size, so longer headers pass and shorter ones are refused.
    if (Get32(file, kFileHeaderSize) < kInfoHeaderSize) {
        *reason = "unsupported bitmap header";
        return false;
    }
    dib->assign(file.begin() + kFileHeaderSize, file.end());
    return true;
}

} // namespace rc
