// The focus changes a message box causes while it is up are dropped when it
// closes, and nothing else is: the owner must not hear a loss that was never
// the program's, and other windows and other events keep their order.
#include "platform/host/events.h"
#include "platform/window_test_support.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using platform::host::EventKind;

class FocusEvents : public test_support::SmallWindowTest {
protected:
    // Every waiting event as (window, kind), in order.
    std::vector<std::pair<HWND, EventKind>> Waiting() {
        std::vector<std::pair<HWND, EventKind>> events;
        platform::host::Event event;
        while (platform::host::PollEvent(&event))
            events.emplace_back(event.window, event.kind);
        return events;
    }
};

TEST_F(FocusEvents, OnlyTheOwnersFocusChangesAreDropped) {
    HWND other = test_support::CreateRecordingWindow(&recorder, 0x80CE0000, 60, 40);
    ASSERT_NE(other, nullptr);
    platform::host::DiscardEvents();
    platform::host::PushWindowEvent(window, EventKind::FocusLost);
    platform::host::PushWindowEvent(window, EventKind::Moved, 7, 9);
    platform::host::PushWindowEvent(other, EventKind::FocusGained);
    platform::host::PushKeyEvent(window, EventKind::KeyDown, 'a', 0);
    platform::host::PushWindowEvent(window, EventKind::FocusGained);
    platform::host::PushWindowEvent(other, EventKind::FocusLost);

    platform::host::DiscardFocusEvents(window);
    std::vector<std::pair<HWND, EventKind>> expected = {
        {window, EventKind::Moved},
        {other, EventKind::FocusGained},
        {window, EventKind::KeyDown},
        {other, EventKind::FocusLost},
    };
    EXPECT_EQ(Waiting(), expected);
    DestroyWindow(other);
}

} // namespace
