// Text tool tests start with an empty window table, a released tool and a
// fresh log.
#pragma once

#include "platform/testing/test_api.h"
#include "text/textrel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::test::Reset();
        TextrelRelease();
        TextrelDeleteAllWindows();
        nextWindow = 1;
    }
    void TearDown() override {
        TextrelRelease();
        TextrelDeleteAllWindows();
        nextWindow = 1;
        platform::test::Reset();
    }

    static std::string Log() { return platform::test::DebugOutput(); }

    // The window's text lines up to the last non-empty one.
    static std::vector<std::string> Lines(DWORD window) {
        const TextrelWindow &w = textrelWindows[window];
        std::vector<std::string> lines;
        for (DWORD i = 0; i < w.lines; ++i)
            lines.push_back(w.text + i * w.columns);
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        return lines;
    }
};
