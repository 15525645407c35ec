// The framework menu bar and the combined accelerator table.
#pragma once

#include <windows.h>

// The framework's command identifiers.
#define D3DFE_CMD_EXIT 19802
#define D3DFE_CMD_SCREEN_CAPTURE 19803
#define D3DFE_CMD_STATUS 19804
#define D3DFE_CMD_VSYNC 39805
#define D3DFE_CMD_ZBUFFER 39810
#define D3DFE_CMD_CLEAR 39823
#define D3DFE_CMD_FULLSCREEN 49809
// The first identifier of each list; entry i has the base plus i.
#define D3DFE_CMD_DRIVER_BASE 29810
#define D3DFE_CMD_DEVICE_BASE 29820
#define D3DFE_CMD_ZFORMAT_BASE 39811
#define D3DFE_CMD_BUFFERING_BASE 39819 // + bufferingMode 1, 2, 3
#define D3DFE_CMD_MODE_BASE 49810

// Builds the menu bar with the application's menu merged in; always 1.
int D3DFEBuildMenus(void);
// Sets the check marks and enabled states to match the configuration.
void D3DFEUpdateMenus(void);
// Joins the application's accelerators with the framework's seven keys.
void D3DFEBuildAccelerators(void);
