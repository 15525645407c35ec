// Drawing a window: stretched frames cut from the frame images and rows of
// character quads cut from the font, bracketed by a save and restore of the
// device states they need.
#include "text/textrel.h"
#include "text/textrel_images.h"

namespace {

// Turns one entry of the window table into pre-transformed Direct3D 7 triangles.
// TextrelDisplayWindow switches the device to the tool's states, draws the title bar and its
// texts, then the body frame and its lines, and switches the states back. Coordinates stay in
// virtual units until the frame and text functions multiply them by the scales in TextrelState.
// Each string builds its quads in the same shared vertex memory, so it is submitted before the
// next one starts. The saved states also have a single place, so a save must be followed by its
// restore before another save.
const DWORD tlVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// The 16 x 16 frame image is cut at texels 6 and 10 into a 3 x 3 grid; its
// corners are drawn 6 units square and its edges and centre are stretched.
const float frameCuts[4] = {0.0f, 6.0f, 10.0f, 16.0f};
// Grid (column, row) of each of the 16 frame vertices.
const int frameVertexCells[16][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1},
                                     {3, 0}, {3, 1}, {2, 2}, {3, 2}, {2, 3}, {3, 3},
                                     {1, 3}, {1, 2}, {0, 3}, {0, 2}};
// Eighteen triangles, all turning the same way: the top row, the right edge,
// the bottom row, the left edge and the centre.
const int frameTriangleCount = 18;
// Each of the nine cells takes two triangles. The first, {0, 2, 1}, goes from grid point (0, 0) to
// (1, 0) to (0, 1), clockwise on a screen whose y points down; a reversed triple would be dropped
// under Direct3D's default culling. The table is not const because DrawIndexedPrimitive takes a
// plain WORD pointer.
WORD frameIndices[frameTriangleCount][3] = {
    {0, 2, 1},    {2, 3, 1},    {2, 4, 3},   {4, 5, 3},   {4, 6, 5},   {6, 7, 5},
    {5, 7, 8},    {7, 9, 8},    {8, 9, 10},  {9, 11, 10}, {8, 10, 12}, {8, 12, 13},
    {13, 12, 14}, {13, 14, 15}, {13, 15, 3}, {1, 3, 15},  {3, 5, 13},  {5, 8, 13}};

// Serves twice: times the text scale it is the step between body lines, and divided by 255 it is
// the height of a glyph in the font texture.
const float largeCellHeight = 29.0f;
const float smallCellHeight = 12.0f;

// Guards every drawing entry point. TextrelRelease clears both initialised and the vertex pointer,
// so calls made after it draw nothing until TextrelInit succeeds again.
int Ready() {
    return TextrelState.initialised && TextrelState.device && TextrelState.vertices;
}

void SetVertex(D3DTLVERTEX *vertex, float x, float y, float z, D3DCOLOR colour, float tu,
               float tv) {
    vertex->sx = x;
    vertex->sy = y;
    vertex->sz = z;
    // The z of 0 that TextrelDisplayWindow passes gives an rhw of 1. A caller's z must stay below
    // 1 to keep rhw positive.
    vertex->rhw = 1.0f - z;
    vertex->color = colour;
    vertex->specular = 0;
    vertex->tu = tu;
    vertex->tv = tv;
}

// Where a window's text is clipped, in pixels.
struct ClipEdges {
    float right;
    float bottom;
};

// The result is already in pixels, ready to compare with the pen position in TextrelDrawText. The
// right edge lies 6 units inside the frame, the same margin that the display leaves on the left.
ClipEdges WindowClip(const TextrelWindow &w) {
    ClipEdges clip;
    clip.right = (w.width + w.x - 6.0f) * TextrelState.scaleX;
    clip.bottom = (w.height + w.y + 9.0f) * TextrelState.scaleY;
    // The body sits below the title bar, so the limit moves down with it. At title scale 0.6 the
    // limit is 9 + 15 = 24 units below y + height, while the body frame ends 0.6 * 23.5 + 16 =
    // 30.1 units below it.
    if (w.flags & TEXTREL_FLAG_TITLE) {
        clip.bottom += w.titleScale > 0 ? TextrelState.scaleY * w.titleScale * 25.0f
                                        : TextrelState.scaleY * 8.0f;
    }
    return clip;
}

} // namespace

// A free slot has flags of 0 and therefore draws neither title nor body. A handle of MAX_WINDOWS
// or more, such as the 0xFFFFFFFF of TextrelCreateDefaultWindow, skips the table access
// altogether.
void TextrelDisplayWindow(DWORD window) {
    if (!Ready()) {
        OutputDebugStringA("TextrelDisplayWindow : You must call TextrelSetTextures() at least "
                           "ONCE\nbefore using this function!!!\n");
        return;
    }
    TextrelSetRenderStates(0);
    if (window < MAX_WINDOWS) {
        const TextrelWindow &w = textrelWindows[window];
        // Stays 0 without a title, so that the body frame starts right at w.y.
        float titleHeight = 0.0f;
        if (w.flags & TEXTREL_FLAG_TITLE) {
            // A title scale of 0.6 gives a bar of 30.1 units; the small font, chosen by a negative
            // scale, gets a fixed 24.
            titleHeight = w.titleScale < 0 ? 24.0f : w.titleScale * 23.5f + 16.0f;
            if (!(w.flags & TEXTREL_FLAG_NO_FRAME))
                TextrelDrawWindowFrame(window, w.titleBarColour, 0, w.x, w.y, w.width, titleHeight);
            TextrelDrawText(window, 0, w.x + 6, w.y + 7, w.titleScale, w.leftTitleColour,
                            w.leftTitle);
            if (w.rightTitle) {
                // Right-aligned 6 units from the edge unless it would overlap the left title.
                float right = w.width - TextrelGetTextWidth(w.titleScale, w.rightTitle) - 6;
                // Both values count from the window's left edge. With a width of 200 and a right
                // title of 50 the start is 144, but a leftTitleWidth of 160 pushes it to 160. That
                // field already includes 10 units beyond the left title, which itself starts 6
                // units in, so 4 units stay free between the two.
                if (right < w.leftTitleWidth)
                    right = w.leftTitleWidth;
                TextrelDrawText(window, 0, w.x + right, w.y + 7, w.titleScale, w.rightTitleColour,
                                w.rightTitle);
            }
        }
        if ((w.flags & TEXTREL_FLAG_BODY) && w.text) {
            if (!(w.flags & TEXTREL_FLAG_NO_FRAME))
                TextrelDrawWindowFrame(window, w.windowColour, 0, w.x, w.y + titleHeight, w.width,
                                       w.height);
            // Must agree with the line height in TextrelAdjustWindowSize, or a fitted frame no
            // longer matches its lines. At scale 0.5 the step is 14.5 units.
            float lineHeight = w.textScale < 0 ? smallCellHeight : w.textScale * largeCellHeight;
            // Every line is a string of its own that starts at a multiple of columns and ends at
            // its zero byte, so an unused line simply yields no quads.
            for (DWORD i = 0; i < w.lines; ++i) {
                TextrelDrawText(window, 0, w.x + 6, w.y + titleHeight + i * lineHeight + 6,
                                w.textScale, w.textColour, w.text + i * w.columns);
            }
        }
    }
    // Runs for an out-of-range handle too, since the states were saved before the handle was
    // checked.
    TextrelSetRenderStates(1);
}

int TextrelDrawWindowFrame(DWORD window, D3DCOLOR colour, float z, float x, float y, float width,
                           float height) {
    // The top byte of the colour is its alpha; a wholly transparent frame is not submitted, and
    // the caller gets 0.
    if (!Ready() || (colour >> 24) == 0)
        return 0;
    // A handle outside the table still gets a frame, with the bevelled image and blending where
    // the device allows it.
    DWORD flags = window < MAX_WINDOWS ? textrelWindows[window].flags : 0;

    // With x = 10 and width = 100 the grid lines fall at 10, 16, 104 and 110. The width and height
    // should be at least 12, or the inner lines cross.
    const float columns[4] = {x, x + 6, x + width - 6, x + width};
    const float rows[4] = {y, y + 6, y + height - 6, y + height};
    D3DTLVERTEX vertices[16];
    for (int i = 0; i < 16; ++i) {
        int column = frameVertexCells[i][0];
        int row = frameVertexCells[i][1];
        // The images are stored bottom-up, so tv = 1 at the top shows them upright.
        SetVertex(&vertices[i], columns[column] * TextrelState.scaleX,
                  rows[row] * TextrelState.scaleY, z, colour, frameCuts[column] / 16.0f,
                  1.0f - frameCuts[row] / 16.0f);
    }

    IDirect3DDevice7 *device = TextrelState.device;
    int opaque = (flags & TEXTREL_FLAG_OPAQUE) || !TextrelState.blendFrames;
    // Set for each frame, because the opaque flag can differ from window to window.
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, opaque ? FALSE : TRUE);
    int slot = flags & TEXTREL_FLAG_PLAIN
                   ? (opaque ? TEXTREL_SLOT_PLAIN_OPAQUE : TEXTREL_SLOT_PLAIN)
                   : (opaque ? TEXTREL_SLOT_BEVEL_OPAQUE : TEXTREL_SLOT_BEVEL);
    device->SetTexture(0, TextrelState.textures[slot]);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, tlVertexFormat, vertices, 16, frameIndices[0],
                                 frameTriangleCount * 3, 0);
    // Characters need blending whatever the frame used, as their shape exists only in the alpha of
    // the font texture.
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    return 1;
}

// Walks the string with a pen in pixels, writes four vertices for each visible glyph and submits
// them all in one call. Spaces and line breaks only move the pen. A negative scale picks the small
// font at its fixed size.
void TextrelDrawText(DWORD window, float z, float x, float y, float scale, D3DCOLOR colour,
                     const char *text) {
    if (!Ready() || window >= MAX_WINDOWS)
        return;
    const float scaleX = TextrelState.scaleX;
    const float scaleY = TextrelState.scaleY;
    const int large = scale >= 0;
    // The tables hold widths as fractions of the texture. A width of 0.04 at scale 0.5 and scaleX
    // 1 becomes 0.04 * 127.5 = 5.1 pixels, the same figure that TextrelGetTextWidth finds in
    // virtual units.
    const float advance = scale > 0 ? scaleX * scale * 255.0f : scaleX * 255.0f;
    const float lineHeight = scale > 0 ? scaleY * scale * 27.0f : scaleY * 12.0f;
    const float space = scale > 0 ? scaleX * scale * 10.0f : scaleX * 5.0f;

    float px = x * scaleX;
    float py = y * scaleY;
    const float lineStart = px;

    int clipped = window != 0;
    ClipEdges clip = {0, 0};
    if (clipped) {
        const TextrelWindow &w = textrelWindows[window];
        // Text addressed to a deleted window is dropped here, before its cleared fields could
        // serve as clip edges.
        if (!(w.flags & TEXTREL_FLAG_IN_USE))
            return;
        clip = WindowClip(w);
    }

    const float *tableU = large ? textrelLargeU : textrelSmallU;
    const float *tableV = large ? textrelLargeV : textrelSmallV;
    const float *tableWidth = large ? textrelLargeWidth : textrelSmallWidth;
    // In the bottom-up image v grows towards the top of the glyph, so subtracting this lowers the
    // sampled edge; 1 / 230 is about 1.1 of the 256 texels.
    const float topOffset = large ? 1.0f / 230.0f : 0.0001f;
    const float glyphHeight = large ? largeCellHeight / 255.0f : smallCellHeight / 255.0f;
    const float clippedHeight = large ? 28.0f / 255.0f : 12.0f / 255.0f;

    D3DTLVERTEX *vertices = TextrelState.vertices;
    DWORD quads = 0;
    // Advance of the last glyph, added to the pen only when another glyph follows.
    float pending = 0.0f;
    // Read as unsigned, since a negative char would index in front of the 256-entry tables. Null
    // counts as an empty string.
    const unsigned char *c = reinterpret_cast<const unsigned char *>(text ? text : "");
    // The count includes spaces and line breaks, so there are at most 5000 quads, which is what
    // the vertex memory and the index list hold.
    for (int count = 0; *c && count < TEXTREL_MAX_CHARACTERS; ++c, ++count) {
        if (*c == ' ') {
            px += space;
            continue;
        }
        if (*c == '\n') {
            // The pending advance brings the next glyph back to the line start.
            px = lineStart - pending;
            py += lineHeight;
            continue;
        }
        px += pending;
        float u = tableU[*c];
        float top = tableV[*c] - topOffset;
        float tw = tableWidth[*c];
        float th = glyphHeight;
        float glyphWidth = advance * tw;
        float qw = glyphWidth;
        float qh = lineHeight;
        // Digits advance by one fixed width so that figures line up.
        pending = *c >= '0' && *c <= '9' ? advance * tableWidth['0'] : glyphWidth;
        if (clipped) {
            // Goes on instead of stopping, because a later line break can bring the pen back
            // inside the right edge.
            if (px > clip.right || py > clip.bottom)
                continue;
            // Cuts the quad and its texture width by the same share, so the glyph is cropped and
            // not squeezed: with the edge at 100, px at 96 and a glyph 8 wide, both are halved.
            if (px < clip.right && clip.right < px + glyphWidth) {
                qw = clip.right - px;
                tw = tw * (clip.right - px) / glyphWidth;
            }
            if (py < clip.bottom && clip.bottom < py + lineHeight) {
                qh = clip.bottom - py;
                // The visible share of the line sets the texture height: 6 of 12 pixels left above
                // the edge take half of clippedHeight.
                th = (clip.bottom - py) / lineHeight * clippedHeight;
            }
        }
        D3DTLVERTEX *quad = &vertices[quads * 4];
        // The order top left, top right, bottom left, bottom right is the one that FillQuadIndices
        // expects.
        SetVertex(&quad[0], px, py, z, colour, u, top);
        SetVertex(&quad[1], px + qw, py, z, colour, u + tw, top);
        SetVertex(&quad[2], px, py + qh, z, colour, u, top - th);
        SetVertex(&quad[3], px + qw, py + qh, z, colour, u + tw, top - th);
        ++quads;
    }

    IDirect3DDevice7 *device = TextrelState.device;
    device->SetTexture(0, TextrelState.textures[TEXTREL_SLOT_FONT]);
    if (quads > 0) {
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, tlVertexFormat, vertices, quads * 4,
                                     TextrelState.quadIndices, quads * 6, 0);
    }
}

// Mode 0 must come first and must not be repeated before the restore, or the tool's own states
// would replace the scene's in the saved set. Each state changed below has a field, a read and a
// write-back; a new one needs all three.
void TextrelSetRenderStates(int mode) {
    if (!Ready())
        return;
    IDirect3DDevice7 *device = TextrelState.device;
    TextrelSavedStates &s = TextrelState.saved;
    if (mode == 0) {
        // GetTexture adds a reference that the saved pointer must not keep.
        s.texture = nullptr;
        // The scene has to keep its texture alive until the restore, because the device gives up
        // its own reference once the tool binds another texture.
        device->GetTexture(0, &s.texture);
        if (s.texture)
            s.texture->Release();
        device->GetTextureStageState(0, D3DTSS_TEXCOORDINDEX, &s.texCoordIndex);
        device->GetTextureStageState(0, D3DTSS_COLOROP, &s.colourOp0);
        device->GetTextureStageState(1, D3DTSS_COLOROP, &s.colourOp1);
        device->GetTextureStageState(0, D3DTSS_ALPHAOP, &s.alphaOp0);
        device->GetTextureStageState(1, D3DTSS_ALPHAOP, &s.alphaOp1);
        device->GetTextureStageState(0, D3DTSS_COLORARG1, &s.colourArg1);
        device->GetTextureStageState(0, D3DTSS_COLORARG2, &s.colourArg2);
        device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &s.alphaArg1);
        device->GetTextureStageState(0, D3DTSS_ALPHAARG2, &s.alphaArg2);
        device->GetTextureStageState(0, D3DTSS_MAGFILTER, &s.magFilter);
        device->GetTextureStageState(0, D3DTSS_MINFILTER, &s.minFilter);
        device->GetRenderState(D3DRENDERSTATE_FOGENABLE, &s.fogEnable);
        device->GetRenderState(D3DRENDERSTATE_ZENABLE, &s.zEnable);
        device->GetRenderState(D3DRENDERSTATE_ZFUNC, &s.zFunc);
        device->GetRenderState(D3DRENDERSTATE_SPECULARENABLE, &s.specularEnable);
        device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &s.alphaBlendEnable);
        device->GetRenderState(D3DRENDERSTATE_SRCBLEND, &s.srcBlend);
        device->GetRenderState(D3DRENDERSTATE_DESTBLEND, &s.destBlend);
        device->GetRenderState(D3DRENDERSTATE_SHADEMODE, &s.shadeMode);

        // Depth test on with ALWAYS: text is never hidden by the scene, and
        // z-write stays as the scene set it.
        device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
        device->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
        device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        // Disabling stage 1 ends the texture cascade, so only stage 0 shapes the result.
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        // Texel times vertex colour, for both colour and alpha: the white font takes on the text
        // colour, and the frame images are tinted by the window colour.
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
        // Vertex fog reads its factor from the specular alpha of pre-transformed vertices, which
        // SetVertex leaves at 0, so fog left on could cover the text with the fog colour.
        device->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
        return;
    }
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, s.zEnable);
    device->SetRenderState(D3DRENDERSTATE_ZFUNC, s.zFunc);
    device->SetRenderState(D3DRENDERSTATE_FOGENABLE, s.fogEnable);
    device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, s.specularEnable);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, s.alphaBlendEnable);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, s.srcBlend);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, s.destBlend);
    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, s.shadeMode);
    // A null pointer unbinds the stage, so that no texture of the tool stays behind when the scene
    // had none.
    device->SetTexture(0, s.texture);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, s.texCoordIndex);
    device->SetTextureStageState(0, D3DTSS_COLOROP, s.colourOp0);
    device->SetTextureStageState(1, D3DTSS_COLOROP, s.colourOp1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, s.alphaOp0);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, s.alphaOp1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, s.colourArg1);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, s.colourArg2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, s.alphaArg1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, s.alphaArg2);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, s.minFilter);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, s.magFilter);
}
