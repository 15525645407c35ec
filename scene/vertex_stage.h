// The processor's vertex stage: model-space positions and normals become
// screen-space, lit D3DTLVERTEX vertices that Direct3D draws as they are.
#pragma once

#include "math/matrix.h"

#include <d3d.h>

// Writes sx, sy, sz and rhw of count vertices as seen by the camera at eye looking
// at at; fovY 0 derives the vertical field of view from fovX and the size.
void TransformVertices(const Matrix *model, int count, const Vector3 *positions, D3DTLVERTEX *out,
                       int width, int height, const Vector3 *eye, const Vector3 *at, float roll,
                       float nearZ, float farZ, float fovX, float fovY);

// Writes the diffuse and specular colours of count vertices lit by a directional
// light shining along lightDir, seen from eye (Blinn half-vector highlight). The
// diffuse alpha is diffuseColour's; each vertex keeps its own specular alpha.
void LightVertices(const Matrix *model, int count, const Vector3 *normals, const Vector3 *positions,
                   D3DTLVERTEX *out, const Vector3 *lightDir, const Vector3 *eye,
                   D3DCOLOR diffuseColour, D3DCOLOR specularColour, float power);
