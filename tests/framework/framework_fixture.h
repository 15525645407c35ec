// Every framework test starts on a fresh machine with a fresh ShellState and
// a fresh fake application, on the fake clock.
#pragma once

#include "framework/shell_state.h"
#include "framework/services.h"
#include "platform/testing/test_api.h"
#include "tests/framework/fake_application.h"

#include <gtest/gtest.h>

#include <string.h>

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::test::Reset();
        // The fake clock makes the program's closing pause instant.
        platform::test::SetFakeClock(0);
        memset(&ShellState, 0, sizeof(ShellState));
        D3DFESetDefaults();
        fake_app::Reset();
    }
    void TearDown() override {
        fake_app::Reset();
        platform::test::Reset();
    }

    // The log written since the last Reset.
    static std::string Log() { return platform::test::DebugOutput(); }
    static bool Logged(const std::string &line) { return Log().find(line) != std::string::npos; }
};
