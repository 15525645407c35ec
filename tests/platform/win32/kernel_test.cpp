// System version, registry, debug output, modules and string helpers as a
// machine profile describes them.
#include "platform/testing/test_api.h"
#include "platform/win32/test_hooks.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

platform::MachineProfile Windows98WithRegistry() {
    platform::MachineProfile profile;
    profile.windowsMajor = 4;
    profile.windowsMinor = 10;
    profile.windowsBuild = 2222;
    profile.windowsPlatform = VER_PLATFORM_WIN32_WINDOWS;
    profile.servicePackText = std::string(200, 'A'); // longer than the field
    platform::RegistryValue csd;
    csd.type = REG_DWORD;
    // The bytes are in little-endian order, so 00 03 00 00 reads back as 0x300.
    csd.data = {0x00, 0x03, 0x00, 0x00};
    profile.registry["System\\CurrentControlSet\\Control\\Windows"]["CSDVersion"] = csd;
    return profile;
}

TEST(Version, ComesFromTheProfileAndNeedsTheRightSize) {
    platform::test::Reset();
    OSVERSIONINFOA info{};
    // The caller states the structure's size before the call, and the call is refused when the
    // size does not fit, as the end of this test shows.
    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 10u); // a current NT by default
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));

    platform::test::UseProfile(Windows98WithRegistry());
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 10u);
    EXPECT_EQ(info.dwBuildNumber, 2222u);
    // The field has 128 bytes, so the 200 letters are cut to 127 and the terminating zero still
    // fits.
    EXPECT_EQ(std::string(info.szCSDVersion), std::string(127, 'A'));

    // The structure takes 148 bytes: five DWORDs and 128 characters. Four bytes more must make the
    // call fail.
    info.dwOSVersionInfoSize = 148 + 4;
    EXPECT_FALSE(GetVersionExA(&info));
}

TEST(Registry, ReadsOnlyWhatTheProfileHolds) {
    platform::test::Reset();
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Windows", 0,
                            KEY_QUERY_VALUE, &key),
              ERROR_FILE_NOT_FOUND);

    platform::test::UseProfile(Windows98WithRegistry());
    // The path differs from the profile's only in case, so this also checks that key names are
    // compared without regard to it.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\currentcontrolset\\Control\\Windows", 0,
                            KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    // The size is read and written: it goes in as the room in the buffer and comes back as the
    // length of the data.
    DWORD type = 0, value = 0, size = sizeof(value);
    EXPECT_EQ(RegQueryValueExA(key, "CSDVersion", nullptr, &type, reinterpret_cast<BYTE *>(&value),
                               &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 0x300u);

    // The value needs 4 bytes and the buffer has 2. The call must report the 4 without writing a
    // part of the value, which the 0xEE filler would reveal.
    BYTE small[2] = {0xEE, 0xEE};
    size = sizeof(small);
    EXPECT_EQ(RegQueryValueExA(key, "CSDVersion", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(small[0], 0xEE); // untouched

    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, nullptr, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed key is refused as a handle, even though the profile still holds the value.
    EXPECT_EQ(RegQueryValueExA(key, "CSDVersion", nullptr, nullptr, nullptr, &size),
              ERROR_INVALID_HANDLE);
}

TEST(DebugOutput, IsCapturedVerbatim) {
    platform::test::Reset();
    OutputDebugStringA("Kalvex : one\n");
    OutputDebugStringA("two, no line feed");
    // A null string adds nothing: in the expected text the two line feeds follow "two, no line
    // feed" directly.
    OutputDebugStringA(nullptr);
    OutputDebugStringA("\n\n");
    EXPECT_EQ(platform::test::DebugOutput(), "Kalvex : one\ntwo, no line feed\n\n");
    platform::test::ClearDebugOutput();
    EXPECT_EQ(platform::test::DebugOutput(), "");
}

TEST(Strings, CompareIgnoringCase) {
    struct Case {
        const char *a;
        const char *b;
        int sign;
    } cases[] = {
        {"KalvexClass", "kalvexclass", 0},
        {"-AUTOKILL", "-autokill", 0},
        {"abc", "abd", -1},
        {"abd", "ABC", 1},
        {"ab", "abc", -1},
        {"", "", 0},
    };
    for (const Case &c : cases) {
        int result = lstrcmpiA(c.a, c.b);
        // Only the sign of the result has a meaning, so it is reduced to -1, 0 or 1 before
        // comparing; a result of 5 gives 1 - 0 = 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(Modules, LibrariesAndFunctionsCanBeMissingOnAProfile) {
    platform::test::Reset();
    EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);

    HMODULE winmm = LoadLibraryA("WINMM.DLL");
    ASSERT_NE(winmm, nullptr);
    // Neither case nor a missing ".dll" makes it another library. This second load returns the
    // same handle and adds a reference, which is why two FreeLibrary calls succeed below and the
    // third fails.
    EXPECT_EQ(LoadLibraryA("winmm"), winmm);
    EXPECT_NE(GetProcAddress(winmm, "mmioOpenA"), nullptr);
    EXPECT_EQ(GetProcAddress(winmm, "NoSuchFunction"), nullptr);
    EXPECT_EQ(LoadLibraryA("d3dx.dll"), nullptr);
    EXPECT_TRUE(FreeLibrary(winmm));
    EXPECT_TRUE(FreeLibrary(winmm));
    EXPECT_FALSE(FreeLibrary(winmm));
    EXPECT_EQ(GetProcAddress(winmm, "mmioOpenA"), nullptr); // unloaded

    platform::MachineProfile profile;
    // An entry joins library and function with an exclamation mark. It hides that one function,
    // and the library still loads with its others.
    profile.missingProcedures = {"winmm.dll!mmioDescend"};
    platform::test::UseProfile(profile);
    // The library was freed completely above, so a new handle is needed.
    winmm = LoadLibraryA("winmm.dll");
    EXPECT_EQ(GetProcAddress(winmm, "mmioDescend"), nullptr);
    EXPECT_NE(GetProcAddress(winmm, "mmioOpenA"), nullptr);

    // A missing library wins over an earlier load: the handle from above was never freed, yet
    // loading must now fail.
    profile.missingModules = {"winmm.dll"};
    platform::test::UseProfile(profile);
    EXPECT_EQ(LoadLibraryA("winmm.dll"), nullptr);
}

TEST(MessageBoxes, AreRecordedAndAnsweredFromTheScriptThenWithTheDefault) {
    platform::test::Reset();
    // An invented handle is enough, because the test only looks for it in the record.
    HWND owner = reinterpret_cast<HWND>(0x1234);
    // The script holds one answer, used up by the first box. The second box then gets its only
    // button, OK, and the third gets Cancel, because MB_DEFBUTTON2 makes the second button the
    // default.
    platform::test::ScriptMessageBoxAnswers({IDCANCEL});
    EXPECT_EQ(MessageBoxA(owner, "Proposed change", "BOBLING", MB_ICONWARNING | MB_OKCANCEL),
              IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "Unable to create Window", "Kalvex", MB_ICONERROR), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Second is default", "Kalvex", MB_OKCANCEL | MB_DEFBUTTON2),
              IDCANCEL);

    const auto &boxes = platform::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].owner, owner);
    EXPECT_EQ(boxes[0].text, "Proposed change");
    EXPECT_EQ(boxes[0].caption, "BOBLING");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONWARNING | MB_OKCANCEL));
    EXPECT_EQ(boxes[1].owner, nullptr);
    EXPECT_EQ(boxes[1].caption, "Kalvex");
}

// An unattended run without a display: the box is one block on stderr and
// is answered with its default button at once.
TEST(MessageBoxes, WithoutDisplayGoToStderrAndNeverBlock) {
    platform::test::Reset();
    // Has to follow Reset and chooses the path without a display. The Reset at the end keeps later
    // tests from inheriting it.
    platform::win32::ResetMessageBoxes(false);
    ::testing::internal::CaptureStderr();
    int answer =
        MessageBoxA(nullptr, "Rendering has failed\nAborting program", "BOBLING", MB_ICONERROR);
    // Without a caption the block is headed "Error", as the expected text shows. OK is the answer
    // because it is the first button and no other default is set.
    int proposal = MessageBoxA(nullptr, "Switch?", nullptr, MB_ICONWARNING | MB_OKCANCEL);
    std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(proposal, IDOK);
    EXPECT_EQ(written, "[BOBLING]\nRendering has failed\nAborting program\n[OK] -> OK\n"
                       "[Error]\nSwitch?\n[OK] [Cancel] -> OK\n");
    EXPECT_TRUE(platform::test::MessageBoxes().empty());
    platform::test::Reset();
}

TEST(Cursor, ShowCursorKeepsADisplayCountAndClipCanBeFreed) {
    platform::test::Reset();
    // The count starts at 0 after a reset; each hide takes one away and each show adds one, so one
    // show after two hides still leaves it below zero.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(platform::test::CursorDisplayCount(), -1);

    RECT area{10, 20, 650, 500}, clip{};
    ClipCursor(&area);
    ASSERT_TRUE(platform::test::CursorClipRect(&clip));
    EXPECT_EQ(clip.right, 650);
    ClipCursor(nullptr);
    // False means that no clip is set, so the rectangle must not be read after this call.
    EXPECT_FALSE(platform::test::CursorClipRect(&clip));
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

} // namespace
