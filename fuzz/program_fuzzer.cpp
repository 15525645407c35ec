// The whole program in-process: the input describes a machine (desktop,
// drivers, modes, video memory, devices), the command line, and a script of
// user actions (menu commands, keys, focus, minimise and restore, resizes,
// desktop changes) played one per tick of a thread timer while WinMain runs.
// Every run ends: the command line carries an AUTOKILL count, and the window
// is closed once the script is over.
#include "framework/shell_state.h"
#include "fuzz/fuzz_input.h"
#include "framework/window/menus.h"
#include "platform/testing/test_api.h"
#include "resources/resource.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using fuzz::Input;

// Bytes are consumed in a fixed order, and the optional parts consume none when their flag is
// clear. Reordering the reads or resizing a table therefore changes what a saved input means.
platform::MachineProfile Machine(Input &input) {
    static const int kDesktops[][2] = {{1024, 768}, {640, 480},   {800, 600},  {1280, 1024},
                                       {320, 200},  {1600, 1200}, {8193, 600}, {2000, 100000}};
    static const int kDepths[] = {32, 16, 24, 8};
    static const DWORD kMemory[] = {64u << 20, 2u << 20, 8u << 20, 0, 600000};
    platform::MachineProfile profile;
    const auto &desktop = input.Pick(kDesktops);
    profile.desktopWidth = desktop[0];
    profile.desktopHeight = desktop[1];
    profile.desktopBpp = input.Pick(kDepths);
    int drivers = 1 + input.Byte() % 2;
    for (int i = 0; i < drivers; ++i) {
        platform::DriverProfile driver;
        uint8_t flags = input.Byte();
        // Only the first driver can render in a window, and only while bit 0 of its flags is
        // clear; a second driver is fullscreen-only.
        driver.canRenderWindowed = i == 0 && !(flags & 1);
        driver.videoMemory = input.Pick(kMemory);
        driver.zBufferMemory = (flags & 2) ? input.Pick(kMemory) : 0;
        if (flags & 4) {
            driver.modesGiven = true;
            static const platform::DisplayModeProfile kModes[] = {
                {640, 480, 16},  {640, 480, 32},       {800, 600, 16}, {320, 240, 16},
                {1024, 768, 32}, {100000, 100000, 16}, {640, 480, 8},  {0, 0, 16}};
            // Counts down to zero inclusive, so a given list holds one to four modes: a byte of 6
            // starts m at 2 and adds three. The same mode may be picked twice.
            for (int m = input.Byte() % 4; m >= 0; --m)
                driver.modes.push_back(input.Pick(kModes));
        }
        if (flags & 8) {
            driver.devicesGiven = true;
            platform::DeviceProfile device;
            device.name = "RGB Emulation";
            device.hardware = flags & 16;
            device.transformAndLight = flags & 32;
            // Bit 6 narrows the device to 16-bit targets; otherwise it takes 16, 24 and 32.
            device.renderBitDepths = (flags & 64) ? DDBD_16 : DDBD_16 | DDBD_24 | DDBD_32;
            driver.devices.push_back(device);
        }
        profile.drivers.push_back(driver);
    }
    profile.sound.audioDevice = false;
    return profile;
}

// Builds the command line from a fixed small size, up to four picked options and a fixed tail.
// Options may repeat or contradict each other, as in -WIDTH=0 after -WIDTH=96.
std::string CommandLine(Input &input) {
    static const char *kOptions[] = {
        "-FULLSCREEN", "-SECONDARY",  "-NOMEMORYCHECK", "-RGBDEVICE", "-REFDEVICE",
        "-BUFFER=1",   "-BUFFER=3",   "-DEPTH=16",      "-DEPTH=24",  "-STENCIL=8",
        "-WIDTH=160",  "-HEIGHT=120", "-WIDTH=2000",    "-HEIGHT=1",  "-BPP=16",
        "-BPP=32",     "-CAPTURE=1",  "-SETTING=3",     "-WIDTH=0",   "-WIDTH=99999999999"};
    // Small windows keep a run short; the options may change that.
    std::string line = "-WIDTH=96 -HEIGHT=72";
    for (int count = input.Byte() % 5; count > 0; --count)
        line += std::string(" ") + input.Pick(kOptions);
    // The kill count is 0 to 11 and stands last, after the picked options.
    line += " -CAPTURE_DIR=/tmp/bobling_program_fuzz -AUTOKILL_TIME=" +
            std::to_string(input.Byte() % 12);
    return line;
}

// The run's actions and how far they have been played. It is global because the timer callback has
// no context argument to carry it.
struct Script {
    std::vector<uint8_t> actions;
    size_t next = 0;
    int ticks = 0;
};
Script g_script;

// Plays one action, made of two bytes: the first chooses the kind and the second its detail.
void PlayNextAction() {
    static const UINT kCommands[] = {D3DFE_CMD_VSYNC,
                                     D3DFE_CMD_ZBUFFER,
                                     D3DFE_CMD_CLEAR,
                                     D3DFE_CMD_FULLSCREEN,
                                     D3DFE_CMD_DRIVER_BASE,
                                     D3DFE_CMD_DRIVER_BASE + 1,
                                     D3DFE_CMD_DEVICE_BASE,
                                     D3DFE_CMD_DEVICE_BASE + 1,
                                     D3DFE_CMD_ZFORMAT_BASE,
                                     D3DFE_CMD_ZFORMAT_BASE + 1,
                                     D3DFE_CMD_BUFFERING_BASE + 1,
                                     D3DFE_CMD_BUFFERING_BASE + 3,
                                     D3DFE_CMD_MODE_BASE,
                                     D3DFE_CMD_MODE_BASE + 1,
                                     D3DFE_CMD_MODE_BASE + 3,
                                     D3DFE_CMD_SCREEN_CAPTURE,
                                     D3DFE_CMD_STATUS,
                                     IDM_ADD_BOBLING,
                                     IDM_REMOVE_BOBLING,
                                     IDM_TOGGLE_TRANSPARENCY,
                                     IDM_TOGGLE_HELP,
                                     IDM_NEXT_STEP,
                                     IDM_PREVIOUS_STEP,
                                     IDM_STEP_5};
    static const int kKeys[] = {VK_F1,  VK_F2,     VK_F3, VK_F5,   VK_F10,
                                VK_F12, VK_RETURN, 'A',   VK_SPACE};
    HWND window = ShellState.window;
    // Ticks that arrive before the window exists or after it is gone use up no action and do not
    // count towards the limit.
    if (!window || !IsWindow(window))
        return;
    // A long script is cut; the program then gets the close button.
    if (g_script.next >= g_script.actions.size() || ++g_script.ticks > 40) {
        // Forty actions at most are played, so the 41st counted tick closes the window. Neither
        // condition is undone within a run, so later ticks ask again for as long as the window
        // exists.
        platform::test::UserCloseWindow(window);
        return;
    }
    uint8_t action = g_script.actions[g_script.next++];
    // A script of odd length ends with an action whose detail is 0.
    uint8_t detail =
        g_script.next < g_script.actions.size() ? g_script.actions[g_script.next++] : 0;
    switch (action % 8) {
    case 0:
    case 1:
        // Posted rather than sent, so the command waits in the queue for the program's own message
        // loop instead of running inside the timer callback. Two of the eight action values lead
        // here, which makes commands twice as likely as any other kind.
        PostMessageA(window, WM_COMMAND, kCommands[detail % (sizeof(kCommands) / sizeof(UINT))], 0);
        break;
    case 2:
        // The key comes from the whole byte and the last argument from its top three bits: a
        // detail of 101 gives entry 2, VK_F3, and 3.
        platform::test::UserPressKey(window, kKeys[detail % (sizeof(kKeys) / sizeof(int))],
                                     (detail >> 5) & 7);
        break;
    case 3:
        platform::test::UserFocusWindow(window, detail & 1);
        break;
    case 4:
        if (detail & 1)
            platform::test::UserMinimizeWindow(window);
        else
            platform::test::UserRestoreWindow(window);
        break;
    case 5:
        // Width and height come from the same byte: 65 asks for 260 by 5, and 0 asks for an empty
        // window.
        platform::test::UserResizeWindow(window, detail * 4, (detail & 0x3F) * 5);
        break;
    case 6: {
        static const int kDesktops[][3] = {
            {1024, 768, 32}, {800, 600, 16}, {640, 480, 8}, {1280, 1024, 32}, {9000, 9000, 32}};
        const int *desktop = kDesktops[detail % 5];
        platform::test::ChangeDesktop(desktop[0], desktop[1], desktop[2]);
        break;
    }
    default:
        // The horizontal position runs from -1024 to 1016, so the window can be moved far past the
        // left edge.
        platform::test::UserMoveWindow(window, detail * 8 - 1024, detail);
        break;
    }
}

// A thread timer is delivered through message dispatch, so this runs on the program's thread,
// between its other messages.
void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    PlayNextAction();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input input(data, size);
    platform::test::Reset();
    platform::test::UseProfile(Machine(input));
    std::string commandLine = CommandLine(input);
    // The process handles many inputs in turn, so the previous run's position and tick count must
    // be cleared.
    g_script = Script{};
    // The script takes all that is left, so the machine and the command line have to be read
    // before it.
    while (!input.Empty())
        g_script.actions.push_back(input.Byte());
    // Set before WinMain, which does not return until the program ends. With no window the system
    // picks the timer's id, and the returned value is what KillTimer needs.
    UINT_PTR timer = SetTimer(nullptr, 0, 1, OnTick);
    WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    KillTimer(nullptr, timer);
    return 0;
}
