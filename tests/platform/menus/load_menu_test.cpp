// LoadMenuA on the program's own menu resource.
#include "platform/win32/menus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The main test loads a menu by name, follows its single bar item to the popup and compares that
// popup entry by entry with a table. Items are read by position, so their order is checked along
// with id, text and state. It first destroys menus left by earlier tests, because its last check
// counts the menus still alive.
std::string ItemText(HMENU menu, UINT position) {
    char buffer[100];
    GetMenuStringA(menu, position, buffer, sizeof buffer, MF_BYPOSITION);
    return buffer;
}

TEST(LoadMenu, BuildsTheOptionsPopupOfTheProgramInOrder) {
    platform::menus::DestroyAllMenus();
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), "MENU_BOBLING");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    EXPECT_EQ(ItemText(menu, 0), "&Options");
    HMENU options = GetSubMenu(menu, 0);
    ASSERT_NE(options, nullptr);

    // A null text marks a separator row, and the loop then leaves the id unchecked.
    struct Expected {
        UINT id;
        const char *text;
    };
    const Expected expected[] = {
        {40008, "Toggle &Help Window\tF3"},
        {40010, "&Next Step\tF2"},
        {40011, "&Previous Step\tF1"},
        {0, nullptr},
        {40012, "Step &1 No Specular\tCtrl+1"},
        {40013, "Step &2 D3D Specular (SRCALPHA,INVSRCALPHA)\tCtrl+2"},
        {40017, "Step &3 D3D Specular (ONE,INVSRCALPHA)\tCtrl+3"},
        {40018, "Step &4 D3D Specular (ONE,INVSRCALPHA) corrected\tCtrl+4"},
        {40016, "Step &5 No Specular, Two-Pass Render\tCtrl+5"},
        {0, nullptr},
        {40001, "&Add a Bobling\tCtrl+A"},
        {40002, "&Remove a bobling\tCtrl+Z"},
        {0, nullptr},
        {40004, "Toggle &Transparency\tCtrl+T"},
    };
    // A wrong count stops the test here, before the loop looks up positions that one side lacks.
    ASSERT_EQ(GetMenuItemCount(options), static_cast<int>(std::size(expected)));
    for (UINT i = 0; i < std::size(expected); ++i) {
        if (!expected[i].text) {
            EXPECT_EQ(GetMenuState(options, i, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR))
                << i;
            continue;
        }
        EXPECT_EQ(GetMenuItemID(options, static_cast<int>(i)), expected[i].id) << i;
        EXPECT_EQ(ItemText(options, i), expected[i].text) << i;
        EXPECT_EQ(GetMenuState(options, i, MF_BYPOSITION), 0u) << i;
    }
    // Destroying the bar must take the attached popup with it, or the live count would not fall to
    // 0.
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_EQ(platform::menus::LiveMenuCount(), 0u);
}

TEST(LoadMenu, AMissingMenuGivesNoHandle) {
    EXPECT_EQ(LoadMenuA(GetModuleHandleA(nullptr), "MENU_NOT_THERE"), nullptr);
    EXPECT_EQ(LoadMenuA(GetModuleHandleA(nullptr), "ACCEL_BOBLING"), nullptr);
}

} // namespace
