// An idle program rests in PeekMessageA: it waits for the next event only
// when it found the queue empty twice without showing a picture in between,
// so a program that renders frames between its polls never waits.
#include "platform/host/host.h"
#include "platform/win32/message_queue.h"
#include "platform/window_test_support.h"

#include <gtest/gtest.h>

namespace {

bool PeekOnce() {
    MSG message;
    return PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != FALSE;
}

TEST(IdleWait, WaitsOnlyWhenNothingWasShownSinceTheLastEmptyPoll) {
    platform::test::Reset();
    test_support::RecordingWindow recorder;
    HWND window = test_support::CreateRecordingWindow(&recorder);
    ASSERT_NE(window, nullptr);
    test_support::PumpMessages(); // ends with an empty poll
    int waits = platform::win32::IdleWaitCount();

    EXPECT_FALSE(PeekOnce()); // empty again, nothing shown: rests
    EXPECT_EQ(platform::win32::IdleWaitCount(), waits + 1);

    // A frame between two polls: the program is busy.
    platform::host::PresentWindow(window);
    EXPECT_FALSE(PeekOnce());
    EXPECT_EQ(platform::win32::IdleWaitCount(), waits + 1);
    for (int frame = 0; frame < 3; ++frame) {
        platform::host::PresentWindow(window);
        EXPECT_FALSE(PeekOnce());
    }
    EXPECT_EQ(platform::win32::IdleWaitCount(), waits + 1);

    // A posted message is taken without waiting; the next empty poll rests.
    PostMessageA(window, WM_USER, 0, 0);
    EXPECT_TRUE(PeekOnce());
    EXPECT_EQ(platform::win32::IdleWaitCount(), waits + 1);
    EXPECT_FALSE(PeekOnce());
    EXPECT_EQ(platform::win32::IdleWaitCount(), waits + 2);

    test_support::CurrentRecorder() = nullptr;
    platform::test::Reset();
}

} // namespace
