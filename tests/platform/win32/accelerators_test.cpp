// Accelerator translation: keys pressed by the user, taken from the queue
// and matched against a table become WM_COMMAND with the entry's id.
#include "platform/window_test_support.h"

#include <gtest/gtest.h>

#include <cctype>

using platform::test::kAlt;
using platform::test::kControl;
using platform::test::kShift;
using test_support::CreateRecordingWindow;
using test_support::PumpMessages;
using test_support::RecordingWindow;

namespace {

// Simulates key presses, pumps the message queue and checks what reaches a recording window. With
// an accelerator table, a press whose modifiers match an entry exactly must turn into one
// WM_COMMAND, and any other press must stay a key message; each row of kCases is run as a test of
// its own. Without a table, the same pump shows which key and character messages a press makes.
// The recorder is a local of each test that uses one, so CurrentRecorder() is set back to null
// before the test ends.
ACCEL kTable[] = {
    {FVIRTKEY, VK_F2, 40010},
    {FVIRTKEY | FCONTROL, '1', 40011},
    {FVIRTKEY | FALT, VK_RETURN, 49809},
    {FVIRTKEY | FSHIFT, VK_F3, 40012},
    {FVIRTKEY | FNOINVERT, VK_ESCAPE, 19802},
    {FVIRTKEY | FCONTROL | FSHIFT, 'A', 40013},
};

// The name is used for the test's own name too, so names must stay different after punctuation and
// spaces become underscores.
struct KeyCase {
    const char *name;
    int virtualKey;
    unsigned modifiers;
    int command; // 0: no command
};

// Matching keys stand beside the same keys with a modifier missing or one too many, since either
// has to prevent the command.
const KeyCase kCases[] = {
    {"plain F2", VK_F2, 0, 40010},
    {"Ctrl+F2 is another key", VK_F2, kControl, 0},
    {"Ctrl+1", '1', kControl, 40011},
    {"1 without Ctrl", '1', 0, 0},
    {"Alt+Enter arrives as a system key", VK_RETURN, kAlt, 49809},
    {"Enter alone", VK_RETURN, 0, 0},
    {"Ctrl+Alt+Enter", VK_RETURN, kControl | kAlt, 0},
    {"Shift+F3", VK_F3, kShift, 40012},
    {"F3 without Shift", VK_F3, 0, 0},
    {"Escape with FNOINVERT", VK_ESCAPE, 0, 19802},
    {"Ctrl+Shift+A", 'A', kControl | kShift, 40013},
    {"Ctrl+A lacks Shift", 'A', kControl, 0},
    {"F7 is not in the table", VK_F7, 0, 0},
};

class AcceleratorTranslation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AcceleratorTranslation, MatchesKeyAndModifiersExactly) {
    const KeyCase &key = GetParam();
    platform::test::Reset();
    RecordingWindow recorder;
    HWND window = CreateRecordingWindow(&recorder);
    HACCEL table = CreateAcceleratorTableA(kTable, static_cast<int>(std::size(kTable)));
    ASSERT_NE(table, nullptr);
    // Drops what was recorded while the window was being created, so that only the key press
    // counts.
    recorder.received.clear();

    // The press only takes effect once the pump below takes it from the queue and offers it to the
    // table.
    platform::test::UserPressKey(window, key.virtualKey, key.modifiers);
    PumpMessages(table, window);

    auto commands = recorder.Only({WM_COMMAND});
    if (key.command == 0) {
        EXPECT_TRUE(commands.empty());
        // An untranslated key reaches the window as a key message.
        EXPECT_FALSE(recorder.Only({WM_KEYDOWN, WM_SYSKEYDOWN}).empty());
    } else {
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(LOWORD(commands[0].wParam), key.command);
        EXPECT_EQ(HIWORD(commands[0].wParam), 1); // from an accelerator
        // A key that became a command must not arrive as a key press as well.
        EXPECT_TRUE(recorder.Only({WM_KEYDOWN, WM_SYSKEYDOWN}).empty());
    }
    DestroyAcceleratorTable(table);
    test_support::CurrentRecorder() = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Keys, AcceleratorTranslation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase> &info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "Ctrl+F2 is another key" becomes "Ctrl_F2_is_another_key".
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(KeyMessages, AltMakesSystemKeysAndTranslateMessageMakesCharacters) {
    platform::test::Reset();
    RecordingWindow recorder;
    HWND window = CreateRecordingWindow(&recorder);
    recorder.received.clear();
    platform::test::UserPressKey(window, VK_RETURN, kAlt);
    platform::test::UserPressKey(window, 'Q', 0);
    platform::test::UserPressKey(window, 'Q', kShift);
    platform::test::UserPressKey(window, 'C', kControl);
    platform::test::UserPressKey(window, VK_F10, 0);
    // Pumped without a table, so Alt+Enter stays a system key here and no command is made.
    PumpMessages();
    auto keys =
        recorder.Only({WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_SYSCHAR, WM_KEYUP, WM_SYSKEYUP});
    std::vector<std::pair<UINT, WPARAM>> seen;
    for (const auto &entry : keys)
        seen.emplace_back(entry.message, entry.wParam);
    // Key messages carry the virtual key, 'Q' with or without Shift, while WM_CHAR carries the
    // character, 'q' or 'Q'. Ctrl+C gives character 3, the place of C in the alphabet. F10 is a
    // system key even without Alt, and it makes no character.
    std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_SYSKEYDOWN, VK_RETURN}, {WM_SYSCHAR, '\r'},    {WM_SYSKEYUP, VK_RETURN},
        {WM_KEYDOWN, 'Q'},          {WM_CHAR, 'q'},        {WM_KEYUP, 'Q'},
        {WM_KEYDOWN, 'Q'},          {WM_CHAR, 'Q'},        {WM_KEYUP, 'Q'},
        {WM_KEYDOWN, 'C'},          {WM_CHAR, 3},          {WM_KEYUP, 'C'},
        {WM_SYSKEYDOWN, VK_F10},    {WM_SYSKEYUP, VK_F10},
    };
    EXPECT_EQ(seen, expected);
    test_support::CurrentRecorder() = nullptr;
}

TEST(AcceleratorTables, CopyCountsAndCopiesEntries) {
    platform::test::Reset();
    HACCEL table = CreateAcceleratorTableA(kTable, static_cast<int>(std::size(kTable)));
    // With no destination the call returns the number of entries.
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), static_cast<int>(std::size(kTable)));
    // Room for two of the six entries, so copying has to stop there and return 2.
    ACCEL copied[2] = {};
    EXPECT_EQ(CopyAcceleratorTableA(table, copied, 2), 2);
    EXPECT_EQ(copied[1].cmd, 40011);
    EXPECT_EQ(copied[1].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    // Once destroyed, the handle has no entries to count.
    EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 0);
    // A table of no entries is not created.
    EXPECT_EQ(CreateAcceleratorTableA(kTable, 0), nullptr);
}

} // namespace
