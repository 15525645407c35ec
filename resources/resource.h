// Command ids of the demonstration's menu and accelerators, shared by the
// resource script and the scene's code.
#ifndef BOBLING_RESOURCE_H
#define BOBLING_RESOURCE_H

#define IDM_ADD_BOBLING 40001
#define IDM_REMOVE_BOBLING 40002
#define IDM_TOGGLE_TRANSPARENCY 40004
#define IDM_TOGGLE_HELP 40008
#define IDM_NEXT_STEP 40010
#define IDM_PREVIOUS_STEP 40011
#define IDM_STEP_1 40012
#define IDM_STEP_2 40013
#define IDM_STEP_5 40016
#define IDM_STEP_3 40017
#define IDM_STEP_4 40018

// String table entries that ship with the program (no code reads them).
#define IDS_SETTING_NAME 32800
#define IDS_SETTING_MIN 32801
#define IDS_SETTING_MAX 32802
#define IDS_SETTING_DEFAULT 32803
#define IDS_SETTING_STEP 32804

#endif
