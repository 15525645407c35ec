// Set-up and release of the scene's per-device resources, and the colours
// each step prepares in the water's vertex buffers.
#include "scene/bobling_model.h"
#include "scene/render.h"
#include "tests/scene_render/scene_device.h"

#include <cstring>

namespace scene_test {
namespace {

using SceneView = SceneDeviceTest;

// InitView and FreeView are checked as a pair: whatever the first creates, the second must null or
// clear. The test calls FreeView itself instead of leaving it to TearDown, because the state after
// the release is what it needs to see.
TEST_F(SceneView, InitViewCreatesBuffersAndHelpWindowsAndFreeViewReleasesThem) {
    ASSERT_TRUE(StartView(320, 240));
    for (int i = 0; i < BOBLING_TABLE_SIZE; ++i) {
        ASSERT_NE(g_boblings[i].vertexBuffer, nullptr) << "bobling " << i;
        D3DVERTEXBUFFERDESC desc{};
        desc.dwSize = sizeof(desc);
        g_boblings[i].vertexBuffer->GetVertexBufferDesc(&desc);
        EXPECT_EQ(desc.dwNumVertices, g_boblingModel.vertexCount);
        EXPECT_EQ(desc.dwFVF, DWORD(D3DFVF_TLVERTEX));
    }
    ASSERT_NE(g_scene.waterBuffer1, nullptr);
    ASSERT_NE(g_scene.waterBuffer2, nullptr);
    EXPECT_NE(g_scene.rockTexture, nullptr);
    EXPECT_NE(g_scene.wallTexture, nullptr);
    EXPECT_EQ(g_scene.screenWidth, 320);
    EXPECT_EQ(g_scene.screenHeight, 240);
    // InitView sets the scene time one unit behind the clock. The comparison can be exact because
    // 4999999 is below 2^24, so a float holds it without rounding.
    EXPECT_EQ(g_scene.sceneTime, float(kFrameClock - 1));

    // One window per step, the title state's without a text.
    EXPECT_STREQ(textrelWindows[g_scene.helpWindows[0]].leftTitle, "BOBLING Specular Highlights");
    EXPECT_STREQ(textrelWindows[g_scene.helpWindows[0]].text, "");
    EXPECT_STREQ(textrelWindows[g_scene.helpWindows[4]].leftTitle,
                 "BOBLING Specular Highlights (4 of 5)");
    EXPECT_STRNE(textrelWindows[g_scene.helpWindows[4]].text, "");
    for (int step = 1; step < SCENE_STEP_COUNT; ++step)
        EXPECT_NE(g_scene.helpWindows[step], g_scene.helpWindows[step - 1]);

    FreeView();
    // TearDown calls FreeView whenever viewReady is set, so clearing it here prevents a second
    // release.
    viewReady = false;
    for (int i = 0; i < BOBLING_TABLE_SIZE; ++i)
        EXPECT_EQ(g_boblings[i].vertexBuffer, nullptr);
    EXPECT_EQ(g_scene.waterBuffer1, nullptr);
    EXPECT_EQ(g_scene.waterBuffer2, nullptr);
    // The window indices in g_scene are still used after FreeView; a released window is recognised
    // by its zero flags.
    for (int step = 0; step < SCENE_STEP_COUNT; ++step)
        EXPECT_EQ(textrelWindows[g_scene.helpWindows[step]].flags, 0u);
    EXPECT_EQ(TextrelState.released, 1);
}

TEST_F(SceneView, SettingBecomesTheBoblingCountWithinZeroToFive) {
    struct Case {
        int setting, countBefore, countAfter;
    } cases[] = {
        {-1, 3, 3}, // no SETTING= on the command line: the count is kept
        {4, 2, 4},   {0, 2, 0}, {5, 1, 5}, {9, 2, 5}, // above the table: the whole table
        {-20, 2, 0},                                  // below zero: none
    };
    // One device serves all the cases. InitView is called directly and viewReady stays false, so
    // each round has to release its own view and textures before the next.
    ASSERT_TRUE(CreateDevice(64, 64));
    for (const Case &c : cases) {
        ShellState.setting = c.setting;
        // Except in the -1 case, the starting count differs from the expected one, so a setting
        // that was ignored would show.
        g_scene.boblingCount = c.countBefore;
        ASSERT_TRUE(InitView(directDraw, direct3D, device, 64, 64));
        EXPECT_EQ(g_scene.boblingCount, c.countAfter) << "setting " << c.setting;
        FreeView();
        ReleaseTextures();
    }
}

TEST_F(SceneView, SettingCountComesBackAfterEveryRebuild) {
    ShellState.setting = 4;
    ASSERT_TRUE(StartView(64, 64));
    ASSERT_EQ(g_scene.boblingCount, 4);
    // The menu commands change only the live count, and InitView applies the setting over it: 4
    // goes to 5 and returns to 4, then two removals reach 2 and the next rebuild gives 4 again.
    AppWindowProc(nullptr, WM_COMMAND, 40001, 0); // add
    ASSERT_EQ(g_scene.boblingCount, 5);
    RebuildView(64, 64);
    EXPECT_EQ(g_scene.boblingCount, 4);
    AppWindowProc(nullptr, WM_COMMAND, 40002, 0); // remove, twice
    AppWindowProc(nullptr, WM_COMMAND, 40002, 0);
    RebuildView(64, 64);
    EXPECT_EQ(g_scene.boblingCount, 4);

    // Without a setting the count the user chose survives, as do the flags.
    ShellState.setting = -1;
    AppWindowProc(nullptr, WM_COMMAND, 40002, 0);
    g_scene.step = 3;
    g_scene.transparency = 0;
    RebuildView(64, 64);
    EXPECT_EQ(g_scene.boblingCount, 3);
    EXPECT_EQ(g_scene.step, 3);
    EXPECT_EQ(g_scene.transparency, 0);
}

// Compares bit patterns, not float values. D3DTLVERTEX is made up of 4-byte fields without
// padding, so no stray bytes can cause a mismatch.
bool SameVertex(const D3DTLVERTEX &a, const D3DTLVERTEX &b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

TEST_F(SceneView, TwoPassStepsCopySpecularIntoTheSecondBuffersDiffuse) {
    ASSERT_TRUE(StartView(160, 120));
    // Step 3 supplies the reference. Render resets the clock and the random seed each time, so
    // later frames light the water identically and can be compared bit for bit.
    const std::vector<D3DTLVERTEX> lit = LitWater();
    ASSERT_EQ(lit.size(), size_t(WATER_VERTEX_COUNT));
    for (int step : {0, 5}) {
        g_scene.step = step;
        Render();
        std::vector<D3DTLVERTEX> first = Vertices(g_scene.waterBuffer1, WATER_VERTEX_COUNT);
        std::vector<D3DTLVERTEX> second = Vertices(g_scene.waterBuffer2, WATER_VERTEX_COUNT);
        ASSERT_EQ(second.size(), size_t(WATER_VERTEX_COUNT));
        int wrong = 0;
        for (int i = 0; i < WATER_VERTEX_COUNT; ++i) {
            D3DTLVERTEX expected = lit[i];
            expected.color = lit[i].specular;
            wrong += !SameVertex(first[i], lit[i]) + !SameVertex(second[i], expected);
        }
        EXPECT_EQ(wrong, 0) << "step " << step;
    }
}

TEST_F(SceneView, StepFourPremultipliesTheFirstBuffersDiffuse) {
    ASSERT_TRUE(StartView(160, 120));
    std::vector<D3DTLVERTEX> expected = LitWater();
    // The expectation uses the scene's own PremultiplyDiffuse, so the loop below proves that step
    // 4 applies it exactly once to the lit water, not that its arithmetic is right.
    PremultiplyDiffuse(expected.data(), WATER_VERTEX_COUNT);
    g_scene.step = 4;
    Render();
    std::vector<D3DTLVERTEX> first = Vertices(g_scene.waterBuffer1, WATER_VERTEX_COUNT);
    // Vertices returns an empty vector for a buffer that is missing or will not lock, which the
    // indexing below could not survive.
    ASSERT_EQ(first.size(), size_t(WATER_VERTEX_COUNT));
    int wrong = 0;
    for (int i = 0; i < WATER_VERTEX_COUNT; ++i)
        wrong += !SameVertex(first[i], expected[i]);
    EXPECT_EQ(wrong, 0);
    // The water's alpha 102 and blue 240 give blue 96.
    EXPECT_EQ(first[0].color >> 24, 0x66u);
}

TEST_F(SceneView, MissingOrUnlockableBuffersAreNeitherLockedNorDrawn) {
    struct Case {
        const char *operation;
        int skip;
    } cases[] = {
        {"IDirect3D7::CreateVertexBuffer", 0}, // no buffer at all
        {"IDirect3D7::CreateVertexBuffer", 5}, // the boblings' buffers but no water's
        {"IDirect3DVertexBuffer7::Lock", 0},   // buffers that never lock
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation + std::string(" after ") + std::to_string(c.skip));
        platform::MachineProfile profile;
        profile.desktopWidth = 1600;
        profile.desktopHeight = 1200;
        profile.desktopBpp = 32;
        profile.drivers = {platform::DriverProfile{}};
        // The skip count lets that many calls succeed first. With 5, each bobling gets its buffer
        // and the next creation, the water's, fails; -1 keeps the failure going from then on.
        profile.failures.push_back({c.operation, "", E_FAIL, c.skip, -1});
        platform::test::UseProfile(profile);
        // Set-up must still succeed, since InitView treats these buffer failures as survivable.
        ASSERT_TRUE(StartView(64, 64));
        for (int step = 0; step < SCENE_STEP_COUNT; ++step) {
            g_scene.step = step;
            BOOL drawn = FALSE;
            Render(&drawn);
            EXPECT_TRUE(drawn) << "step " << step;
        }
        EXPECT_EQ(platform::test::DebugOutput().find("DrawIndexedPrimitiveVB"), std::string::npos);
        // The fixture is cycled by hand so that the next case gets a fresh device and the normal
        // profile. Ending on SetUp leaves a matching state for the TearDown that the test
        // framework runs itself.
        TearDown();
        SetUp();
    }
}

} // namespace
} // namespace scene_test
