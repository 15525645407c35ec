// The boblings that can float on the pond.
#pragma once

#include <d3d.h>

#define BOBLING_TABLE_SIZE 5

struct BoblingInstance {
    float x, y, z; // place on the pond; y is added to the water height under it
    float scale;   // size, and the size, speed and wavelength of its ripples
    LPDIRECT3DVERTEXBUFFER7 vertexBuffer; // transformed and lit model, per device
};

// The first (bobling count) entries are on the pond.
extern BoblingInstance g_boblings[BOBLING_TABLE_SIZE];
