#include "scene/scene_state.h"

SceneState g_scene = {
    0,                    // step
    2,                    // boblingCount
    1,                    // transparency
    1,                    // helpShown
    {-0.1f, -1.0f, 0.5f}, // lightDir
    {0.0f, 0.9f, -1.4f},  // eye
    {0.0f, 0.01f, 0.0f},  // lookAt
    0.0f,                 // sceneTime
    0,                    // screenWidth
    0,                    // screenHeight
    0,                    // waterSound
    0,                    // boblingCallSound
    NULL,                 // rockTexture
    NULL,                 // wallTexture
    NULL,                 // waterBuffer1
    NULL,                 // waterBuffer2
    {0, 0, 0, 0, 0, 0},   // helpWindows
};
