/*
 * Checks how the text tool builds and frees its textures and tables, using a recording device and
 * DirectDraw that note the calls made to them. A test sets the capabilities or the fault it wants,
 * calls TextrelInit, and then compares TextrelState, the recorded surfaces and the log. Settings
 * must be in place before TextrelInit, which reads them as it runs. TextrelState is global, so the
 * fixture's release before and after each test keeps one test's surfaces from reaching the next.
 */
#include "tests/text/recording_device.h"
#include "tests/text/text_fixture.h"
#include "text/textrel_images.h"

namespace {

using textrel_test::RecordingDevice;
using textrel_test::RecordingDirectDraw;
using textrel_test::RecordingSurface;

// The tool keeps pointers to surfaces owned by directDraw. TearDown releases them before these
// members are destroyed, so the recorders must stay members and not become locals of a test.
class TextSetupTest : public TextTest {
protected:
    RecordingDevice device;
    RecordingDirectDraw directDraw;

    // The cast holds because the surfaces come from the recording DirectDraw. Call this only after
    // a successful TextrelInit, when the slots are filled.
    RecordingSurface *Texture(int slot) {
        return static_cast<RecordingSurface *>(TextrelState.textures[slot]);
    }
};

// The scale is the render size over 640 x 480, so 800 x 600 gives 800 / 640 = 1.25 and 600 / 480 =
// 1.25.
TEST_F(TextSetupTest, InitScalesTheVirtualScreenToTheRenderSize) {
    struct Case {
        DWORD width, height;
        float scaleX, scaleY;
    } cases[] = {{640, 480, 1.0f, 1.0f}, {800, 600, 1.25f, 1.25f}, {1280, 960, 2.0f, 2.0f}};
    for (const Case &c : cases) {
        ASSERT_EQ(TextrelInit(&device, &directDraw, c.width, c.height), 1);
        EXPECT_FLOAT_EQ(TextrelState.scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(TextrelState.scaleY, c.scaleY);
    }
    EXPECT_EQ(TextrelState.initialised, 1);
    EXPECT_EQ(TextrelState.released, 0);
    EXPECT_EQ(Log(), "");
}

// The RGB software device needs its textures in system memory. The two hardware devices get
// managed textures instead, through the second caps word.
TEST_F(TextSetupTest, TexturesAreA4R4G4B4AndManagedOnlyOnHardware) {
    struct Case {
        GUID guid;
        DWORD caps;
        DWORD caps2;
    } cases[] = {
        {IID_IDirect3DRGBDevice, DDSCAPS_TEXTURE | DDSCAPS_ALLOCONLOAD | DDSCAPS_SYSTEMMEMORY, 0},
        {IID_IDirect3DHALDevice, DDSCAPS_TEXTURE | DDSCAPS_ALLOCONLOAD, DDSCAPS2_TEXTUREMANAGE},
        {IID_IDirect3DTnLHalDevice, DDSCAPS_TEXTURE | DDSCAPS_ALLOCONLOAD, DDSCAPS2_TEXTUREMANAGE},
    };
    for (const Case &c : cases) {
        device.caps.deviceGUID = c.guid;
        ASSERT_EQ(TextrelInit(&device, &directDraw, 640, 480), 1);
        for (int slot = 0; slot < TEXTREL_TEXTURE_SLOTS; ++slot) {
            const DDSURFACEDESC2 &desc = Texture(slot)->Desc();
            // Slot 0 is the 256-texel font, the others are 16-texel frame images.
            EXPECT_EQ(desc.dwWidth, slot == 0 ? 256u : 16u);
            // 0x1007 says that caps, height, width and pixel format are the valid fields.
            EXPECT_EQ(desc.dwFlags, 0x1007u);
            EXPECT_EQ(desc.ddsCaps.dwCaps, c.caps);
            EXPECT_EQ(desc.ddsCaps.dwCaps2, c.caps2);
            const DDPIXELFORMAT &pf = desc.ddpfPixelFormat;
            // 0x41 stands for RGB with alpha bits in each pixel. The alpha mask below it is the
            // top four of the 16 bits.
            EXPECT_EQ(pf.dwFlags, 0x41u);
            EXPECT_EQ(pf.dwRGBBitCount, 16u);
            EXPECT_EQ(pf.dwRGBAlphaBitMask, 0xF000u);
            EXPECT_EQ(pf.dwRBitMask, 0x0F00u);
        }
    }
}

TEST_F(TextSetupTest, ImagesBecomeTexelsWithAlphaAndUnflippedRows) {
    ASSERT_EQ(TextrelInit(&device, &directDraw, 640, 480), 1);
    // Bevel (slot 3, opaque): stored word 0x0111 (grey 1, transparency 0) at the bottom row.
    EXPECT_EQ(Texture(TEXTREL_SLOT_BEVEL_OPAQUE)->Word(0, 0), 0xF111);
    // Row 15 of the texture comes from the first stored row, since the image is stored bottom row
    // first.
    EXPECT_EQ(Texture(TEXTREL_SLOT_BEVEL_OPAQUE)->Word(0, 15), 0xF888);
    // Translucent bevel: the pane in its middle lets the scene through a little.
    EXPECT_EQ(Texture(TEXTREL_SLOT_BEVEL)->Word(6, 7), 0xDFFF);
    EXPECT_EQ(Texture(TEXTREL_SLOT_BEVEL)->Word(5, 7), 0xECCC);
    EXPECT_EQ(Texture(TEXTREL_SLOT_BEVEL)->Word(5, 10), 0xE999);
    // The two plain images differ here in alpha alone: D lets a little of the scene through, F
    // none.
    EXPECT_EQ(Texture(TEXTREL_SLOT_PLAIN)->Word(3, 3), 0xDFFF);
    EXPECT_EQ(Texture(TEXTREL_SLOT_PLAIN_OPAQUE)->Word(3, 3), 0xFFFF);

    // Font bytes: white, with the coverage's top four bits as alpha.
    RecordingSurface *font = Texture(TEXTREL_SLOT_FONT);
    // A coverage byte of 0xAB becomes 0xAB00 | 0x0FFF = 0xAFFF: alpha A, with full red, green and
    // blue. The font's rows keep their order, unlike the frame images.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(font->Word(x, y), (textrelFontImage[y * 256 + x] << 8 | 0x0FFF) & 0xFFFF)
                << x << "," << y;
}

TEST_F(TextSetupTest, FramesBlendOnlyWhenTheDeviceComparesWithAlways) {
    device.caps.dpcTriCaps.dwZCmpCaps = D3DPCMPCAPS_ALWAYS;
    TextrelInit(&device, &directDraw, 640, 480);
    EXPECT_EQ(TextrelState.blendFrames, 1);
    // 0x7F holds every depth comparison bit except the one for ALWAYS, so a device that offers all
    // the others still gets no blending.
    device.caps.dpcTriCaps.dwZCmpCaps = 0x7F;
    TextrelInit(&device, &directDraw, 640, 480);
    EXPECT_EQ(TextrelState.blendFrames, 0);
}

// Each quad uses four vertices and six indices, and its triangles share the edge from corner 0 to
// corner 3. The last quad is number 4999, whose first vertex is 4 x 4999 = 19996, which still fits
// a WORD.
TEST_F(TextSetupTest, QuadIndicesMakeTwoTrianglesPerQuad) {
    TextrelInit(&device, &directDraw, 640, 480);
    const WORD first[6] = {0, 1, 3, 3, 2, 0};
    const WORD last[6] = {19996, 19997, 19999, 19999, 19998, 19996};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(TextrelState.quadIndices[i], first[i]);
        EXPECT_EQ(TextrelState.quadIndices[TEXTREL_MAX_INDICES - 6 + i], last[i]);
    }
}

TEST_F(TextSetupTest, SecondInitReleasesTheFirstAndReleaseIsIdempotent) {
    TextrelInit(&device, &directDraw, 640, 480);
    // The pointers are noted before the second TextrelInit, so that the first set can be told from
    // the new one.
    std::vector<RecordingSurface *> first;
    for (auto &surface : directDraw.surfaces)
        first.push_back(surface.get());
    TextrelInit(&device, &directDraw, 640, 480);
    for (RecordingSurface *surface : first)
        EXPECT_TRUE(surface->released());
    // Each init makes a copy and a texture for five slots, 10 surfaces, and the recorder keeps the
    // released ones in its list.
    EXPECT_EQ(directDraw.surfaces.size(), 20u);

    // The second call finds the tool already released and must not release a surface twice.
    TextrelRelease();
    TextrelRelease();
    EXPECT_TRUE(directDraw.AllReleased());
    EXPECT_EQ(TextrelState.released, 1);
    EXPECT_EQ(TextrelState.vertices, nullptr);
}

// A value of -1 means that step does not fail. failCreateAt counts surfaces from 0, so 2 is the
// copy of the second image and 3 is its texture.
struct FailureCase {
    const char *name;
    int failCreateAt;
    int lockFailsAt;
    int unlockFailsAt;
    bool failLoad;
    const char *log;
};

class TextSetupFailureTest : public TextSetupTest,
                             public ::testing::WithParamInterface<FailureCase> {};

// Surfaces are created in pairs, copy then texture, starting with frame image 1.
TEST_P(TextSetupFailureTest, AFailingStepIsReportedAndLeavesNothingHeldAfterRelease) {
    const FailureCase &c = GetParam();
    directDraw.failCreateAt = c.failCreateAt;
    directDraw.lockFailsAt = c.lockFailsAt;
    directDraw.unlockFailsAt = c.unlockFailsAt;
    device.failLoad = c.failLoad;
    // A failed unlock gives no message, so for that case the return value is the only sign of
    // trouble.
    EXPECT_EQ(TextrelInit(&device, &directDraw, 640, 480), 0);
    EXPECT_EQ(Log(), c.log);
    EXPECT_EQ(TextrelState.initialised, 0);
    // The released mark stays 0 after a failed init. The tool still holds the surfaces made before
    // the fault, and the later release has to free them.
    EXPECT_EQ(TextrelState.released, 0);

    // Nothing draws, and the release frees what was built.
    TextrelDisplayWindow(TextrelCreateWindow(10, 1));
    EXPECT_TRUE(device.draws.empty());
    TextrelRelease();
    EXPECT_TRUE(directDraw.AllReleased());
}

INSTANTIATE_TEST_SUITE_P(
    Text, TextSetupFailureTest,
    ::testing::Values(
        FailureCase{"CopyNotCreated", 2, -1, -1, false, "UpLoad4444 : Unable to create surface\n"},
        FailureCase{"LockFails", -1, 4, -1, false, "UpLoad4444 : Lock failed\n"},
        FailureCase{"UnlockFailsSilently", -1, -1, 6, false, ""},
        FailureCase{"TextureNotCreated", 3, -1, -1, false, "UpLoad4444 : CreateSurface failed\n"},
        FailureCase{"LoadFails", -1, -1, -1, true, "UpLoad4444 : Load failed\n"}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return info.param.name; });

TEST_F(TextSetupTest, DrawingAfterReleaseTouchesNothing) {
    TextrelInit(&device, &directDraw, 640, 480);
    DWORD window = TextrelCreateDefaultWindow(1, 1, 40, "Title", "Body");
    TextrelRelease();
    // Clears what was recorded so far, so that the checks below see only calls made after the
    // release.
    device.renderStates.clear();
    device.stageStates.clear();

    // The window outlives the release, because the window table is separate from the textures.
    // Displaying it must stop at the missing textures.
    TextrelDisplayWindow(window);
    TextrelDrawText(0, 0, 10, 10, 1.0f, 0xFFFFFFFF, "text");
    EXPECT_EQ(TextrelDrawWindowFrame(window, 0xFFFFFFFF, 0, 0, 0, 50, 50), 0);
    TextrelSetRenderStates(0);
    TextrelSetRenderStates(1);

    EXPECT_TRUE(device.draws.empty());
    EXPECT_TRUE(device.renderStates.empty());
    EXPECT_TRUE(device.stageStates.empty());
    // Exact equality also shows that the other calls stay silent and that the message comes once.
    EXPECT_EQ(Log(), "TextrelDisplayWindow : You must call TextrelSetTextures() at least ONCE\n"
                     "before using this function!!!\n");
}

} // namespace
