// The framework menu bar and the combined accelerator table.
#pragma once

#include <windows.h>

#include "framework/shell_state.h"

// The framework's command identifiers, the one table the menus and the
// command handler share.
#define D3DFE_CMD_EXIT 19802
#define D3DFE_CMD_SCREEN_CAPTURE 19803
#define D3DFE_CMD_STATUS 19804
#define D3DFE_CMD_VSYNC 39805
#define D3DFE_CMD_ZBUFFER 39810
#define D3DFE_CMD_CLEAR 39823
#define D3DFE_CMD_FULLSCREEN 49809
// The lists: entry i has the base plus i, one id per entry the tables can hold.
#define D3DFE_CMD_DRIVER_BASE 29810
#define D3DFE_CMD_DRIVER_LAST (D3DFE_CMD_DRIVER_BASE + D3DFE_MAX_DRIVERS - 1)
#define D3DFE_CMD_DEVICE_BASE 29820
#define D3DFE_CMD_DEVICE_LAST (D3DFE_CMD_DEVICE_BASE + D3DFE_MAX_DEVICES - 1)
#define D3DFE_CMD_ZFORMAT_BASE 39811
#define D3DFE_CMD_ZFORMAT_LAST (D3DFE_CMD_ZFORMAT_BASE + D3DFE_MAX_ZFORMATS - 1)
// Buffering modes are 1, 2 and 3: the ids are the base plus the mode.
#define D3DFE_CMD_BUFFERING_BASE 39819
#define D3DFE_CMD_BUFFERING_LAST (D3DFE_CMD_BUFFERING_BASE + 3)
#define D3DFE_CMD_MODE_BASE 49810
#define D3DFE_CMD_MODE_LAST (D3DFE_CMD_MODE_BASE + D3DFE_MAX_MODES - 1)

// Builds the menu bar with the application's menu merged in; always 1.
int D3DFEBuildMenus(void);
// Sets the check marks and enabled states to match the configuration.
void D3DFEUpdateMenus(void);
// Joins the application's accelerators with the framework's seven keys.
void D3DFEBuildAccelerators(void);
