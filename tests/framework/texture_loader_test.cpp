/*
 * Loads bitmaps through D3DFELoadTexture() and checks the pixels, the surfaces created, the log
 * and TextureTable. A load fills a system-memory surface from the bitmap, creates the real
 * texture, has the device load one into the other and enters the result in the table. The
 * recording objects can make a chosen step fail, and the failure cases use this to show that a
 * failed load releases its surfaces and leaves no entry.
 */
#include "platform/win32/resource_table.h"
#include "tests/framework/texture_fixture.h"

namespace texture_test {
namespace {

// The working directory belongs to the whole process, so it is saved here and must be put back for
// the tests that follow.
class TextureLoadTest : public TextureTest {
protected:
    char previousDirectory[4096] = {};

    void SetUp() override {
        TextureTest::SetUp();
        // Alpha bitmaps are named "t" + name, so these loads use names
        // relative to the test's directory.
        ASSERT_NE(getcwd(previousDirectory, sizeof(previousDirectory)), nullptr);
        ASSERT_EQ(chdir(directory.c_str()), 0);
    }
    void TearDown() override {
        // Comes before the base class's TearDown(), which deletes the directory the process is
        // still in.
        ASSERT_EQ(chdir(previousDirectory), 0);
        TextureTest::TearDown();
    }
};

TEST_F(TextureLoadTest, OpaqueLoadConvertsUprightIntoR5G6B5) {
    Picture picture = Filled(4, 2, {0, 0, 0});
    // The order is blue, green, red. In R5G6B5 this becomes 0xF8 >> 3 = 31, 0x80 >> 2 = 32 and
    // 0x10 >> 3 = 2, together 0xFC02.
    picture.At(0, 0) = {0x10, 0x80, 0xF8}; // top left
    picture.At(3, 1) = {0xFF, 0xFF, 0xFF}; // bottom right
    // 200 >> 3 is 25 and 200 >> 2 is 50; scaling by 31/255 would give 24 instead. A grey pixel
    // also has different values in the 5-bit and 6-bit channels, so a wrong shift shows.
    picture.At(1, 0) = {200, 200, 200};    // channels are truncated, never rounded
    Bitmap("floor.bmp", picture);

    IDirectDrawSurface7 *texture = nullptr;
    ASSERT_EQ(D3DFELoadTexture("floor.bmp", 0, &texture), 1);
    // The digits 5650 are the red, green, blue and alpha bits of the chosen format; the size is 4
    // * 2 pixels of 2 bytes.
    EXPECT_EQ(Log(), "Kalvex : Loading texture from file : floor.bmp (4*2) 5650  -> 16 Bytes\n");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, TextureTable.textures[0]);
    EXPECT_EQ(TextureTable.textureCount, 1);

    textrel_test::RecordingSurface *surface = Surface(texture);
    EXPECT_EQ(surface->Word(0, 0), 0xFC02); // red 31, green 32, blue 2
    EXPECT_EQ(surface->Word(3, 1), 0xFFFF);
    EXPECT_EQ(surface->Word(1, 0), 25 << 11 | 50 << 5 | 25);
    // The picture is black below its top left pixel. Together with the two coloured corners this
    // catches a copy that is upside down or mirrored.
    EXPECT_EQ(surface->Word(0, 1), 0x0000);
    const DDSURFACEDESC2 &desc = surface->Desc();
    EXPECT_EQ(desc.dwFlags, 0x1007u);
    EXPECT_EQ(desc.ddsCaps.dwCaps, 0x04001800u);
    EXPECT_EQ(desc.ddsCaps.dwCaps2, 0u);
    // The system-memory copy lives only during the load.
    ASSERT_EQ(directDraw.surfaces.size(), 2u);
    // Surfaces are recorded in order of creation: the system-memory copy is first and the texture
    // itself second.
    EXPECT_EQ(directDraw.surfaces[0]->Desc().ddsCaps.dwCaps, 0x1800u);
    EXPECT_TRUE(directDraw.surfaces[0]->released());
    EXPECT_FALSE(directDraw.surfaces[1]->released());
}

TEST_F(TextureLoadTest, HardwareDeviceGetsAManagedTexture) {
    // The fixture selects driver 0 and device 0, so this is the entry the loader looks at. The
    // flag changes the caps of the final texture: bit 0x800 goes and 0x10 appears in dwCaps2.
    ShellState.devices[0][0].hardware = 1;
    Bitmap("floor.bmp", Filled(2, 2, {1, 2, 3}));
    IDirectDrawSurface7 *texture = nullptr;
    ASSERT_EQ(D3DFELoadTexture("floor.bmp", 0, &texture), 1);
    EXPECT_EQ(Surface(texture)->Desc().ddsCaps.dwCaps, 0x04001000u);
    EXPECT_EQ(Surface(texture)->Desc().ddsCaps.dwCaps2, 0x10u);
}

TEST_F(TextureLoadTest, TranslucentLoadTakesAlphaFromTheSecondBitmapsRed) {
    Bitmap("glass.bmp", Filled(2, 2, {0xFF, 0x00, 0x00}));
    // Blue and green are full and red is 0, so alpha taken from the wrong channel would come out
    // as 15 instead of 0.
    Picture alpha = Filled(2, 2, {0xFF, 0xFF, 0x00});
    alpha.At(1, 0) = {0x00, 0x00, 0xF0};
    Bitmap("tglass.bmp", alpha);

    IDirectDrawSurface7 *texture = nullptr;
    ASSERT_EQ(D3DFELoadTexture("glass.bmp", 1, &texture), 1);
    EXPECT_EQ(Log(), "Kalvex : Loading texture from file : (t)glass.bmp (2*2) 4444  -> 8 Bytes\n");
    // The glass is pure blue, giving 0x00F in the colour bits. Alpha is 0 at this pixel and 0xF0
    // >> 4 = 15 at the next, hence 0x000F and 0xF00F.
    EXPECT_EQ(Surface(texture)->Word(0, 0), 0x000F);
    EXPECT_EQ(Surface(texture)->Word(1, 0), 0xF00F);
    EXPECT_EQ(Surface(texture)->Desc().ddpfPixelFormat.dwRGBAlphaBitMask, 0xF000u);
}

TEST_F(TextureLoadTest, TranslucentLoadWithoutAlphaFormatGoesOnOpaque) {
    device.textureFormats = {KnownFormat(PixelFormat::R5G6B5), KnownFormat(PixelFormat::X8R8G8B8)};
    Bitmap("glass.bmp", Filled(2, 2, {0, 0, 0xFF})); // no "tglass.bmp": never opened
    IDirectDrawSurface7 *texture = nullptr;
    ASSERT_EQ(D3DFELoadTexture("glass.bmp", 1, &texture), 1);
    // The first warning comes from the enumeration, the second from the load that wanted alpha.
    // The final line names the file without "(t)" because it was loaded as opaque.
    EXPECT_EQ(Log(), "Kalvex *WARNING* : No translucent texture format was found.\n"
                     "Kalvex *WARNING* : No Translucent texture format was found\n"
                     "Texture forced to opaque.\n"
                     "Kalvex : Loading texture from file : glass.bmp (2*2) 5650  -> 8 Bytes\n");
    EXPECT_EQ(Surface(texture)->Word(0, 0), 0xF800);
}

TEST_F(TextureLoadTest, ResourceIsPreferredToAFileOfTheSameName) {
    std::vector<uint8_t> file = BmpBytes(Filled(2, 1, {0, 0xFF, 0}));
    // A bitmap resource starts at the info header, so the 14 bytes of the file header are dropped.
    // The table entry points into this vector, which must therefore outlive the load.
    std::vector<uint8_t> resource(file.begin() + 14, file.end()); // without the file header
    platform::ResourceEntry entry = {
        {nullptr, 2}, {"BMP_TEST", 0}, resource.data(), resource.size()};
    platform::ResourceTable previous = platform::SetResourceTable({&entry, 1});
    // The decoy is 8x8 and black, so both the logged size of 2*1 and the green pixel tell which
    // bitmap was used.
    File("BMP_TEST", BmpBytes(Filled(8, 8, {0, 0, 0}))); // a decoy on disk

    IDirectDrawSurface7 *texture = nullptr;
    // Not fatal, so that the previous resource table is restored even if the load fails; entry and
    // its data are locals of this test.
    EXPECT_EQ(D3DFELoadTexture("BMP_TEST", 0, &texture), 1);
    platform::SetResourceTable(previous);
    EXPECT_EQ(Log(), "Kalvex : Loading texture from resource : BMP_TEST (2*1) 5650  -> 4 Bytes\n");
    EXPECT_EQ(Surface(texture)->Word(1, 0), 0x07E0);
}

TEST_F(TextureLoadTest, TableHoldsTwoHundredFiftySixTextures) {
    Bitmap("dot.bmp", Filled(1, 1, {1, 1, 1}));
    IDirectDrawSurface7 *texture = nullptr;
    for (int i = 0; i < D3DFE_MAX_TEXTURES; ++i)
        ASSERT_EQ(D3DFELoadTexture("dot.bmp", 0, &texture), 1) << i;
    // Drops the lines of the 256 successful loads, so that the comparison below sees only the
    // refused one.
    platform::test::ClearDebugOutput();
    // The 257th load must neither write past the table nor leave the earlier texture in the
    // caller's pointer.
    EXPECT_EQ(D3DFELoadTexture("dot.bmp", 0, &texture), 0);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(Log(), "Kalvex *WARNING* : Reached maximum number of textures.\n");
    EXPECT_EQ(TextureTable.textureCount, 256);
}

TEST_F(TextureLoadTest, NextSetUpEnumeratesTheNewDevicesFormats) {
    Bitmap("floor.bmp", Filled(2, 2, {1, 2, 3}));
    IDirectDrawSurface7 *texture = nullptr;
    ASSERT_EQ(D3DFELoadTexture("floor.bmp", 0, &texture), 1);

    // What the release of Direct3D does to the table, then a device that
    // offers only 15-bit colour.
    TextureTable.textures[0]->Release();
    D3DFEEmptyTextureTable();
    textrel_test::RecordingDevice other;
    other.textureFormats = {KnownFormat(PixelFormat::X1R5G5B5)};
    ShellState.device = &other;
    platform::test::ClearDebugOutput();

    ASSERT_EQ(D3DFELoadTexture("floor.bmp", 0, &texture), 1);
    // The enumeration's own warning shows that the formats were read again, and 5550 that the new
    // device's X1R5G5B5 replaced the earlier choice of R5G6B5.
    EXPECT_EQ(Log(), "Kalvex *WARNING* : No translucent texture format was found.\n"
                     "Kalvex : Loading texture from file : floor.bmp (2*2) 5550  -> 8 Bytes\n");
    EXPECT_EQ(TextureTable.textureCount, 1);
    EXPECT_EQ(TextureTable.textures[0], texture);
    EXPECT_EQ(other.loads, 1);
}

// The name does three jobs: Arrange() selects the failure by it, the test singles out "unlock" by
// it, and the suite builds the test's name from it.
struct FailureCase {
    const char *name;
    const char *log;
    // False where the caller's pointer must not become null: the load stops before touching it, as
    // without a device, or it succeeds in spite of the message, as with "unlock".
    bool textureNulled;
};

class TextureFailureTest : public TextureLoadTest,
                           public ::testing::WithParamInterface<FailureCase> {
protected:
    // Arranges the failure named by the case; returns the name to load and
    // whether the load is translucent.
    std::pair<std::string, int> Arrange(const std::string &failure) {
        // Both files are written for every case and single cases overwrite them, so each load has
        // just the one fault that its name describes. A name that matches no branch would arrange
        // no failure at all.
        Bitmap("floor.bmp", Filled(4, 4, {9, 9, 9}));
        Bitmap("tfloor.bmp", Filled(4, 4, {9, 9, 9}));
        if (failure == "not initialised")
            ShellState.device = nullptr;
        if (failure == "name too long")
            return {std::string(600, 'x'), 0};
        if (failure == "missing")
            return {"nothing.bmp", 0};
        if (failure == "alpha missing") {
            Bitmap("lonely.bmp", Filled(4, 4, {9, 9, 9}));
            return {"lonely.bmp", 1};
        }
        if (failure == "memory")
            directDraw.freeVideoMemory = 31; // 4 x 4 x 16 bits need 32 bytes
        if (failure == "sizes differ")
            Bitmap("tfloor.bmp", Filled(2, 4, {9, 9, 9}));
        // Creation 0 is the system-memory copy and creation 1 the texture, so this case and
        // "texture" below fail at different stages with different messages.
        if (failure == "copy")
            directDraw.failCreateAt = 0;
        if (failure == "lock")
            directDraw.lockFailsAt = 0;
        if (failure == "unlock")
            directDraw.unlockFailsAt = 0;
        if (failure == "texture")
            directDraw.failCreateAt = 1;
        if (failure == "load")
            device.failLoad = true;
        // The masks are those of R5G6B5, so the format is accepted when formats are chosen. The
        // pixel size of 24 bits is only found unsuitable when pixels are to be written.
        if (failure == "pixel size")
            device.textureFormats = {RgbFormat(24, 0xF800, 0x07E0, 0x001F)};
        if (failure == "8-bit bitmap")
            File("floor.bmp", BmpBytes(Filled(4, 4, {9, 9, 9}), 8));
        if (failure == "32-bit bitmap")
            File("floor.bmp", BmpBytes(Filled(4, 4, {9, 9, 9}), 32));
        if (failure == "32-bit alpha bitmap")
            File("tfloor.bmp", BmpBytes(Filled(4, 4, {9, 9, 9}), 32));
        if (failure == "truncated") {
            std::vector<uint8_t> bytes = BmpBytes(Filled(4, 4, {9, 9, 9}));
            // A row takes 4 * 3 = 12 bytes and the picture 48, so cutting 10 leaves the pixel data
            // incomplete while the header still describes all of it.
            bytes.resize(bytes.size() - 10);
            File("floor.bmp", bytes);
        }
        if (failure == "too tall") {
            std::vector<uint8_t> bytes = BmpBytes(Filled(4, 4, {9, 9, 9}));
            // Offset 22 is the low byte of the height: 14 bytes of file header plus 8 into the
            // info header. The header now promises 200 * 12 = 2400 bytes where only 48 exist.
            bytes[22] = 200; // the header claims 200 rows
            File("floor.bmp", bytes);
        }
        // These two cases can fail only when the alpha bitmap is read; "alpha missing" has already
        // returned its own translucent load.
        bool translucent = failure == "sizes differ" || failure == "32-bit alpha bitmap";
        return {"floor.bmp", translucent ? 1 : 0};
    }
};

TEST_P(TextureFailureTest, FailureIsLoggedAndLeavesTheTableAsItWas) {
    const FailureCase &c = GetParam();
    auto [name, translucent] = Arrange(c.name);
    // A recognisable non-null value, never used as a surface. It shows whether the load cleared
    // the pointer or left it alone.
    IDirectDrawSurface7 *sentinel = reinterpret_cast<IDirectDrawSurface7 *>(&device);
    IDirectDrawSurface7 *texture = sentinel;
    // A failed Unlock() is only logged and the load still returns 1, so "unlock" is the one case
    // that expects success.
    EXPECT_EQ(D3DFELoadTexture(name.c_str(), translucent, &texture),
              c.name == std::string("unlock"));
    EXPECT_TRUE(Logged(c.log)) << Log();
    EXPECT_EQ(texture == nullptr, c.textureNulled);
    // After "unlock" the texture stays in the table and is not released. In the other cases
    // neither an entry nor an unreleased surface may remain, whichever step failed.
    if (c.name != std::string("unlock")) {
        EXPECT_EQ(TextureTable.textureCount, 0);
        EXPECT_EQ(TextureTable.textures[0], nullptr);
        EXPECT_TRUE(directDraw.AllReleased());
    }
}

// Shared by the cases where the colour bitmap itself is at fault: wrong depth, cut short, or with
// a height its data cannot fill.
const char unreadable[] = "Kalvex *WARNING* : Bitmap floor.bmp is not a readable 24-bit bitmap.\n";

INSTANTIATE_TEST_SUITE_P(
    Textures, TextureFailureTest,
    ::testing::Values(
        FailureCase{"not initialised",
                    "Kalvex *ERROR* : DirectDraw/Direct3D are NOT initialised -> Can't load "
                    "texture.\n",
                    false},
        FailureCase{"name too long", "Kalvex *WARNING* : Texture name missing or too long.\n",
                    true},
        FailureCase{"missing", "Kalvex *WARNING* : File nothing.bmp not found\n", true},
        FailureCase{"alpha missing", "Kalvex *WARNING* : File tlonely.bmp not found.\n", true},
        FailureCase{"memory", "Kalvex *WARNING* : Not enough memory to allocate texture.\n", true},
        FailureCase{"sizes differ",
                    "Kalvex *WARNING* : Dimensions of texture and translucent texture do not "
                    "match.\n",
                    true},
        FailureCase{"copy", "Kalvex *WARNING* : Failed to create texture surface.\n", true},
        FailureCase{"lock", "Kalvex *WARNING* : Failed to lock texture surface.\n", true},
        FailureCase{"unlock", "Kalvex *WARNING* : Unlock() failed.\n", false},
        FailureCase{"texture",
                    "Kalvex *WARNING* : CreateSurface() (video memory texture surface)failed.\n",
                    true},
        FailureCase{"load", "Kalvex *WARNING* : Load() failed.\n", true},
        FailureCase{"pixel size", "Kalvex : Unknown pixel format\n", false},
        FailureCase{"8-bit bitmap", unreadable, true},
        FailureCase{"32-bit bitmap", unreadable, true},
        FailureCase{"32-bit alpha bitmap",
                    "Kalvex *WARNING* : Bitmap tfloor.bmp is not a readable 24-bit bitmap.\n",
                    true},
        FailureCase{"truncated", unreadable, true}, FailureCase{"too tall", unreadable, true}),
    [](const ::testing::TestParamInfo<FailureCase> &info) {
        // gtest accepts only letters, digits and underscores in these names, so "8-bit bitmap"
        // becomes "8_bit_bitmap". Names must still differ after the replacement.
        std::string name = info.param.name;
        for (char &c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// No floor.bmp is written here, and the log holds just the one warning, so the pointer is checked
// before the file is looked for.
TEST_F(TextureLoadTest, NullTexturePointerIsRefused) {
    EXPECT_EQ(D3DFELoadTexture("floor.bmp", 0, nullptr), 0);
    EXPECT_EQ(Log(), "Kalvex *WARNING* : Invalid texture surface pointer.\n");
}

} // namespace
} // namespace texture_test
