// ShellState: the framework's single global state record, alive for the whole
// run, with the enumeration tables and the menu and window fields; and the
// texture table kept beside it.
#pragma once

#include <windows.h>
#include <ddraw.h>
#include <d3d.h>

// ---------------------------------------------------------------- table limits
#define D3DFE_MAX_DRIVERS 5
#define D3DFE_MAX_MODES 52
#define D3DFE_MAX_DEVICES 10
#define D3DFE_MAX_ZFORMATS 8
#define D3DFE_MAX_ACCELERATORS 50
#define D3DFE_MAX_TEXTURES 256
#define D3DFE_MAX_TEXTURE_FORMATS 30

#define D3DFE_CAPTION_SIZE 128
#define D3DFE_CAPTURE_DIRECTORY_SIZE 256
#define D3DFE_PAUSED_MESSAGE_SIZE 64
#define D3DFE_MESSAGE_BUFFER_SIZE 512
#define D3DFE_DRIVER_NAME_SIZE 50
#define D3DFE_DESCRIPTION_SIZE 258

// One configuration to build, in the order D3DFEInitialiseDirect3D takes it.
struct D3DFEChoice {
    int driver;
    int fullScreen;
    int mode;
    int zBuffer;
    int buffering;
    int device;
    int zFormat;
};

// One DirectDraw driver.
struct DriverInfo {
    GUID guid;         // all zero for the primary display driver
    GUID *guidPointer; // null for the primary display driver, else &guid
    char name[D3DFE_DRIVER_NAME_SIZE];
    char description[D3DFE_DESCRIPTION_SIZE]; // the Devices menu text
    DDCAPS caps;
    int canRenderWindowed;
    int sharedVideoMemory; // one pool serves frame and z-buffers
    DWORD totalVideoMemory;
    DWORD freeZBufferMemory;
    DWORD freeFrameBufferMemory;
};

struct DisplayMode {
    DWORD width;
    DWORD height;
    DWORD bpp;
};

// One Direct3D device of a driver.
struct DeviceInfo {
    int hardware; // 1 for the HAL and T&L HAL devices
    D3DDEVICEDESC7 desc;
    int zFormatCount;
    DDPIXELFORMAT zFormats[D3DFE_MAX_ZFORMATS];
    char name[D3DFE_DRIVER_NAME_SIZE];
    char description[D3DFE_DESCRIPTION_SIZE];
};

struct ShellStateRecord {
    // DirectDraw and Direct3D objects of the current set-up.
    IDirectDraw7 *directDraw;
    IDirectDrawSurface7 *primarySurface;
    IDirectDrawSurface7 *backBuffer; // null in single-buffered full screen
    IDirectDrawSurface7 *zBuffer;
    IDirectDrawClipper *clipper;
    IDirect3D7 *direct3D;
    IDirect3DDevice7 *device;

    MSG message; // the message last taken; its wParam is the exit code
    HWND window;
    WNDCLASSA windowClass;
    HINSTANCE instance;
    HINSTANCE previousInstance;
    HICON appIcon;

    DWORD screenWidth;
    DWORD screenHeight;
    DWORD screenBpp;
    DWORD windowStyle;
    DWORD windowWidth; // client size in window mode
    DWORD windowHeight;
    DWORD maxWindowWidth;
    DWORD maxWindowHeight;
    DWORD minWindowWidth;
    DWORD minWindowHeight;

    // Outer window rectangle and frame (D3DFEComputeWindowRect).
    int frameLeft;
    int frameTop;
    DWORD frameWidth;
    DWORD frameHeight;
    DWORD borderWidth;
    DWORD borderHeight;

    // Menus and accelerators.
    HMENU menuBar;
    HMENU fileMenu;
    HMENU devicesMenu;
    HMENU bufferingMenu;
    HMENU modesMenu;
    HMENU appMenu;
    HACCEL accelerators; // the application's table, then the combined one
    ACCEL acceleratorEntries[D3DFE_MAX_ACCELERATORS];

    // State flags (0/1).
    int notReady;
    int minimized;
    int renderingActive;
    int internalChange;
    int windowSizeSet;
    int fullScreen;
    int zBufferOn;
    int clearTarget;
    int displayChanged;
    int viewReady;
    int autoKill;
    int autoKillFired;
    int noZClear;
    int vsync;
    int reclipCursor;
    int cursorShown;

    int bufferingMode; // 1 single, 2 double, 3 triple
    int driverIndex;   // the current choice in the tables below; -1 = none
    int modeIndex;
    int deviceIndex;
    int zFormatIndex;
    int requestedZBits;
    int requestedStencilBits;
    int framesPerSecond;
    int framesSinceTimer;
    int captureFrame;
    int autoKillFrames;
    D3DCOLOR clearColour;
    int setting;
    DWORD preferences; // D3DFE_ flags

    char caption[D3DFE_CAPTION_SIZE];
    char captureDirectory[D3DFE_CAPTURE_DIRECTORY_SIZE];
    char pausedMessage[D3DFE_PAUSED_MESSAGE_SIZE];
    char messageBuffer[D3DFE_MESSAGE_BUFFER_SIZE];

    int frameCount; // frames presented since the start; never reset
    int defaultScreenWidth;
    int defaultScreenHeight;
    int defaultScreenBpp;
    int optionWidth;
    int optionHeight;
    int optionBpp;

    // Enumeration tables.
    int driverCount;
    DriverInfo drivers[D3DFE_MAX_DRIVERS];
    int modeCount[D3DFE_MAX_DRIVERS];
    int defaultMode[D3DFE_MAX_DRIVERS]; // index of 640x480x16, else 0
    DisplayMode modes[D3DFE_MAX_DRIVERS][D3DFE_MAX_MODES];
    int deviceCount[D3DFE_MAX_DRIVERS];
    DeviceInfo devices[D3DFE_MAX_DRIVERS][D3DFE_MAX_DEVICES];
};

extern ShellStateRecord ShellState;

// ---------------------------------------------------------------- texture table
struct TextureFormatInfo {
    DDPIXELFORMAT pixelFormat;
    int redBits;
    int greenBits;
    int blueBits;
    int alphaBits;
};

struct TextureTableRecord {
    TextureFormatInfo formats[D3DFE_MAX_TEXTURE_FORMATS];
    int textureFormatCount;
    int opaqueFormat; // -1 = not chosen yet
    int translucentFormat;
    IDirectDrawSurface7 *textures[D3DFE_MAX_TEXTURES]; // in load order
    int textureCount;
};

extern TextureTableRecord TextureTable;

// Empties the texture table and forgets the format choice (no release).
void D3DFEEmptyTextureTable(void);
