// The pieces of a frame of the scene that stand on their own.
#pragma once

#include "scene/boblings.h"

#include <d3d.h>

// Water vertex whose normal tilts the bobling: the sum truncated once.
int BoblingNormalSample(const BoblingInstance *bobling);
// Water vertex whose height lifts the bobling: each part truncated on its own.
int BoblingHeightSample(const BoblingInstance *bobling);
// 1 when a bobling calls this frame: count boblings, elapsed ms since the last
// frame and randomValue in 0..32767 drawn for it.
int BoblingCallDue(int boblingCount, int elapsed, int randomValue);
// to = from vertex for vertex, with each diffuse colour replaced by the specular.
void CopySpecularToDiffuse(const D3DTLVERTEX *from, D3DTLVERTEX *to, int count);
// Red, green and blue of each diffuse colour scaled by its alpha; alpha kept.
void PremultiplyDiffuse(D3DTLVERTEX *vertices, int count);
