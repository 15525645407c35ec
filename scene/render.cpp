// A frame of the scene: clock and light, the occasional call, all vertex work
// on the processor, then the pond, the boblings, the water in the step's way
// and the help window.
#include "framework/kalvex.h"
#include "math/matrix.h"
#include "scene/bobling_model.h"
#include "scene/pond.h"
#include "scene/render.h"
#include "scene/scene_state.h"
#include "scene/vertex_stage.h"
#include "scene/water.h"
#include "sound/sound.h"
#include "text/textrel.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#define LIGHT_SWING_RATE 0.0005  // radians per millisecond
#define CALL_CHANCE 0.00001      // per bobling per millisecond
#define RAND_SCALE (1.0 / 32767) // the call's random range to 0..1
#define CALL_RANDOM_MASK 0x7FFF  // 0..32767
#define TILT_FACTOR 0.25
#define ONE_255 0.003921569f

int BoblingNormalSample(const BoblingInstance *bobling) {
    double x = bobling->x, z = bobling->z;
    return (int)((x + 0.5) * WATER_VERTEX_COUNT + (z + 0.5) * WATER_GRID_SIDE);
}

int BoblingHeightSample(const BoblingInstance *bobling) {
    double x = bobling->x, z = bobling->z;
    return (int)((x + 0.5) * WATER_VERTEX_COUNT) + (int)((z + 0.5) * WATER_GRID_SIDE);
}

int BoblingCallDue(int boblingCount, int elapsed, int randomValue) {
    return (double)boblingCount * elapsed * CALL_CHANCE > randomValue * RAND_SCALE;
}

void CopySpecularToDiffuse(const D3DTLVERTEX *from, D3DTLVERTEX *to, int count) {
    memcpy(to, from, (size_t)count * sizeof(D3DTLVERTEX));
    for (int i = 0; i < count; i++)
        to[i].color = to[i].specular;
}

void PremultiplyDiffuse(D3DTLVERTEX *vertices, int count) {
    for (int i = count - 1; i >= 0; i--) {
        D3DCOLOR c = vertices[i].color;
        D3DCOLOR alpha = c >> 24;
        float a = (float)alpha * ONE_255;
        D3DCOLOR r = (D3DCOLOR)((float)((c >> 16) & 0xFF) * a);
        D3DCOLOR g = (D3DCOLOR)((float)((c >> 8) & 0xFF) * a);
        D3DCOLOR b = (D3DCOLOR)((float)(c & 0xFF) * a);
        vertices[i].color = alpha << 24 | r << 16 | g << 8 | b;
    }
}

// Model space to screen through the scene's camera.
static void Transform(const Matrix *model, int count, const Vector3 *positions, D3DTLVERTEX *out) {
    TransformVertices(model, count, positions, out, g_scene.screenWidth, g_scene.screenHeight,
                      &g_scene.eye, &g_scene.lookAt, SCENE_ROLL, SCENE_NEAR_PLANE, SCENE_FAR_PLANE,
                      SCENE_FIELD_OF_VIEW_X, 0.0f);
}

// The vertices of a buffer, or NULL when it is missing or will not lock.
static D3DTLVERTEX *LockVertices(LPDIRECT3DVERTEXBUFFER7 buffer, DWORD flags) {
    if (buffer == NULL)
        return NULL;
    void *data = NULL;
    if (FAILED(buffer->Lock(flags, &data, NULL)))
        return NULL;
    return (D3DTLVERTEX *)data;
}

// Clock, swinging light and the occasional call.
static void AdvanceClock(void) {
    LONG t = (LONG)GetTickCount();
    // 64-bit so that no tick count overflows the difference.
    int64_t elapsed = (int64_t)t - (int64_t)g_scene.sceneTime;
    g_scene.sceneTime = (float)t;
    g_scene.lightDir.z = (float)((sin(LIGHT_SWING_RATE * t) - 0.5) * 0.5);

    // rand reaches 32767 on Windows but 2^31 - 1 elsewhere; its low 15 bits
    // keep the call's odds everywhere and are the whole value on Windows.
    int r = rand() & CALL_RANDOM_MASK;
    if (elapsed > INT32_MAX)
        elapsed = INT32_MAX;
    if (elapsed < INT32_MIN)
        elapsed = INT32_MIN;
    if (BoblingCallDue(g_scene.boblingCount, (int)elapsed, r))
        DSPlaySound(g_scene.boblingCallSound, 0);
}

// Lights the water into buffer 1 and prepares the step's colours; says which
// water buffers hold this frame's vertices.
static void PrepareWater(int *water1Ready, int *water2Ready) {
    *water1Ready = 0;
    *water2Ready = 0;
    D3DTLVERTEX *water = LockVertices(g_scene.waterBuffer1, 0);
    if (water == NULL)
        return;
    Matrix identity;
    MatrixIdentity(&identity);
    Transform(&identity, WATER_VERTEX_COUNT, g_waterPositions, water);
    LightVertices(&identity, WATER_VERTEX_COUNT, g_waterNormals, g_waterPositions, water,
                  &g_scene.lightDir, &g_scene.eye, WATER_DIFFUSE, WATER_SPECULAR, WATER_POWER);
    *water1Ready = 1;

    if (g_scene.step == 0 || g_scene.step == 5) {
        D3DTLVERTEX *copy = LockVertices(g_scene.waterBuffer2, 0);
        if (copy != NULL) {
            CopySpecularToDiffuse(water, copy, WATER_VERTEX_COUNT);
            g_scene.waterBuffer2->Unlock();
            *water2Ready = 1;
        }
    } else if (g_scene.step == 4) {
        PremultiplyDiffuse(water, WATER_VERTEX_COUNT);
    }
    g_scene.waterBuffer1->Unlock();
}

// Tilts each bobling with the water under it, lights it, then sizes and
// places it; ready[i] says whether bobling i has this frame's vertices.
static void PrepareBoblings(int *ready) {
    for (int i = g_scene.boblingCount - 1; i >= 0; i--) {
        const BoblingInstance *bobling = &g_boblings[i];
        ready[i] = 0;
        D3DTLVERTEX *vertices = LockVertices(bobling->vertexBuffer, DDLOCK_WRITEONLY);
        if (vertices == NULL)
            continue;
        const Vector3 *n = &g_waterNormals[BoblingNormalSample(bobling)];
        Matrix m;
        MatrixIdentity(&m);
        MatrixRotate(&m, (float)(TILT_FACTOR * atan2(n->z, n->y)), 0.0f,
                     (float)(TILT_FACTOR * atan2(n->x, n->y)));
        // Lighting sees the tilt only, not the size or the place.
        LightVertices(&m, (int)g_boblingModel.vertexCount, g_boblingModel.normals,
                      g_boblingModel.positions, vertices, &g_scene.lightDir, &g_scene.eye,
                      BOBLING_DIFFUSE, BOBLING_SPECULAR, BOBLING_POWER);
        MatrixScale(&m, bobling->scale);
        float h = g_waterPositions[BoblingHeightSample(bobling)].y;
        MatrixTranslate(&m, bobling->x, bobling->y + h, bobling->z);
        Transform(&m, (int)g_boblingModel.vertexCount, g_boblingModel.positions, vertices);
        bobling->vertexBuffer->Unlock();
        ready[i] = 1;
    }
}

static void TransformPond(void) {
    Matrix identity;
    MatrixIdentity(&identity);
    Transform(&identity, POND_QUAD_VERTICES, g_floorPositions, g_floorVertices);
    Transform(&identity, POND_QUAD_VERTICES, g_wallPositions, g_wallVertices);
}

// Draws every strip of a bobling; 0 when any draw failed.
static int DrawBobling(IDirect3DDevice7 *device, LPDIRECT3DVERTEXBUFFER7 buffer) {
    int result = 1;
    const uint16_t *indices = g_boblingModel.strips;
    for (uint32_t s = 0; s < g_boblingModel.stripCount; s++) {
        DWORD count = (DWORD)g_boblingModel.stripLengths[s] + 2;
        if (FAILED(device->DrawIndexedPrimitiveVB(D3DPT_TRIANGLESTRIP, buffer, 0,
                                                  g_boblingModel.vertexCount, (LPWORD)indices,
                                                  count, 0))) {
            OutputDebugStringA("DrawIndexedPrimitiveVB for bobling strip failed\n");
            result = 0;
        }
        indices += count;
    }
    return result;
}

// Draws the water's strips from the far row to the near one; 0 when any failed.
static int DrawWater(IDirect3DDevice7 *device, LPDIRECT3DVERTEXBUFFER7 buffer) {
    int result = 1;
    for (int b = WATER_STRIP_COUNT - 1; b >= 0; b--) {
        if (FAILED(device->DrawIndexedPrimitiveVB(D3DPT_TRIANGLESTRIP, buffer, 0,
                                                  WATER_VERTEX_COUNT, (LPWORD)g_waterStrips[b],
                                                  WATER_STRIP_LENGTH, 0))) {
            OutputDebugStringA("DrawIndexedPrimitiveVB for water strip failed\n");
            result = 0;
        }
    }
    return result;
}

BOOL RenderScene(IDirect3DDevice7 *device) {
    AdvanceClock();
    WaterUpdate();

    int water1Ready, water2Ready;
    int boblingReady[BOBLING_TABLE_SIZE] = {0};
    PrepareWater(&water1Ready, &water2Ready);
    PrepareBoblings(boblingReady);
    TransformPond();

    const int step = g_scene.step;
    const int twoPass = step == 0 || step == 5;
    int result = 1;

    device->BeginScene();
    device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
    device->SetTexture(0, g_scene.rockTexture);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, g_floorVertices, POND_QUAD_VERTICES,
                          0);
    device->SetTexture(0, g_scene.wallTexture);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_TLVERTEX, g_wallVertices, POND_QUAD_VERTICES,
                          0);

    if (step != 1)
        device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);
    device->SetTexture(0, NULL);
    for (int i = g_scene.boblingCount - 1; i >= 0; i--)
        if (boblingReady[i] && !DrawBobling(device, g_boblings[i].vertexBuffer))
            result = 0;

    if (g_scene.transparency) {
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND,
                               step == 3 || step == 4 ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, step >= 2 && step <= 4);
    if (water1Ready && !DrawWater(device, g_scene.waterBuffer1))
        result = 0;

    // The highlight added on its own; without transparency this pass draws
    // unblended over the first.
    if (twoPass) {
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
        if (water2Ready && !DrawWater(device, g_scene.waterBuffer2))
            result = 0;
    }

    if (g_scene.helpShown)
        TextrelDisplayWindow(g_scene.helpWindows[g_scene.step]);
    device->EndScene();
    return result;
}
