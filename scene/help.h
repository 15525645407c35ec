// The help window of each step: its title and its explanation.
#pragma once

#include "scene/scene_state.h"

// Indexed by step; the title state 0 has a title and no text (NULL).
extern const char *const g_helpTitles[SCENE_STEP_COUNT];
extern const char *const g_helpTexts[SCENE_STEP_COUNT];
