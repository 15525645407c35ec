/*
 * Supplies the help windows' wording as two parallel tables indexed by step. InitView makes one
 * window from each pair of entries, and RenderScene displays the current step's window while
 * helpShown is set. The texts describe the blending and colour work that PrepareWater and
 * RenderScene do for the same step, so the two must change together.
 */
#include "scene/help.h"

#include <stddef.h>

// Entry 0 comes before the numbered steps, so "(1 of 5)" sits at index 1.
const char *const g_helpTitles[SCENE_STEP_COUNT] = {
    "BOBLING Specular Highlights",          "BOBLING Specular Highlights (1 of 5)",
    "BOBLING Specular Highlights (2 of 5)", "BOBLING Specular Highlights (3 of 5)",
    "BOBLING Specular Highlights (4 of 5)", "BOBLING Specular Highlights (5 of 5)",
};

// Adjacent literals join into one string and only a comma ends a step's text; a lost comma would
// merge two steps and leave the last entry NULL.
const char *const g_helpTexts[SCENE_STEP_COUNT] = {
    NULL,
    "No specular highlights are rendered here.\n\nFor each of the examples that follows, you will "
    "notice that the light source is moving.",
    "The water is rendered with Direct3D specular highlights in a single pass, blending (SRCALPHA, "
    "INVSRCALPHA).\n\nNotice, on Quillon, that there is no slowdown for rendering specular "
    "highlights.\n\nAlthough the specular highlights on the boblings are fine, this is not the "
    "desired effect for specular highlights on a transparent object, the water; the specular "
    "colour is being reduced by the alpha value.",
    "The water is rendered with Direct3D specular highlights in a single pass, blending (ONE, "
    "INVSRCALPHA).\n\nThe diffuse colour should be premultiplied by the alpha value; this is not "
    "shown here.",
    "The water is rendered with Direct3D specular highlights in a single pass, blending (ONE, "
    "INVSRCALPHA).\n\nNow the diffuse colour has been premultiplied by the alpha value, giving "
    "full strength specular highlights on a transparent object.",
    "The water is rendered twice.\n\nFirst pass: Specular rendering is turned off, Alpha blending "
    "is enabled, Blending is set to (SRCALPHA, INVSRCALPHA). This is water with no specular, as in "
    "Step 1.\n\nSecond pass: The specular colour of each vertex is copied to the diffuse colour, "
    "Blending is set to (ONE, ONE).\n\nThis also gives the desired effect of full strength "
    "specular on transparent polygons.",
};
