// The parts of a frame that stand on their own: where a bobling samples the
// water, when it calls, and the colour work of steps 0, 4 and 5.
#include "scene/boblings.h"
#include "scene/render.h"

#include <gtest/gtest.h>

namespace {

TEST(BoblingSamples, NormalAndHeightSamplesOfTheTable) {
    // The normal sample truncates the sum once, the height sample each part,
    // so they differ by one for three of the boblings.
    const int normal[BOBLING_TABLE_SIZE] = {1797, 2210, 1227, 689, 2033};
    const int height[BOBLING_TABLE_SIZE] = {1796, 2210, 1227, 688, 2032};
    for (int i = 0; i < BOBLING_TABLE_SIZE; ++i) {
        EXPECT_EQ(BoblingNormalSample(&g_boblings[i]), normal[i]) << "bobling " << i;
        EXPECT_EQ(BoblingHeightSample(&g_boblings[i]), height[i]) << "bobling " << i;
    }
}

TEST(BoblingCall, ChanceGrowsWithBoblingsAndElapsedTime) {
    struct Case {
        int count, elapsed, random;
        int due;
    } cases[] = {
        // count * elapsed * 0.00001 reaches 1: every draw but the top one calls.
        {2, 50000, 0, 1},
        {2, 50000, 32766, 1},
        {2, 50000, 32767, 0},
        // One bobling, one second: a 1 % chance, r below 327.67.
        {1, 1000, 327, 1},
        {1, 1000, 328, 0},
        // Five boblings make it five times as likely.
        {5, 1000, 1638, 1},
        {5, 1000, 1639, 0},
        // No boblings, no time or time running back: never.
        {0, 100000, 0, 0},
        {3, 0, 0, 0},
        {3, -20, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BoblingCallDue(c.count, c.elapsed, c.random), c.due)
            << c.count << " boblings, " << c.elapsed << " ms, rand " << c.random;
}

TEST(WaterColours, PremultiplyScalesColourByAlphaAndKeepsAlpha) {
    D3DTLVERTEX v[4] = {};
    v[0].color = 0x660909F0; // the water: blue 240 at alpha 102 becomes 96
    v[1].color = 0xFFFFFFFF; // opaque stays
    v[2].color = 0x00FFFFFF; // fully transparent goes black
    v[3].color = 0x80FF8001;
    v[0].specular = 0x00123456;
    PremultiplyDiffuse(v, 4);
    EXPECT_EQ(v[0].color, 0x66030360u);
    EXPECT_EQ(v[1].color, 0xFFFFFFFFu);
    EXPECT_EQ(v[2].color, 0x00000000u);
    EXPECT_EQ(v[3].color, 0x80804000u);
    EXPECT_EQ(v[0].specular, 0x00123456u);
}

TEST(WaterColours, CopyMovesSpecularIntoDiffuseAndLeavesTheSource) {
    D3DTLVERTEX from[3] = {};
    for (int i = 0; i < 3; ++i) {
        from[i].sx = 10.0f * i;
        from[i].sy = 20.0f + i;
        from[i].sz = 0.5f;
        from[i].rhw = 2.0f;
        from[i].color = 0x66000000u + i;
        from[i].specular = 0x00A0B0C0u + i;
        from[i].tu = 0.25f;
        from[i].tv = 0.75f;
    }
    D3DTLVERTEX to[3] = {};
    CopySpecularToDiffuse(from, to, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(to[i].color, from[i].specular);
        EXPECT_EQ(to[i].specular, from[i].specular);
        EXPECT_EQ(to[i].sx, from[i].sx);
        EXPECT_EQ(to[i].sy, from[i].sy);
        EXPECT_EQ(to[i].rhw, from[i].rhw);
        EXPECT_EQ(to[i].tv, from[i].tv);
        EXPECT_EQ(from[i].color, 0x66000000u + i);
    }
}

} // namespace
