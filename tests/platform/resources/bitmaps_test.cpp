// LoadImageA's DIB sections from resources and files, GetObjectA on them and
// DeleteObject; malformed pictures give NULL.
#include "platform/win32/resource_table.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds small bitmaps byte by byte, low byte first, and checks what LoadImageA, GetObjectA and
// DeleteObject make of them. The integer writers fill a 40-byte header, numbered pixel bytes
// follow it, and for files a 14-byte file header goes in front. The fixture installs a table of
// two such pictures for resource loads and makes a temporary directory for file loads, then undoes
// both after each test. Because pixel bytes count up from 1, a single byte's value tells where in
// the picture it came from.
void Put16(std::vector<uint8_t> *out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so 40 comes out as the bytes 28 00 00 00 in hex.
void Put32(std::vector<uint8_t> *out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A 3 x 2 picture: 24-bit rows of 9 bytes padded to 12, pixel bytes 1, 2, 3 ...
std::vector<uint8_t> Pixels(int width, int rows, int bits) {
    // DIB rows are rounded up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) /
    // 32 gives 3 words, so 12 bytes.
    size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    std::vector<uint8_t> pixels(stride * rows, 0);
    // Padding is numbered along with the pixels, so a comparison of the whole block covers the row
    // ends too.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i + 1);
    return pixels;
}

// A negative height is stored as its two's complement bits, which marks a picture whose rows run
// from the top down. The pixels start right after the header at any bit depth.
std::vector<uint8_t> Dib(int width, int height, int bits = 24, uint32_t compression = 0) {
    std::vector<uint8_t> dib;
    Put32(&dib, 40);
    Put32(&dib, static_cast<uint32_t>(width));
    Put32(&dib, static_cast<uint32_t>(height));
    Put16(&dib, 1);
    Put16(&dib, static_cast<uint32_t>(bits));
    Put32(&dib, compression);
    // The size, the two resolutions and the two colour counts stay zero; with these 20 bytes the
    // header reaches the 40 it declares.
    for (int i = 0; i < 5; ++i)
        Put32(&dib, 0);
    // The sign of the height only gives the row order, so it is dropped before counting rows.
    std::vector<uint8_t> pixels = Pixels(width, height < 0 ? -height : height, bits);
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

// The default offset of 54 is the 14-byte file header plus the 40-byte DIB header.
std::vector<uint8_t> File(const std::vector<uint8_t> &dib, uint32_t pixelOffset = 54) {
    std::vector<uint8_t> file = {'B', 'M'};
    Put32(&file, static_cast<uint32_t>(14 + dib.size()));
    Put32(&file, 0);
    Put32(&file, pixelOffset);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

// Must stand before kEntries, which stores pointers into these vectors: globals of one file are
// initialised in the order they are written.
const std::vector<uint8_t> kPicture = Dib(3, 2);
const std::vector<uint8_t> kEightBit = Dib(3, 2, 8);
// Type 2 is RT_BITMAP. The second entry can be found by name but has a depth that the loader is
// expected to refuse.
const platform::ResourceEntry kEntries[] = {
    {{nullptr, 2}, {"BMP_ROCK", 0}, kPicture.data(), kPicture.size()},
    {{nullptr, 2}, {"BMP_PALETTE", 0}, kEightBit.data(), kEightBit.size()},
};

class Bitmaps : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is shared by the whole program, so the one it replaces is kept for TearDown to
        // put back.
        previous_ = platform::SetResourceTable({kEntries, std::size(kEntries)});
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/bobling_bitmaps_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        platform::SetResourceTable(previous_);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    std::string Write(const std::string &name, const std::vector<uint8_t> &bytes) {
        std::string path = dir_ + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // LR_LOADFROMFILE makes the name a path; without it the name would be looked up among the
    // resources.
    static HBITMAP FromFile(const std::string &name) {
        return static_cast<HBITMAP>(LoadImageA(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0,
                                               LR_CREATEDIBSECTION | LR_LOADFROMFILE));
    }

    std::string dir_;

private:
    platform::ResourceTable previous_{};
};

TEST_F(Bitmaps, ResourceBecomesReadableDibSection) {
    // The table spells the name in capitals, so this also covers lookup without case.
    HANDLE image =
        LoadImageA(GetModuleHandleA(nullptr), "bmp_rock", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ASSERT_NE(image, nullptr);

    BITMAP bitmap;
    ASSERT_EQ(GetObjectA(image, sizeof bitmap, &bitmap), static_cast<int>(sizeof bitmap));
    EXPECT_EQ(bitmap.bmWidth, 3);
    EXPECT_EQ(bitmap.bmHeight, 2);
    EXPECT_EQ(bitmap.bmWidthBytes, 12);
    EXPECT_EQ(bitmap.bmPlanes, 1);
    EXPECT_EQ(bitmap.bmBitsPixel, 24);
    ASSERT_NE(bitmap.bmBits, nullptr);
    std::vector<uint8_t> expected = Pixels(3, 2, 24);
    EXPECT_EQ(std::memcmp(bitmap.bmBits, expected.data(), expected.size()), 0);

    DIBSECTION section;
    // The size passed in selects the answer: the same handle fills a BITMAP or the larger
    // DIBSECTION.
    ASSERT_EQ(GetObjectA(image, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBm.bmBits, bitmap.bmBits);
    EXPECT_EQ(section.dsBmih.biSize, 40u);
    EXPECT_EQ(section.dsBmih.biHeight, 2);
    // The header was written with an image size of 0, so 24 has to be worked out from 2 rows of 12
    // bytes.
    EXPECT_EQ(section.dsBmih.biSizeImage, 24u);

    // Without a buffer the call reports the size needed; with one a byte too small it gives 0.
    EXPECT_EQ(GetObjectA(image, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(GetObjectA(image, sizeof bitmap - 1, &bitmap), 0);

    EXPECT_TRUE(DeleteObject(image));
    // The first delete ends the handle, so a second one and a later query both fail.
    EXPECT_FALSE(DeleteObject(image));
    EXPECT_EQ(GetObjectA(image, sizeof bitmap, &bitmap), 0);
}

TEST_F(Bitmaps, MissingOrUnsupportedResourcesGiveNull) {
    HMODULE program = GetModuleHandleA(nullptr);
    EXPECT_EQ(LoadImageA(program, "BMP_WALL", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
    // This name is in the table, so the NULL comes from its 8 bits per pixel and not from a failed
    // search.
    EXPECT_EQ(LoadImageA(program, "BMP_PALETTE", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
    EXPECT_EQ(LoadImageA(program, "BMP_ROCK", IMAGE_ICON, 0, 0, 0), nullptr);
    EXPECT_EQ(LoadImageA(program, nullptr, IMAGE_BITMAP, 0, 0, 0), nullptr);
    EXPECT_FALSE(DeleteObject(nullptr));
}

TEST_F(Bitmaps, FileNamesAreMappedWithoutCase) {
    Write("Rock.bmp", File(kPicture));
    // The backslash and the capitals both differ from the path on disk.
    HBITMAP image = FromFile(dir_ + "\\ROCK.BMP");
    ASSERT_NE(image, nullptr);
    BITMAP bitmap;
    ASSERT_EQ(GetObjectA(image, sizeof bitmap, &bitmap), static_cast<int>(sizeof bitmap));
    EXPECT_EQ(bitmap.bmWidth, 3);
    EXPECT_EQ(static_cast<const uint8_t *>(bitmap.bmBits)[0], 1);
    EXPECT_TRUE(DeleteObject(image));
    // A resource name is not a file name.
    EXPECT_EQ(FromFile("BMP_ROCK"), nullptr);
}

TEST_F(Bitmaps, TopDownFileKeepsItsRowOrder) {
    Write("top.bmp", File(Dib(2, -3, 32)));
    HBITMAP image = FromFile(dir_ + "/top.bmp");
    ASSERT_NE(image, nullptr);
    DIBSECTION section;
    ASSERT_EQ(GetObjectA(image, sizeof section, &section), static_cast<int>(sizeof section));
    // BITMAP gives the number of rows, while the info header keeps the minus sign that tells the
    // row order.
    EXPECT_EQ(section.dsBm.bmHeight, 3);
    EXPECT_EQ(section.dsBmih.biHeight, -3);
    EXPECT_EQ(section.dsBm.bmWidthBytes, 8);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 32);
    // Three rows of 8 bytes make 24, so the last byte, at index 23, holds 24.
    EXPECT_EQ(static_cast<const uint8_t *>(section.dsBm.bmBits)[23], 24);
    DeleteObject(image);
}

TEST_F(Bitmaps, MalformedFilesGiveNull) {
    // 78 bytes: 54 of headers and 24 of pixels.
    std::vector<uint8_t> good = File(kPicture);
    auto truncated = [&](size_t size) {
        return std::vector<uint8_t>(good.begin(), good.begin() + size);
    };
    // Overwrites one little-endian 32-bit field. In the file the pixel offset is at 10, the header
    // size at 14, the width at 18, the height at 22 and the compression at 30.
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> file = good;
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return file;
    };
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"garbage", std::vector<uint8_t>(200, 0x5A)},
        {"only the file header", truncated(14)},
        {"one pixel byte short", truncated(good.size() - 1)},
        {"pixels past the end", patched(10, 60)},
        {"pixels inside the header", patched(10, 20)},
        {"header larger than the file", patched(14, 5000)},
        {"zero width", patched(18, 0)},
        {"huge width", patched(18, 0x7FFFFFFF)},
        {"most negative height", patched(22, 0x80000000)},
        {"run-length compression", patched(30, 1)},
        {"eight bits per pixel", File(kEightBit)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so nothing is left of the one before.
        std::string path = Write("bad.bmp", c.bytes);
        EXPECT_EQ(FromFile(path), nullptr);
    }
    EXPECT_EQ(FromFile(dir_ + "/no_such.bmp"), nullptr);
    // The undamaged file loads, which shows that the NULLs above come from the damage.
    EXPECT_NE(FromFile(Write("good.bmp", good)), nullptr);
}

} // namespace
