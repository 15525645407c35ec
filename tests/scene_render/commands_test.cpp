// The Options commands as the window procedure receives them.
#include "framework/kalvex.h"
#include "resources/resource.h"
#include "scene/scene_state.h"

#include <gtest/gtest.h>

namespace {

// Sends menu commands straight to AppWindowProc, with a null window and no message queue, and
// checks what they leave in the global g_scene. A test sets the fields it needs, calls Command and
// reads them back at once, since the direct call has returned by then. The fixture copies g_scene
// before each test and restores it afterwards, so one test's changes don't reach the next.
class SceneCommands : public ::testing::Test {
protected:
    void SetUp() override { saved_ = g_scene; }
    void TearDown() override { g_scene = saved_; }

    static void Command(WORD id, WORD notification = 0) {
        AppWindowProc(nullptr, WM_COMMAND, MAKEWPARAM(id, notification), 0);
    }

private:
    SceneState saved_;
};

// Next and Previous wrap round the six steps 0 to 5, while the numbered commands land on their
// step from wherever they start.
TEST_F(SceneCommands, StepCommandsWalkTheCycleAndJump) {
    struct Case {
        int from;
        WORD command;
        int to;
    } cases[] = {
        {0, IDM_NEXT_STEP, 1},     {4, IDM_NEXT_STEP, 5},     {5, IDM_NEXT_STEP, 0},
        {0, IDM_PREVIOUS_STEP, 5}, {1, IDM_PREVIOUS_STEP, 0}, {3, IDM_PREVIOUS_STEP, 2},
        {0, IDM_STEP_1, 1},        {5, IDM_STEP_2, 2},        {0, IDM_STEP_3, 3},
        {1, IDM_STEP_4, 4},        {0, IDM_STEP_5, 5},
    };
    for (const Case &c : cases) {
        g_scene.step = c.from;
        Command(c.command);
        EXPECT_EQ(g_scene.step, c.to) << "command " << c.command << " from step " << c.from;
    }
}

TEST_F(SceneCommands, BoblingCountStaysWithinOneToFive) {
    struct Case {
        int from;
        WORD command;
        int to;
    } cases[] = {
        {2, IDM_ADD_BOBLING, 3},
        {4, IDM_ADD_BOBLING, 5},
        {5, IDM_ADD_BOBLING, 5},
        {2, IDM_REMOVE_BOBLING, 1},
        {1, IDM_REMOVE_BOBLING, 1},
        // A count of 0 comes only from the command line; Remove keeps it.
        {0, IDM_REMOVE_BOBLING, 0},
        {0, IDM_ADD_BOBLING, 1},
    };
    // Unlike the step, the count stops at its ends: adding to 5 leaves 5.
    for (const Case &c : cases) {
        g_scene.boblingCount = c.from;
        Command(c.command);
        EXPECT_EQ(g_scene.boblingCount, c.to) << "command " << c.command << " from " << c.from;
    }
}

TEST_F(SceneCommands, TogglesFlipAndReturnAfterTwo) {
    // The flags start at whatever g_scene holds, so the expected flip is 1 - start, which needs
    // both to be 0 or 1.
    const SceneState start = g_scene;
    Command(IDM_TOGGLE_TRANSPARENCY);
    Command(IDM_TOGGLE_HELP);
    EXPECT_EQ(g_scene.transparency, 1 - start.transparency);
    EXPECT_EQ(g_scene.helpShown, 1 - start.helpShown);
    Command(IDM_TOGGLE_TRANSPARENCY);
    Command(IDM_TOGGLE_HELP);
    EXPECT_EQ(g_scene.transparency, start.transparency);
    EXPECT_EQ(g_scene.helpShown, start.helpShown);
}

TEST_F(SceneCommands, OnlyTheLowWordOfAMenuCommandCounts) {
    g_scene.step = 2;
    // An accelerator's WM_COMMAND carries 1 in the high word.
    Command(IDM_NEXT_STEP, 1);
    // Matching the whole wParam, 0x10000 plus the id, would miss the command and leave 2.
    EXPECT_EQ(g_scene.step, 3);
}

TEST_F(SceneCommands, OtherMessagesAndCommandsChangeNothing) {
    g_scene.step = 3;
    g_scene.boblingCount = 2;
    const SceneState before = g_scene;
    // The ids are valid, so a handler ignoring the message type would move the step to 4 here and
    // the count to 3 below.
    AppWindowProc(nullptr, WM_KEYDOWN, IDM_NEXT_STEP, 0);
    AppWindowProc(nullptr, WM_SYSCOMMAND, IDM_ADD_BOBLING, 0);
    Command(40003);
    Command(40009);
    Command(40014); // framework and unused ids
    EXPECT_EQ(g_scene.step, before.step);
    EXPECT_EQ(g_scene.boblingCount, before.boblingCount);
    EXPECT_EQ(g_scene.transparency, before.transparency);
    EXPECT_EQ(g_scene.helpShown, before.helpShown);
}

} // namespace
