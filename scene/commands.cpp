// The Options menu: steps, boblings, transparency and the help window.
#include "framework/kalvex.h"
#include "resources/resource.h"
#include "scene/boblings.h"
#include "scene/scene_state.h"

#define LAST_STEP (SCENE_STEP_COUNT - 1)

// Only WM_COMMAND carries the demonstration's commands; everything else is
// the framework's.
void AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COMMAND)
        return;
    switch (LOWORD(wParam)) {
    case IDM_TOGGLE_HELP:
        g_scene.helpShown = 1 - g_scene.helpShown;
        break;
    case IDM_NEXT_STEP:
        g_scene.step = g_scene.step == LAST_STEP ? 0 : g_scene.step + 1;
        break;
    case IDM_PREVIOUS_STEP:
        g_scene.step = g_scene.step == 0 ? LAST_STEP : g_scene.step - 1;
        break;
    case IDM_STEP_1:
        g_scene.step = 1;
        break;
    case IDM_STEP_2:
        g_scene.step = 2;
        break;
    case IDM_STEP_3:
        g_scene.step = 3;
        break;
    case IDM_STEP_4:
        g_scene.step = 4;
        break;
    case IDM_STEP_5:
        g_scene.step = 5;
        break;
    case IDM_ADD_BOBLING:
        if (g_scene.boblingCount < BOBLING_TABLE_SIZE)
            g_scene.boblingCount++;
        break;
    case IDM_REMOVE_BOBLING:
        // A count of 0 (from SETTING=0) stays 0: removing never adds one.
        if (g_scene.boblingCount > 1)
            g_scene.boblingCount--;
        break;
    case IDM_TOGGLE_TRANSPARENCY:
        g_scene.transparency = 1 - g_scene.transparency;
        break;
    }
}
