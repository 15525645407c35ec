/*
 * Places and scales the boblings; buffers stay NULL until InitView creates them.
 */
#include "scene/boblings.h"

BoblingInstance g_boblings[BOBLING_TABLE_SIZE] = {
    {0.21f, 0.0f, -0.05f, 1.0f, NULL}, {0.37f, 0.0f, 0.21f, 0.5f, NULL},
    {-0.02f, 0.0f, 0.05f, 0.5f, NULL}, {-0.23f, 0.0f, -0.21f, 0.5f, NULL},
    {0.31f, 0.0f, -0.34f, 0.5f, NULL},
};
