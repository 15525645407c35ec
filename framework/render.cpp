// One frame of the main loop.
#include "framework/render.h"

#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "framework/startup.h"

#include <stdio.h>

// Provisional until frame rendering lands: the AUTOKILL end, the application's
// RenderScene and the frame count; nothing is cleared or presented yet.
BOOL D3DFERender(void) {
    ShellStateRecord &s = ShellState;
    if (s.autoKill == 1 && s.frameCount > s.autoKillFrames) {
        snprintf(s.messageBuffer, sizeof(s.messageBuffer),
                 "Kalvex AUTOKILL : %d frames elapsed, quitting application\n", s.frameCount);
        OutputDebugStringA(s.messageBuffer);
        s.autoKillFired = 1;
        D3DFEShutDown();
        return TRUE;
    }
    if (!RenderScene(s.device)) {
        if (!(s.preferences & D3DFE_NO_FAILURE_MESSAGES))
            OutputDebugStringA("Kalvex *ERROR* : RenderScene failed in D3DFERender()\n");
        return FALSE;
    }
    s.framesSinceTimer++;
    s.frameCount++;
    return TRUE;
}
