// The demonstration's callbacks: the framework calls these at the moments of
// its start-up, set-ups and end.
#include "framework/kalvex.h"
#include "scene/bobling_model.h"
#include "scene/boblings.h"
#include "scene/help.h"
#include "scene/scene_state.h"
#include "scene/water.h"
#include "sound/sound.h"
#include "text/textrel.h"

#include <stddef.h>

// The demonstration's preference flags: z-buffer on, triple buffering and a
// render target cleared every frame.
#define BOBLING_PREFERENCES (D3DFE_ZBUFFER | D3DFE_TRIPLE_BUFFER | D3DFE_CLEAR)

// Help windows sit near the top left corner, 75 characters wide.
#define HELP_WINDOW_X 1.0f
#define HELP_WINDOW_Y 1.333f
#define HELP_WINDOW_COLUMNS 75

// FreeView waits this long between releasing the boblings' buffers and the water's.
#define FREE_VIEW_PAUSE_MS 200

void StartApplication(HINSTANCE instance, HWND window, const char *commandLine) {
    HICON icon = LoadIconA(instance, "ICO_ZNQ");
    HACCEL accelerators = LoadAcceleratorsA(instance, "ACCEL_BOBLING");
    HMENU menu = LoadMenuA(instance, "MENU_BOBLING");
    D3DFEConfigure("BOBLING Specular Highlights", menu, accelerators, icon, BOBLING_PREFERENCES);

    if (DSInit(window)) {
        DSLoadSound("SND_BOBLING", &g_scene.boblingCallSound);
        DSLoadSound("SND_WATER", &g_scene.waterSound);
    }
    // Without a sound device the water id is 0 and this does nothing.
    DSPlaySound(g_scene.waterSound, 1);

    WaterInit();
}

void EndApplication(void) {
    DSRelease();
}

// The setting from the command line, brought into the bobling table's range.
static int ClampBoblingCount(int setting) {
    if (setting < 0)
        return 0;
    if (setting > BOBLING_TABLE_SIZE)
        return BOBLING_TABLE_SIZE;
    return setting;
}

// A system-memory buffer of count pre-transformed, pre-lit vertices; NULL when
// the device refuses it (the object is then neither locked nor drawn).
static LPDIRECT3DVERTEXBUFFER7 CreateVertexBuffer(IDirect3D7 *direct3D, DWORD caps, DWORD count) {
    D3DVERTEXBUFFERDESC desc;
    desc.dwSize = sizeof(desc);
    desc.dwCaps = caps;
    desc.dwFVF = D3DFVF_TLVERTEX;
    desc.dwNumVertices = count;
    LPDIRECT3DVERTEXBUFFER7 buffer = NULL;
    if (FAILED(direct3D->CreateVertexBuffer(&desc, &buffer, 0)))
        return NULL;
    return buffer;
}

// The model's texture coordinates never change, so they are written once.
static void WriteModelTextureCoordinates(LPDIRECT3DVERTEXBUFFER7 buffer, const Mesh *model) {
    D3DTLVERTEX *vertices = NULL;
    if (FAILED(buffer->Lock(DDLOCK_WRITEONLY, (LPVOID *)&vertices, NULL)) || vertices == NULL)
        return;
    for (uint32_t i = 0; i < model->vertexCount; i++) {
        vertices[i].tu = model->uvs[i][0];
        vertices[i].tv = model->uvs[i][1];
    }
    buffer->Unlock();
}

BOOL InitView(IDirectDraw7 *directDraw, IDirect3D7 *direct3D, IDirect3DDevice7 *device, DWORD width,
              DWORD height) {
    int setting = -1;
    D3DFEGetVariable(D3DFE_VAR_SETTING, &setting);
    if (setting != -1)
        g_scene.boblingCount = ClampBoblingCount(setting);

    g_scene.screenWidth = (int)width;
    g_scene.screenHeight = (int)height;
    // The tick is read as a signed count, as every frame reads it.
    g_scene.sceneTime = (float)((double)(LONG)GetTickCount() - 1.0);

    device->SetRenderState(D3DRENDERSTATE_DITHERENABLE, TRUE);
    D3DFELoadTexture("BMP_ROCK", 0, &g_scene.rockTexture);
    D3DFELoadTexture("BMP_WALL", 0, &g_scene.wallTexture);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);

    TextrelInit(device, directDraw, width, height);
    for (int step = 0; step < SCENE_STEP_COUNT; step++)
        g_scene.helpWindows[step] =
            TextrelCreateDefaultWindow(HELP_WINDOW_X, HELP_WINDOW_Y, HELP_WINDOW_COLUMNS,
                                       g_helpTitles[step], g_helpTexts[step]);

    for (int i = 0; i < BOBLING_TABLE_SIZE; i++) {
        g_boblings[i].vertexBuffer = CreateVertexBuffer(
            direct3D, D3DVBCAPS_SYSTEMMEMORY | D3DVBCAPS_WRITEONLY, g_boblingModel.vertexCount);
        if (g_boblings[i].vertexBuffer != NULL && g_boblingModel.uvs != NULL)
            WriteModelTextureCoordinates(g_boblings[i].vertexBuffer, &g_boblingModel);
    }

    // Every vertex arrives transformed, lit and inside the screen.
    device->SetRenderState(D3DRENDERSTATE_CLIPPING, FALSE);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    device->SetRenderState(D3DRENDERSTATE_EXTENTS, FALSE);

    g_scene.waterBuffer1 = CreateVertexBuffer(direct3D, D3DVBCAPS_SYSTEMMEMORY, WATER_VERTEX_COUNT);
    g_scene.waterBuffer2 = CreateVertexBuffer(direct3D, D3DVBCAPS_SYSTEMMEMORY, WATER_VERTEX_COUNT);
    return TRUE;
}

static void ReleaseVertexBuffer(LPDIRECT3DVERTEXBUFFER7 *buffer) {
    if (*buffer != NULL) {
        (*buffer)->Release();
        *buffer = NULL;
    }
}

// The textures stay: they belong to the framework's texture table.
void FreeView(void) {
    for (int i = 0; i < BOBLING_TABLE_SIZE; i++)
        ReleaseVertexBuffer(&g_boblings[i].vertexBuffer);
    Sleep(FREE_VIEW_PAUSE_MS);
    ReleaseVertexBuffer(&g_scene.waterBuffer1);
    ReleaseVertexBuffer(&g_scene.waterBuffer2);
    TextrelDeleteAllWindows();
    TextrelRelease();
}
