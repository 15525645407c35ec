// The binary layouts of a compiled Windows resource file for each kind of
// resource the scripts hold (little-endian, UTF-16 texts).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rc {

using Bytes = std::vector<uint8_t>;

struct AcceleratorEntry {
    uint16_t flags; // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    uint16_t key;
    uint16_t id;
};
Bytes EncodeAccelerators(const std::vector<AcceleratorEntry> &entries);

struct MenuItem {
    uint16_t options = 0; // MF_GRAYED, MF_CHECKED, ... (MF_POPUP is implied by popup)
    uint16_t id = 0;
    bool separator = false;
    bool popup = false;
    std::string text;
    std::vector<MenuItem> items;
};
Bytes EncodeMenu(const std::vector<MenuItem> &items);

// One block of 16 strings: index (id % 16) -> text.
Bytes EncodeStringBlock(const std::map<unsigned, std::string> &strings);

// One image of an icon file, with its directory entry's description.
struct IconImage {
    uint8_t width, height, colourCount;
    uint16_t planes, bitCount;
    Bytes data;
};
// Splits an .ico file into its images; false (and a reason) when malformed.
bool ReadIconFile(const Bytes &file, std::vector<IconImage> *images, std::string *reason);
// The RT_GROUP_ICON directory naming the images as RT_ICON ids firstId, firstId+1, ...
Bytes EncodeIconGroup(const std::vector<IconImage> &images, uint16_t firstId);

// A .bmp file's bitmap without the file header; false (and a reason) when malformed.
bool ReadBitmapFile(const Bytes &file, Bytes *dib, std::string *reason);

} // namespace rc
