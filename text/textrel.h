// The text tool: framed text windows drawn over the 3D picture as textured,
// pre-transformed quads. Positions are virtual 640 x 480 units.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

// ------------------------------------------------------------------ limits
#define MAX_WINDOWS 500
#define TEXTREL_MAX_CHARACTERS 5000
#define TEXTREL_MAX_VERTICES (TEXTREL_MAX_CHARACTERS * 4)
#define TEXTREL_MAX_INDICES (TEXTREL_MAX_CHARACTERS * 6)
#define TEXTREL_TEXTURE_SLOTS 5
#define TEXTREL_TITLE_BYTES 1000

// Texture slots.
#define TEXTREL_SLOT_FONT 0
#define TEXTREL_SLOT_BEVEL 1
#define TEXTREL_SLOT_PLAIN 2
#define TEXTREL_SLOT_BEVEL_OPAQUE 3
#define TEXTREL_SLOT_PLAIN_OPAQUE 4

// Window flag bits.
#define TEXTREL_FLAG_IN_USE 0x01
#define TEXTREL_FLAG_BODY 0x02
#define TEXTREL_FLAG_TITLE 0x04
#define TEXTREL_FLAG_OPAQUE 0x10
#define TEXTREL_FLAG_NO_FRAME 0x20
#define TEXTREL_FLAG_AUTO_SIZE 0x40
#define TEXTREL_FLAG_PLAIN 0x80

// Commands of TextrelSetWindowFlags, applied in this order.
#define TEXTREL_SHOW_BODY 0x01
#define TEXTREL_HIDE_BODY 0x02
#define TEXTREL_SHOW_TITLE 0x04
#define TEXTREL_HIDE_TITLE 0x08
#define TEXTREL_OPAQUE 0x10
#define TEXTREL_NO_FRAME 0x20
#define TEXTREL_AUTO_SIZE 0x40
#define TEXTREL_PLAIN 0x80

// Device state that a display saves before drawing and writes back after it.
struct TextrelSavedStates {
    IDirectDrawSurface7 *texture;
    DWORD texCoordIndex, colourOp0, colourOp1, alphaOp0, alphaOp1;
    DWORD colourArg1, colourArg2, alphaArg1, alphaArg2, magFilter, minFilter;
    DWORD fogEnable, zEnable, zFunc, specularEnable, alphaBlendEnable;
    DWORD srcBlend, destBlend, shadeMode;
};

struct TextrelToolState {
    IDirect3DDevice7 *device; // not reference-counted by the tool
    IDirectDraw7 *directDraw;
    int hardwareDevice;
    float scaleX; // virtual units to pixels
    float scaleY;
    int blendFrames; // 0: every frame is drawn opaque
    int initialised;
    int released; // 1 when no textures or vertex memory are held
    D3DTLVERTEX *vertices;
    WORD quadIndices[TEXTREL_MAX_INDICES];
    IDirectDrawSurface7 *imageCopies[TEXTREL_TEXTURE_SLOTS];
    IDirectDrawSurface7 *textures[TEXTREL_TEXTURE_SLOTS];
    TextrelSavedStates saved;
};

struct TextrelWindow {
    DWORD flags; // 0 = free slot
    char *text;
    DWORD columns; // bytes per line: creation width + 1
    DWORD lines;
    DWORD cursor;
    float titleScale;
    float leftTitleWidth;
    D3DCOLOR leftTitleColour;
    D3DCOLOR rightTitleColour;
    D3DCOLOR titleBarColour;
    char *leftTitle;
    char *rightTitle;
    float textScale;
    D3DCOLOR textColour;
    D3DCOLOR windowColour;
    float x, y;
    float width, height;
};

extern TextrelToolState TextrelState;
extern TextrelWindow textrelWindows[MAX_WINDOWS];
extern DWORD nextWindow;

// ------------------------------------------------------------------ set-up
// Builds the five textures and the vertex memory for a device; 1 = ready.
int TextrelInit(IDirect3DDevice7 *device, IDirectDraw7 *directDraw, DWORD screenWidth,
                DWORD screenHeight);
// Releases textures, image copies and vertex memory; safe when nothing is held.
void TextrelRelease();
// Builds texture slot from a square image (mode 0 frame image, 1 font bytes).
int UpLoad4444(int slot, const void *image, int size, int mode);

// ------------------------------------------------------------------ windows
// New window of width characters by lines; returns its handle, 0 on failure.
DWORD TextrelCreateWindow(DWORD width, DWORD lines);
// Frees the window's buffers and marks its slot free.
void TextrelDeleteWindow(DWORD window);
// Deletes every slot.
void TextrelDeleteAllWindows();
// Applies TEXTREL_ commands to the window's flags.
void TextrelSetWindowFlags(DWORD window, DWORD commands);
// Colours, body scale and placement in percent of the screen.
void TextrelSetWindow(DWORD window, D3DCOLOR windowColour, D3DCOLOR textColour, float textScale,
                      float x, float y, float width, float height);
// Title bar colour, title scale and the two titles (null keeps a title).
void TextrelSetWindowTitle(DWORD window, D3DCOLOR titleBarColour, float titleScale,
                           D3DCOLOR leftColour, const char *leftTitle, D3DCOLOR rightColour,
                           const char *rightTitle);
// Appends printf-formatted text with word wrap and scrolling.
void TextrelPrintWindow(DWORD window, const char *format, ...);
// Fits the size to the text: mode 0 both, 1 width, 2 height.
void TextrelAdjustWindowSize(DWORD window, DWORD mode);
// A titled help window or an untitled note, sized to its text; 0xFFFFFFFF without either.
DWORD TextrelCreateDefaultWindow(float x, float y, DWORD width, const char *title,
                                 const char *text);
// Width of a string in virtual units; a negative scale measures the small font.
float TextrelGetTextWidth(float scale, const char *text);

// ------------------------------------------------------------------ drawing
// Draws a window (title bar, body, texts) between BeginScene and EndScene.
void TextrelDisplayWindow(DWORD window);
// Draws a stretched frame; 1 = drawn.
int TextrelDrawWindowFrame(DWORD window, D3DCOLOR colour, float z, float x, float y, float width,
                           float height);
// Draws one string clipped to the window (window 0: unclipped).
void TextrelDrawText(DWORD window, float z, float x, float y, float scale, D3DCOLOR colour,
                     const char *text);
// Mode 0 saves the device state and sets the tool's; mode 1 restores it.
void TextrelSetRenderStates(int mode);
