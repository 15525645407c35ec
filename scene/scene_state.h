// The demonstration's state, shared by its commands, set-up and renderer.
#pragma once

#include "math/vector.h"

#include <d3d.h>
#include <stdint.h>

#define SCENE_STEP_COUNT 6 // the title state 0 and the steps 1..5

// The camera of every frame.
#define SCENE_NEAR_PLANE 0.8f
#define SCENE_FAR_PLANE 2.5f
#define SCENE_FIELD_OF_VIEW_X 0.47298425f // radians; the vertical one follows the size
#define SCENE_ROLL 0.0f

// Materials: diffuse colour (its alpha is the vertex alpha), specular colour, power.
#define WATER_DIFFUSE 0x660909F0u
#define WATER_SPECULAR 0x0099E6E6u
#define WATER_POWER 20.0f
#define BOBLING_DIFFUSE 0x00F2F21Eu
#define BOBLING_SPECULAR 0x00FFFFFFu
#define BOBLING_POWER 16.0f

struct SceneState {
    int step;         // 0 = title, 1..5 = the steps
    int boblingCount; // boblings on the pond: the first entries of the bobling table
    int transparency; // water alpha-blended when 1
    int helpShown;    // help window of the step drawn when 1
    Vector3 lightDir; // direction the light shines in; z swings every frame
    Vector3 eye;      // camera position
    Vector3 lookAt;   // point the camera looks at
    float sceneTime;  // milliseconds of system time of the current frame
    int screenWidth;  // render-target size given to InitView
    int screenHeight;
    uint32_t waterSound; // sound ids, 0 when not loaded
    uint32_t boblingCallSound;
    LPDIRECTDRAWSURFACE7 rockTexture; // owned by the framework's texture table
    LPDIRECTDRAWSURFACE7 wallTexture;
    LPDIRECT3DVERTEXBUFFER7 waterBuffer1;   // the water as lit
    LPDIRECT3DVERTEXBUFFER7 waterBuffer2;   // the copy for the second water pass
    uint32_t helpWindows[SCENE_STEP_COUNT]; // text-window handles, by step
};

extern SceneState g_scene;
