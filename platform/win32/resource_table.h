// The program's resources as the resource compiler emits them: one table of
// (type, name, bytes) entries whose bytes use the layouts of a compiled
// Windows resource file, so that the Load* functions decode what they would
// decode on Windows.
//
//   RT_ACCELERATOR  8-byte entries (WORD flags, WORD key, WORD id, WORD 0);
//                   the last entry's flags carry 0x80
//   RT_MENU         a 4-byte header (version 0, offset 0), then items: WORD
//                   options, WORD id (not for popups), UTF-16 text with its
//                   terminator; MF_POPUP items are followed by their items;
//                   MF_END (0x80) marks the last item of each level; a
//                   separator is options 0, id 0 and empty text
//   RT_STRING       blocks of 16 strings (block name = id / 16 + 1), each a
//                   WORD length and that many UTF-16 units, no terminator
//   RT_GROUP_ICON   an icon directory whose entries name RT_ICON resources
//   RT_ICON         one image: BITMAPINFOHEADER (doubled height), XOR and
//                   AND masks
//   RT_BITMAP       a bitmap file without its BITMAPFILEHEADER
//   other types     the named file's bytes
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A resource type or name: a string (text != nullptr, compared without case)
// or an integer id.
struct ResourceKey {
    const char *text;
    unsigned id;
};

struct ResourceEntry {
    ResourceKey type;
    ResourceKey name;
    const unsigned char *bytes;
    size_t size;
};

struct ResourceTable {
    const ResourceEntry *entries;
    size_t count;
};

// Installs the table that every module handle (and the null handle) names;
// returns the previous one so that tests can put it back.
ResourceTable SetResourceTable(ResourceTable table);
ResourceTable CurrentResourceTable();

// The entry of that type and name (MAKEINTRESOURCE values or strings, where
// a string "#123" names id 123), or nullptr.
const ResourceEntry *FindResourceEntry(LPCSTR name, LPCSTR type);

// The resource id bit that ends an accelerator table and a menu level.
constexpr WORD kResourceEndFlag = 0x80;

// Decodes a RT_ACCELERATOR table up to its end flag (which is cleared in the
// result); false when it is empty, truncated or lacks the end flag.
bool DecodeAcceleratorTable(const unsigned char *bytes, size_t size, std::vector<ACCEL> *entries);

// One item of a decoded menu template: a command, a separator or a popup
// with its own items. Texts are converted from UTF-16 to the program's
// single-byte characters (units above 255 become '?').
struct MenuTemplateItem {
    WORD options = 0; // MF_ flags without MF_END
    WORD id = 0;
    bool separator = false;
    std::string text;
    std::vector<MenuTemplateItem> items;
};

// Decodes a RT_MENU template; false when it is truncated or malformed.
bool DecodeMenuTemplate(const unsigned char *bytes, size_t size,
                        std::vector<MenuTemplateItem> *items);

} // namespace platform
