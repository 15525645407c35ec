// The Win32 menu semantics the framework builds its menu bar on.
#include "platform/win32/menus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds small menu trees by hand and checks what the calls return and which handles survive.
// Menus live in a registry shared by the whole process, so the fixture empties it before and after
// each test; the live count and handle checks depend on that. Popups are built first and then
// appended to a bar, after which their lifetime follows the bar until they are removed.
class MenusTest : public ::testing::Test {
protected:
    void SetUp() override { platform::menus::DestroyAllMenus(); }
    void TearDown() override { platform::menus::DestroyAllMenus(); }

    static std::string text(HMENU menu, UINT position) {
        char buffer[64];
        GetMenuStringA(menu, position, buffer, sizeof buffer, MF_BYPOSITION);
        return buffer;
    }
};

TEST_F(MenusTest, PopupHandleIsItsItemIdentifierAndStateCarriesItsCount) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(file, MF_STRING, 19803, "&Screen capture\tF12"));
    ASSERT_TRUE(AppendMenuA(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(file, MF_STRING | MF_GRAYED, 19802, "&Exit\tAlt+F4"));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File"));

    EXPECT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));
    // A popup's state carries its item count in the second byte. The separator counts too, so 3
    // items give 0x300, and with MF_POPUP (0x10) the result is 0x310.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (3u << 8) | MF_POPUP);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(GetMenuState(file, 19802, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(text(bar, 0), "&File");
    EXPECT_EQ(text(file, 2), "&Exit\tAlt+F4");
    // The state flags read back are valid flags to append the item with again.
    HMENU copy = CreatePopupMenu();
    // Item 2 is a grayed string. MF_STRING is 0 and adds no bit, so the state passed on here is
    // MF_GRAYED alone.
    EXPECT_TRUE(AppendMenuA(copy, GetMenuState(file, 2, MF_BYPOSITION), 19802, "&Exit"));
    EXPECT_EQ(GetMenuState(copy, 0, MF_BYPOSITION), static_cast<UINT>(MF_GRAYED));
}

TEST_F(MenusTest, RemoveDetachesWhileDeleteAndDestroyDestroyPopups) {
    HMENU bar = CreateMenu();
    HMENU application = CreatePopupMenu();
    HMENU framework = CreatePopupMenu();
    AppendMenuA(application, MF_STRING, 40010, "&Next Step\tF2");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(framework), "&Modes");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(application), "&Options");

    // Detached by command, the popup's handle being its identifier.
    UINT applicationId = static_cast<UINT>(reinterpret_cast<UINT_PTR>(application));
    // The lookup must match the identifier and not a position: this popup sits at position 1,
    // behind "&Modes".
    EXPECT_TRUE(RemoveMenu(bar, applicationId, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(bar), 1);
    // The bar now owns only the popup still attached to it. That one dies with the bar, while the
    // detached one keeps its handle and its item.
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(platform::menus::IsMenu(framework));
    ASSERT_TRUE(platform::menus::IsMenu(application));
    EXPECT_EQ(GetMenuItemCount(application), 1);

    HMENU again = CreateMenu();
    AppendMenuA(again, MF_POPUP, reinterpret_cast<UINT_PTR>(application), "&Options");
    // Deleting the item destroys its popup as well, the opposite of RemoveMenu above.
    EXPECT_TRUE(DeleteMenu(again, 0, MF_BYPOSITION));
    EXPECT_FALSE(platform::menus::IsMenu(application));
    DestroyMenu(again);
    EXPECT_EQ(platform::menus::LiveMenuCount(), 0u);
}

TEST_F(MenusTest, CheckAndEnableByCommandReachNestedItemsAndReturnThePreviousState) {
    HMENU bar = CreateMenu();
    HMENU buffering = CreatePopupMenu();
    AppendMenuA(buffering, MF_STRING, 39820, "&Single Buffer");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(buffering), "&Buffering");

    // The item sits in the popup, not in the bar, so the search by command has to descend. Each
    // call returns the state before its own change, which is why the second one answers
    // MF_CHECKED.
    EXPECT_EQ(CheckMenuItem(bar, 39820, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(bar, 39820, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(bar, 39820, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(bar, 39820, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(buffering, 0, MF_BYPOSITION), static_cast<UINT>(MF_STRING));

    // Unknown commands and handles answer the Win32 failure values.
    EXPECT_EQ(CheckMenuItem(bar, 12345, MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(bar, 12345, MF_GRAYED), -1);
    EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(0x1234)), -1);
    EXPECT_FALSE(DestroyMenu(reinterpret_cast<HMENU>(0x1234)));
    // With MF_POPUP the third argument must be the handle of a live menu; any other value makes
    // the append fail.
    EXPECT_FALSE(AppendMenuA(bar, MF_POPUP, 0x1234, "&Bad"));
}

TEST_F(MenusTest, MenuStringIsCutToTheBufferAndAlwaysTerminated) {
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1, "Primary Display Driver");
    char small[8];
    // Filling the buffer with a non-zero byte means the terminator found below must have been
    // written by the call.
    memset(small, 'x', sizeof small);
    // Eight bytes hold 7 characters and the terminator, and the result counts characters without
    // the terminator.
    EXPECT_EQ(GetMenuStringA(menu, 0, small, sizeof small, MF_BYPOSITION), 7);
    EXPECT_STREQ(small, "Primary");
    // Without a buffer the call returns the full text length, 22 here, so a caller can size one.
    EXPECT_EQ(GetMenuStringA(menu, 0, nullptr, 0, MF_BYPOSITION), 22);
    EXPECT_EQ(GetMenuStringA(menu, 5, small, sizeof small, MF_BYPOSITION), 0);
}

} // namespace
