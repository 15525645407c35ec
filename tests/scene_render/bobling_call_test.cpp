// The bobling call as the frames make it: the program's own call sound,
// played by RenderScene as the clock runs.
#include "platform/dsound/testing.h"
#include "sound/sound.h"
#include "tests/scene_render/scene_device.h"

namespace scene_test {
namespace {

class BoblingCallFrames : public SceneDeviceTest {
protected:
    void SetUp() override {
        SceneDeviceTest::SetUp();
        // Nothing is mixed unless pulled, so every call stays playing on its own buffer.
        platform::dsound::test::UseManualOutput(8000, 1);
    }
    void TearDown() override {
        DSRelease();
        platform::dsound::test::UseAudioDevice();
        SceneDeviceTest::TearDown();
    }

    // Calls made so far: the call sound's buffers that are playing.
    static int CallsPlaying() {
        int playing = 0;
        for (SoundBufferNode *node = g_DS.buffers; node; node = node->next) {
            DWORD status = 0;
            if (node->id == g_scene.boblingCallSound && node->buffer->GetStatus(&status) == DS_OK &&
                (status & DSBSTATUS_PLAYING))
                ++playing;
        }
        return playing;
    }
};

// Five boblings and a whole second per frame: a call is due one frame in
// twenty, so 300 frames call about fifteen times.
TEST_F(BoblingCallFrames, FiveBoblingsCallAboutOnceInTwentyFrameSeconds) {
    ASSERT_EQ(DSInit(reinterpret_cast<HWND>(uintptr_t(0x5150))), 1);
    ASSERT_EQ(DSLoadSound("SND_BOBLING", &g_scene.boblingCallSound), 1);
    ASSERT_TRUE(StartView(64, 48));
    g_scene.boblingCount = 5;
    srand(1);
    // The first frame's elapsed time is the whole clock since the set-up.
    RenderScene(device);
    int before = CallsPlaying();

    const int frames = 300;
    for (int frame = 0; frame < frames; ++frame) {
        platform::test::AdvanceFakeClock(1000);
        ASSERT_TRUE(RenderScene(device));
    }
    int calls = CallsPlaying() - before;
    EXPECT_GE(calls, 5);
    EXPECT_LE(calls, 30);
}

} // namespace
} // namespace scene_test
