// Scene tests change the shared scene state and bobling table; this fixture puts
// them back, and starts every test on a freshly built water grid.
#pragma once

#include "scene/boblings.h"
#include "scene/scene_state.h"
#include "scene/water.h"

#include "platform/testing/test_api.h"

#include <gtest/gtest.h>

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::test::Reset();
        savedScene_ = g_scene;
        std::copy(g_boblings, g_boblings + BOBLING_TABLE_SIZE, savedBoblings_);
        WaterInit();
    }
    void TearDown() override {
        g_scene = savedScene_;
        std::copy(savedBoblings_, savedBoblings_ + BOBLING_TABLE_SIZE, g_boblings);
    }

private:
    SceneState savedScene_;
    BoblingInstance savedBoblings_[BOBLING_TABLE_SIZE];
};
