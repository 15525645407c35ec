// The program's own script, as compiled into the program: the menu, the
// accelerators, the strings and the icon decode to what the demonstration
// needs.
#include "platform/win32/icons.h"
#include "platform/win32/resource_table.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// Uses EXPECT and a plain if, because GoogleTest's ASSERT macros return without a value and so do
// not compile in a function that returns one. On failure the list comes back empty, and the
// caller's size check stops the test.
std::vector<platform::MenuTemplateItem> ProgramMenu() {
    const platform::ResourceEntry *entry = platform::FindResourceEntry("MENU_BOBLING", RT_MENU);
    std::vector<platform::MenuTemplateItem> items;
    EXPECT_NE(entry, nullptr);
    if (entry) {
        EXPECT_TRUE(platform::DecodeMenuTemplate(entry->bytes, entry->size, &items));
    }
    return items;
}

TEST(ProgramScript, MenuHasTheOptionsPopupWithItsItemsInOrder) {
    struct Expected {
        WORD id;
        const char *text; // nullptr for a separator
    };
    // The ids do not follow the step numbers: step 5 is 40016 and step 3 is 40017. The part after
    // each tab is only a label, so it has to agree with the accelerator test below, where Ctrl+5
    // sends 40016.
    const Expected expected[] = {
        {40008, "Toggle &Help Window\tF3"},
        {40010, "&Next Step\tF2"},
        {40011, "&Previous Step\tF1"},
        {0, nullptr},
        {40012, "Step &1 No Specular\tCtrl+1"},
        {40013, "Step &2 D3D Specular (SRCALPHA,INVSRCALPHA)\tCtrl+2"},
        {40017, "Step &3 D3D Specular (ONE,INVSRCALPHA)\tCtrl+3"},
        {40018, "Step &4 D3D Specular (ONE,INVSRCALPHA) corrected\tCtrl+4"},
        {40016, "Step &5 No Specular, Two-Pass Render\tCtrl+5"},
        {0, nullptr},
        {40001, "&Add a Bobling\tCtrl+A"},
        {40002, "&Remove a bobling\tCtrl+Z"},
        {0, nullptr},
        {40004, "Toggle &Transparency\tCtrl+T"},
    };

    std::vector<platform::MenuTemplateItem> menu = ProgramMenu();
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].text, "&Options");
    EXPECT_EQ(menu[0].options, MF_POPUP);
    const std::vector<platform::MenuTemplateItem> &items = menu[0].items;
    // Checked first because the loop indexes expected by the number of decoded items.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].separator, expected[i].text == nullptr);
        EXPECT_EQ(items[i].id, expected[i].id);
        // A separator has no text of its own and decodes to an empty string and id 0.
        EXPECT_EQ(items[i].text, expected[i].text ? expected[i].text : "");
        EXPECT_EQ(items[i].options, 0); // never checked or greyed
    }
}

// There is one key for each of the menu's eleven commands. The order of the entries matters too,
// since they are compared by position.
TEST(ProgramScript, AcceleratorsAreElevenNonInvertingVirtualKeys) {
    const BYTE control = FVIRTKEY | FNOINVERT | FCONTROL;
    const BYTE plain = FVIRTKEY | FNOINVERT;
    const ACCEL expected[] = {
        {control, '1', 40012}, {control, '2', 40013}, {control, '3', 40017},
        {control, '4', 40018}, {control, '5', 40016}, {control, 'A', 40001},
        {control, 'T', 40004}, {control, 'Z', 40002}, {plain, 0x70, 40011}, // F1
        {plain, 0x71, 40010},                                               // F2
        {plain, 0x72, 40008},                                               // F3
    };
    const platform::ResourceEntry *entry =
        platform::FindResourceEntry("accel_bobling", RT_ACCELERATOR);
    ASSERT_NE(entry, nullptr);
    std::vector<ACCEL> entries;
    ASSERT_TRUE(platform::DecodeAcceleratorTable(entry->bytes, entry->size, &entries));
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].fVirt, expected[i].fVirt);
        EXPECT_EQ(entries[i].key, expected[i].key);
        EXPECT_EQ(entries[i].cmd, expected[i].cmd);
    }
    // Only the last of the 8-byte entries carries the end flag.
    ASSERT_EQ(entry->size, 11u * 8u);
    // The flags are the first byte of an entry, so the last entry's are at offset 8 x 10 = 80. A
    // reader finds the end of the table by bit 0x80 there.
    for (size_t i = 0; i < 11; ++i)
        EXPECT_EQ(entry->bytes[8 * i] & 0x80, i == 10 ? 0x80 : 0) << i;
}

// The name is in capitals here and in small letters in the test above, and both find the table, so
// the lookup ignores case.
TEST(ProgramScript, LoadAcceleratorsBuildsTheTable) {
    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), "ACCEL_BOBLING");
    ASSERT_NE(table, nullptr);
    ACCEL entries[11];
    // With a null buffer the call copies nothing and returns the number of entries.
    ASSERT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 11);
    ASSERT_EQ(CopyAcceleratorTableA(table, entries, 11), 11);
    EXPECT_EQ(entries[10].fVirt,
              FVIRTKEY | FNOINVERT); // the end flag is the table's, not the key's
    EXPECT_EQ(entries[10].cmd, 40008);
    DestroyAcceleratorTable(table);
    // The name exists, but as a menu. The type is part of the lookup, so no accelerator table is
    // found.
    EXPECT_EQ(LoadAcceleratorsA(GetModuleHandleA(nullptr), "MENU_BOBLING"), nullptr);
}

TEST(ProgramScript, StringTableHoldsTheSettingEntries) {
    const std::pair<UINT, const char *> expected[] = {
        {32800, "Number of boblings"}, {32801, "1"}, {32802, "5"}, {32803, "2"}, {32804, "1"}};
    for (const auto &[id, text] : expected) {
        char buffer[64];
        // LoadStringA returns the number of characters copied, without the terminator, which is
        // why it equals strlen.
        EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer),
                  static_cast<int>(strlen(text)));
        EXPECT_STREQ(buffer, text);
    }
    // Starts with a letter in the buffer so that the missing string is seen to empty it. 32805
    // shares a block of 16 with 32800 to 32804, so this is a gap inside a stored block and not a
    // missing block.
    char buffer[8] = "x";
    EXPECT_EQ(LoadStringA(nullptr, 32805, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(ProgramScript, IconHasThreeSizesWithOpaqueMiddles) {
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), "ICO_ZNQ");
    ASSERT_NE(icon, nullptr);
    // Asking for each size in turn shows that the icon has an image of its own for all three,
    // since width and height must come back exactly as asked.
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        std::vector<uint32_t> argb;
        int width = 0, height = 0;
        ASSERT_TRUE(platform::IconImage(icon, size, &argb, &width, &height));
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
        ASSERT_EQ(argb.size(), static_cast<size_t>(size * size));
        // Pixels are stored row by row with alpha in the top byte. For size 16 the middle pixel is
        // 8 x 16 + 8 = 136.
        EXPECT_EQ(argb[(size / 2) * size + size / 2] >> 24, 0xFFu); // the bobling
        EXPECT_EQ(argb[0] >> 24, 0u);                               // a rounded corner
    }
}

TEST(ProgramScript, BitmapsLoadAsBottomUpDibSections) {
    for (const char *name : {"BMP_ROCK", "BMP_WALL"}) {
        SCOPED_TRACE(name);
        HANDLE image =
            LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
        ASSERT_NE(image, nullptr);
        DIBSECTION section;
        // GetObjectA returns the number of bytes it filled in. The full DIBSECTION size shows that
        // the image is a DIB section, as a plain bitmap would fill only the smaller BITMAP.
        ASSERT_EQ(GetObjectA(image, sizeof section, &section), static_cast<int>(sizeof section));
        EXPECT_EQ(section.dsBm.bmWidth, 256);
        EXPECT_EQ(section.dsBm.bmHeight, 256);
        EXPECT_EQ(section.dsBm.bmBitsPixel, 24);
        // 256 pixels of 3 bytes make 768, already a multiple of 4, so the rows need no padding.
        EXPECT_EQ(section.dsBm.bmWidthBytes, 768);
        // A positive height means that the bottom row comes first in memory.
        EXPECT_EQ(section.dsBmih.biHeight, 256);
        EXPECT_NE(section.dsBm.bmBits, nullptr);
        // The image belongs to the caller, who has to delete it.
        EXPECT_TRUE(DeleteObject(image));
    }
}

} // namespace
