/*
 * Checks how a device's texture formats are read into TextureTable and how one opaque and one
 * translucent 16-bit format are picked from them. Some tests call D3DFEFindTextureFormats()
 * directly, on the fixture's format list or on one of their own; the last two go through
 * D3DFELoadTexture(), which enumerates by itself when the table is empty. Choices are read back as
 * indices into the table.
 */
#include "tests/framework/texture_fixture.h"

namespace texture_test {
namespace {

TEST_F(TextureTest, BestSixteenBitFormatsAreChosen) {
    ASSERT_EQ(D3DFEFindTextureFormats(&device), 1);
    EXPECT_EQ(TextureTable.textureFormatCount, 5);
    EXPECT_EQ(TextureTable.opaqueFormat, 1);      // R5G6B5 beats X1R5G5B5
    EXPECT_EQ(TextureTable.translucentFormat, 3); // A4R4G4B4 beats A1R5G5B5
    const TextureFormatInfo &argb = TextureTable.formats[3];
    EXPECT_EQ(argb.redBits, 4);
    EXPECT_EQ(argb.alphaBits, 4);
    EXPECT_EQ(memcmp(&argb.pixelFormat, &device.textureFormats[3], sizeof(DDPIXELFORMAT)), 0);
    EXPECT_EQ(TextureTable.formats[1].alphaBits, 0);
    EXPECT_EQ(Log(), "");
}

// Swapping red and blue leaves the bit counts equal, 5-6-5 or 4-4-4-4, so only the position in the
// list can decide. A later format must be strictly better to replace an earlier one.
TEST_F(TextureTest, EarliestFormatWinsATie) {
    DDPIXELFORMAT bgr565 = RgbFormat(16, 0x001F, 0x07E0, 0xF800);
    DDPIXELFORMAT a4b4g4r4 = RgbFormat(16, 0x000F, 0x00F0, 0x0F00, 0xF000);
    device.textureFormats = {bgr565, KnownFormat(PixelFormat::R5G6B5), a4b4g4r4,
                             KnownFormat(PixelFormat::A4R4G4B4)};
    D3DFEFindTextureFormats(&device);
    EXPECT_EQ(TextureTable.opaqueFormat, 0);
    EXPECT_EQ(TextureTable.translucentFormat, 2);
}

TEST_F(TextureTest, FormatsThatCannotHoldThePixelsAreSkipped) {
    DDPIXELFORMAT palette = test_support::PalettizedFormat();
    DDPIXELFORMAT fourCC{};
    fourCC.dwSize = sizeof(fourCC);
    fourCC.dwFlags = DDPF_FOURCC;
    // The masks look like ordinary colour masks here and in the bump format below; only the flags
    // tell that the pixels are not RGB.
    DDPIXELFORMAT luminance = RgbFormat(8, 0xFF, 0, 0);
    luminance.dwFlags = DDPF_LUMINANCE;
    DDPIXELFORMAT bump = RgbFormat(16, 0xFF, 0xFF00, 0);
    bump.dwFlags = DDPF_BUMPDUDV;
    // A true 16-bit RGB format, but half of it is alpha and only 3, 3 and 2 bits are left for
    // colour, so it is skipped too.
    DDPIXELFORMAT a8r3g3b2 = RgbFormat(16, 0xE0, 0x1C, 0x03, 0xFF00);
    device.textureFormats = {palette, fourCC,   luminance,
                             bump,    a8r3g3b2, KnownFormat(PixelFormat::R5G6B5)};
    D3DFEFindTextureFormats(&device);
    // Skipped formats take no entry: R5G6B5 was offered sixth but is stored at index 0.
    ASSERT_EQ(TextureTable.textureFormatCount, 1);
    EXPECT_EQ(TextureTable.formats[0].greenBits, 6);
}

TEST_F(TextureTest, FormatTableHoldsThirtyEntries) {
    device.textureFormats.assign(35, KnownFormat(PixelFormat::X1R5G5B5));
    device.textureFormats[34] =
        KnownFormat(PixelFormat::R5G6B5); // after the table is full: never seen
    D3DFEFindTextureFormats(&device);
    EXPECT_EQ(TextureTable.textureFormatCount, 30);
    EXPECT_EQ(TextureTable.opaqueFormat, 0);
}

TEST_F(TextureTest, DeviceWithOnlyThirtyTwoBitFormatsLoadsNothing) {
    device.textureFormats = {KnownFormat(PixelFormat::X8R8G8B8),
                             KnownFormat(PixelFormat::A8R8G8B8)};
    // Any non-null value will do; the null check below then proves that the failing load cleared
    // the pointer.
    IDirectDrawSurface7 *texture = reinterpret_cast<IDirectDrawSurface7 *>(&device);
    EXPECT_EQ(D3DFELoadTexture("BMP_ROCK", 0, &texture), 0);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(Log(), "Kalvex *WARNING* : No opaque texture format was found.\n"
                     "Kalvex *WARNING* : No translucent texture format was found.\n"
                     "Kalvex *WARNING* : No Opaque format supported.\n");
}

TEST_F(TextureTest, FailedEnumerationIsReported) {
    device.failEnumeration = true;
    IDirectDrawSurface7 *texture = reinterpret_cast<IDirectDrawSurface7 *>(&device);
    EXPECT_EQ(D3DFELoadTexture("BMP_ROCK", 0, &texture), 0);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(Log(), "Kalvex *ERROR* : Enumeration of texture formats failed."
                     "Kalvex *WARNING* : No texture format supported.\n");
}

} // namespace
} // namespace texture_test
