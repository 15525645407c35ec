// Finding resources and strings in a small hand-made table.
#include "platform/win32/icons.h"
#include "platform/win32/resource_table.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// String block 2 (ids 16..31): id 17 = "Number", id 20 = "Ab\u0100" (a unit
// beyond one byte), every other string empty.
std::vector<unsigned char> StringBlock() {
    std::vector<unsigned char> block;
    // Appends a 16-bit unit, low byte first.
    auto put = [&](unsigned v) {
        block.push_back(static_cast<unsigned char>(v));
        block.push_back(static_cast<unsigned char>(v >> 8));
    };
    // A block holds 16 strings, found by position: id 17 is index 1 of block 17 / 16 + 1 = 2.
    // Empty strings still take a length of zero, or the ones after them would move to other ids.
    for (int index = 0; index < 16; ++index) {
        std::vector<unsigned> text;
        if (index == 1)
            text = {'N', 'u', 'm', 'b', 'e', 'r'};
        if (index == 4)
            text = {'A', 'b', 0x100};
        // The length counts 16-bit units, not bytes, and no terminator follows the text.
        put(static_cast<unsigned>(text.size()));
        for (unsigned unit : text)
            put(unit);
    }
    return block;
}

// Must be built before kEntries, which stores its data pointer and size.
const std::vector<unsigned char> kStrings = StringBlock();
const unsigned char kWave[] = {'R', 'I', 'F', 'F'};
const unsigned char kNumbered[] = {1, 2, 3};
// A block that claims a longer string than it holds.
const unsigned char kTruncatedBlock[] = {5, 0, 'a', 0};
// An accelerator entry without the end flag.
const unsigned char kUnendedAccelerators[] = {1, 0, 0x70, 0, 1, 0, 0, 0};

// A type or name is either a string or, where that is null, a number. Type 10 is RT_RCDATA, 6
// holds string blocks and 9 accelerator tables.
const platform::ResourceEntry kEntries[] = {
    {{"WAVE", 0}, {"SND_WATER", 0}, kWave, sizeof kWave},
    {{nullptr, 10}, {nullptr, 5}, kNumbered, sizeof kNumbered},
    {{nullptr, 6}, {nullptr, 2}, kStrings.data(), kStrings.size()},
    {{nullptr, 6}, {nullptr, 3}, kTruncatedBlock, sizeof kTruncatedBlock},
    {{nullptr, 9}, {"KEYS", 0}, kUnendedAccelerators, sizeof kUnendedAccelerators},
};

class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        // Replaces the table for the whole program; the previous one is kept so that TearDown can
        // put it back.
        previous_ = platform::SetResourceTable({kEntries, std::size(kEntries)});
    }
    void TearDown() override { platform::SetResourceTable(previous_); }

private:
    platform::ResourceTable previous_{};
};

TEST_F(Resources, FindByNameIdAndTypeWithoutCase) {
    // A name of the form "#5" stands for the number 5. "#5x" and "5" do not have that form, so
    // they are taken as names, and no entry has them.
    struct Lookup {
        LPCSTR name, type;
        const unsigned char *bytes; // nullptr: not found
    } lookups[] = {
        {"SND_WATER", "WAVE", kWave},
        {"snd_Water", "wave", kWave},
        {MAKEINTRESOURCEA(5), RT_RCDATA, kNumbered},
        {"#5", "#10", kNumbered},
        {"SND_WATER", RT_RCDATA, nullptr},
        {"SND_BOBLING", "WAVE", nullptr},
        {MAKEINTRESOURCEA(6), RT_RCDATA, nullptr},
        {"#5x", RT_RCDATA, nullptr},
        {"5", RT_RCDATA, nullptr},
        {nullptr, "WAVE", nullptr},
    };
    for (const Lookup &lookup : lookups) {
        HMODULE program = GetModuleHandleA(nullptr);
        HRSRC found = FindResourceA(program, lookup.name, lookup.type);
        if (!lookup.bytes) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        HGLOBAL loaded = LoadResource(program, found);
        ASSERT_NE(loaded, nullptr);
        // Compares addresses, not contents: locking has to give the table's own bytes.
        EXPECT_EQ(LockResource(loaded), lookup.bytes);
        EXPECT_EQ(SizeofResource(nullptr, found), lookup.bytes == kWave ? 4u : 3u);
    }
}

TEST_F(Resources, MissingOrForeignHandlesGiveNull) {
    // The address of a local is not null but belongs to no entry, so the calls have to tell it
    // apart from a handle that FindResourceA gave.
    int notAResource = 0;
    HRSRC bogus = reinterpret_cast<HRSRC>(&notAResource);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
    EXPECT_EQ(LoadResource(nullptr, bogus), nullptr);
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(LockResource(&notAResource), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(SizeofResource(nullptr, bogus), 0u);
}

TEST_F(Resources, LoadStringTruncatesAndAlwaysTerminates) {
    // bufferMax includes the terminating zero: with 4, "Number" is cut to "Num" and the result is
    // 3. The unit 0x100 of id 20 does not fit a byte and comes out as '?'.
    struct Case {
        UINT id;
        int bufferMax;
        int result;
        const char *text;
    } cases[] = {
        {17, 32, 6, "Number"},
        {17, 7, 6, "Number"},
        {17, 4, 3, "Num"},
        {17, 1, 0, ""},
        {20, 8, 3, "Ab?"},
        {16, 8, 0, ""},
        {40, 8, 0, ""}, // block 3 claims more than it
                        // holds
        {48, 8, 0, ""}, // no block 4
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Larger than the greatest bufferMax, 32, so the byte just past the stated end can be
        // inspected in each case.
        char buffer[40];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadStringA(nullptr, c.id, buffer, c.bufferMax), c.result);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[c.bufferMax], 'x'); // nothing written past the buffer
    }
    char untouched = 'x';
    // With a size of 0 there is no room even for the terminator, so the byte must stay as it was.
    EXPECT_EQ(LoadStringA(nullptr, 17, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(LoadStringA(nullptr, 17, nullptr, 8), 0);
}

TEST_F(Resources, MissingOrMalformedAcceleratorsGiveNull) {
    EXPECT_EQ(LoadAcceleratorsA(nullptr, "NO_KEYS"), nullptr);
    // This table does exist; it is refused because its only entry lacks the end flag.
    EXPECT_EQ(LoadAcceleratorsA(nullptr, "KEYS"), nullptr);
}

TEST_F(Resources, IconsMissingStockAndUnknown) {
    EXPECT_EQ(LoadIconA(GetModuleHandleA(nullptr), "ICO_ZNQ"), nullptr);
    HICON stock = LoadIconA(nullptr, IDI_APPLICATION);
    ASSERT_NE(stock, nullptr);
    // Asking again gives the same handle, not a new icon.
    EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), stock);

    std::vector<uint32_t> argb;
    int width = 0, height = 0;
    ASSERT_TRUE(platform::IconImage(stock, 16, &argb, &width, &height));
    EXPECT_EQ(argb.size(), static_cast<size_t>(width * height));
    // A pointer that no icon call returned, used below as an unknown handle.
    int unknown = 0;
    EXPECT_FALSE(platform::IconImage(nullptr, 16, &argb, &width, &height));
    EXPECT_FALSE(
        platform::IconImage(reinterpret_cast<HICON>(&unknown), 16, &argb, &width, &height));
}

TEST(MenuTemplate, TruncatedOrUnterminatedTemplatesAreRefused) {
    // One popup "A" holding one item 7 "B", both flagged last.
    const unsigned char good[] = {0, 0, 0, 0, 0x90, 0, 'A', 0, 0, 0, 0x80, 0, 7, 0, 'B', 0, 0, 0};
    std::vector<platform::MenuTemplateItem> items;
    ASSERT_TRUE(platform::DecodeMenuTemplate(good, sizeof good, &items));
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].items.size(), 1u);
    EXPECT_EQ(items[0].items[0].id, 7);
    EXPECT_EQ(items[0].items[0].text, "B");
    // Tries each shorter length, from nothing up to one byte less than the whole. The list still
    // holds the good result on the first round, so finding it empty shows that a refusal clears
    // it.
    for (size_t size = 0; size < sizeof good; ++size) {
        EXPECT_FALSE(platform::DecodeMenuTemplate(good, size, &items)) << size;
        EXPECT_TRUE(items.empty());
    }
    // The flag is changed in a copy; byte 10 is the low flag byte of "B", after 4 header bytes and
    // 6 for the popup.
    unsigned char noEnd[sizeof good];
    std::memcpy(noEnd, good, sizeof good);
    noEnd[10] = 0; // the inner item no longer ends its level
    EXPECT_FALSE(platform::DecodeMenuTemplate(noEnd, sizeof noEnd, &items));
}

TEST(AcceleratorTable, NeedsTheEndFlagWithinItsBytes) {
    // Two entries of 8 bytes: flags, key, command and padding, 16 bits each. 0x0B is FCONTROL,
    // FNOINVERT and FVIRTKEY (8 + 2 + 1), the bytes 41 9C make 0x9C41 = 40001, and the 0x80 in
    // 0x83 marks the last entry.
    const unsigned char table[] = {0x0B, 0, 'A', 0, 0x41, 0x9C, 0, 0, 0x83, 0, 0x70, 0, 1, 0, 0, 0};
    std::vector<ACCEL> entries;
    ASSERT_TRUE(platform::DecodeAcceleratorTable(table, sizeof table, &entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FNOINVERT | FCONTROL);
    EXPECT_EQ(entries[0].cmd, 40001);
    EXPECT_EQ(entries[1].fVirt, FVIRTKEY | FNOINVERT); // end flag cleared
    // Eight bytes hold just the first entry, which has no end flag; one byte less than the whole
    // cuts into the last entry.
    EXPECT_FALSE(platform::DecodeAcceleratorTable(table, 8, &entries));
    EXPECT_FALSE(platform::DecodeAcceleratorTable(table, sizeof table - 1, &entries));
    EXPECT_FALSE(platform::DecodeAcceleratorTable(nullptr, 0, &entries));
}

} // namespace
