// Framework tests that build Direct3D for real: a window of the framework's
// class, the enumeration tables of the machine and the start-up choice
// (driver 0, window mode, its default mode, double buffering, device 0).
#pragma once

#include "framework/direct3d_setup.h"
#include "framework/enumeration.h"
#include "framework/window/fitting.h"
#include "framework/window/window_procedure.h"
#include "tests/framework/framework_fixture.h"

#include <string.h>

class Direct3DTest : public FrameworkTest {
protected:
    // A 1280x1024 desktop with 32-bit colour, one driver with the stand-in's devices.
    static platform::MachineProfile Machine() {
        platform::MachineProfile profile;
        profile.desktopWidth = 1280;
        profile.desktopHeight = 1024;
        profile.desktopBpp = 32;
        return profile;
    }

    // Window, tables and choice as start-up leaves them before the set-up.
    void Prepare(const platform::MachineProfile &profile = Machine()) {
        platform::test::UseProfile(profile);
        ShellStateRecord &s = ShellState;
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof(windowClass));
        windowClass.lpfnWndProc = D3DFEWindowProc;
        windowClass.lpszClassName = "KalvexClass";
        RegisterClassA(&windowClass);
        s.windowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
        s.screenWidth = (DWORD)GetSystemMetrics(SM_CXSCREEN);
        s.screenHeight = (DWORD)GetSystemMetrics(SM_CYSCREEN);
        s.screenBpp = 32;
        s.windowWidth = 640;
        s.windowHeight = 480;
        D3DFEComputeWindowRect();
        s.window = CreateWindowExA(0, "KalvexClass", "Test", s.windowStyle, s.frameLeft, s.frameTop,
                                   (int)s.frameWidth, (int)s.frameHeight, NULL, NULL, NULL, NULL);
        ASSERT_TRUE(s.window != NULL);
        ASSERT_TRUE(D3DFEGetDirectDrawConfig());
        s.driverIndex = 0;
        s.modeIndex = s.defaultMode[0];
        s.deviceIndex = 0;
        s.bufferingMode = 2;
        s.zBufferOn = 0;
        s.zFormatIndex = 0;
        s.vsync = 1;
        strcpy(s.caption, "Test caption");
        platform::test::ClearDebugOutput();
    }

    // The set-up with ShellState's current choice.
    static BOOL Initialise() {
        ShellStateRecord &s = ShellState;
        return D3DFEInitialiseDirect3D(s.driverIndex, s.fullScreen, s.modeIndex, s.zBufferOn,
                                       s.bufferingMode, s.deviceIndex, s.zFormatIndex);
    }

    static platform::FailureRule Fail(const char *operation, const char *when = "",
                                      HRESULT result = E_FAIL) {
        platform::FailureRule rule;
        rule.operation = operation;
        rule.when = when;
        rule.result = result;
        return rule;
    }
};
