// The bobling model, generated data (scene/bobling_model_data.cpp).
#pragma once

#include "scene/mesh.h"

#include <stddef.h>

extern const Mesh g_boblingModel;
