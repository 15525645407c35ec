// A fixture script with the forms the program's script does not use,
// compiled into this suite and installed in place of the program's table.
#include "platform/win32/resource_table.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

// Declared by hand, since the definition comes from the compiled script and has no header here.
// The name must match the one in that source.
platform::ResourceTable RcFixtureTable();

namespace {

// Swaps the fixture's table in for each test and puts the previous one back afterwards, so that
// other tests in the same program find their own resources again.
class FixtureScript : public ::testing::Test {
protected:
    void SetUp() override { previous_ = platform::SetResourceTable(RcFixtureTable()); }
    void TearDown() override { platform::SetResourceTable(previous_); }

    // Returns the resource's raw bytes, or "<missing>" when there is none. The length comes from
    // SizeofResource, because the data may contain zero bytes.
    std::string Bytes(LPCSTR name, LPCSTR type) {
        HRSRC found = FindResourceA(nullptr, name, type);
        if (!found)
            return "<missing>";
        const char *data = static_cast<const char *>(LockResource(LoadResource(nullptr, found)));
        return std::string(data, SizeofResource(nullptr, found));
    }

private:
    platform::ResourceTable previous_{};
};

// Decoding gives a tree: the top level holds the file popup and the help item, and the popup's own
// entries are in its items, with one more popup nested inside.
TEST_F(FixtureScript, MenuKeepsOptionsNestingAndDefinedIds) {
    const platform::ResourceEntry *entry =
        platform::FindResourceEntry(MAKEINTRESOURCEA(7), RT_MENU);
    ASSERT_NE(entry, nullptr);
    std::vector<platform::MenuTemplateItem> menu;
    ASSERT_TRUE(platform::DecodeMenuTemplate(entry->bytes, entry->size, &menu));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[1].text, "&Help");
    EXPECT_EQ(menu[1].id, 400);
    EXPECT_EQ(menu[1].options, MF_HELP);

    const std::vector<platform::MenuTemplateItem> &file = menu[0].items;
    ASSERT_EQ(file.size(), 5u);
    EXPECT_EQ(file[0].text, "&Open\tCtrl+O");
    EXPECT_EQ(file[0].id, 100);
    EXPECT_EQ(file[0].options, MF_GRAYED);
    EXPECT_EQ(file[1].id, 101); // ID_OPEN + 1
    EXPECT_EQ(file[1].options, MF_CHECKED | MF_DISABLED);
    EXPECT_EQ(file[2].options, MF_POPUP | MF_MENUBREAK);
    ASSERT_EQ(file[2].items.size(), 1u);
    EXPECT_EQ(file[2].items[0].id, 0x200);
    EXPECT_TRUE(file[3].separator);
    EXPECT_EQ(file[4].id, 300);
}

TEST_F(FixtureScript, AcceleratorKeyForms) {
    const platform::ResourceEntry *entry = platform::FindResourceEntry("Keys", RT_ACCELERATOR);
    ASSERT_NE(entry, nullptr);
    std::vector<ACCEL> keys;
    ASSERT_TRUE(platform::DecodeAcceleratorTable(entry->bytes, entry->size, &keys));
    // The count must be right before the loop below, which indexes expected by the number of
    // decoded keys.
    ASSERT_EQ(keys.size(), 5u);
    struct Expected {
        BYTE flags;
        WORD key;
        WORD id;
    } expected[] = {
        {0, 15, 100},                           // "^O": the control character
        {0, 's', 101},                          // ASCII keeps the case
        {FVIRTKEY | FSHIFT | FALT, 'B', 0x200}, // a virtual key is the capital
        {FVIRTKEY, 0x1B, 300},                  // VK_ESCAPE from <windows.h>
        {FNOINVERT, 65, 500},
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i].fVirt, expected[i].flags);
        EXPECT_EQ(keys[i].key, expected[i].key);
        EXPECT_EQ(keys[i].cmd, expected[i].id);
    }
}

// Strings are stored in blocks of 16, and string n is in block n / 16 + 1. String 17 is therefore
// in block 17 / 16 + 1 = 2.
TEST_F(FixtureScript, StringEscapesAndBlocks) {
    char buffer[128];
    LoadStringA(nullptr, 1, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "line\none\ttab \\ back \"quoted\" and \"doubled\"");
    LoadStringA(nullptr, 2, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "same block as 1");
    LoadStringA(nullptr, 17, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "second block");
    // Strings 0..15 share block 1, 16..31 block 2.
    EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(1), RT_STRING), nullptr);
    EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(2), RT_STRING), nullptr);
    // Block 3 would hold strings 32 to 47. The script has none of them, so the block is not
    // written at all.
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(3), RT_STRING), nullptr);
}

TEST_F(FixtureScript, FilesBecomeBitmapAndCustomResources) {
    // The bitmap loses its 14-byte file header; the wave stays byte for byte.
    std::string bitmap = Bytes("PICTURE", RT_BITMAP);
    // Of the 70 bytes in the file 56 remain. The first of them is 40, the size of the bitmap info
    // header, which shows that the cut fell in the right place.
    ASSERT_EQ(bitmap.size(), 70u - 14u);
    EXPECT_EQ(bitmap[0], 40);
    // The length of 12 is given because the zero bytes in the RIFF size would end a plain C string
    // early.
    EXPECT_EQ(Bytes("chirp", "WAVE"), std::string("RIFF\x04\0\0\0WAVE", 12));
}

} // namespace
