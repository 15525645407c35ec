// One frame of the main loop.
#include "framework/render.h"

#include "framework/direct3d_setup.h"
#include "framework/kalvex.h"
#include "framework/shell_state.h"
#include "framework/window/capture.h"

#include <stdio.h>

// Restores one surface when it is lost; FALSE when the restore failed.
static BOOL D3DFERestoreIfLost(IDirectDrawSurface7 *surface) {
    // Any result other than DDERR_SURFACELOST, another error included, counts as nothing to
    // restore.
    if (surface->IsLost() != DDERR_SURFACELOST)
        return TRUE;
    return SUCCEEDED(surface->Restore());
}

// A failed texture or z-buffer doesn't end the pass: the remaining surfaces still get their
// attempt and their own message, and the failure is kept in result for D3DFERender, which then
// gives up the frame.
BOOL CheckForLostSurfaces(void) {
    ShellStateRecord &s = ShellState;
    BOOL result = TRUE;
    for (int i = 0; i < TextureTable.textureCount; i++) {
        if (!D3DFERestoreIfLost(TextureTable.textures[i])) {
            snprintf(s.messageBuffer, sizeof(s.messageBuffer),
                     "Kalvex *ERROR* : Failed to restore texture surface %d\n", i);
            OutputDebugStringA(s.messageBuffer);
            result = FALSE;
        }
    }
    if (s.zBuffer && !D3DFERestoreIfLost(s.zBuffer)) {
        OutputDebugStringA("Kalvex *ERROR* : Failed to restore Z-Buffer surface\n");
        result = FALSE;
    }
    // Restoring the primary surface also restores the back buffers of its chain.
    if (s.primarySurface && !D3DFERestoreIfLost(s.primarySurface)) {
        OutputDebugStringA("Kalvex *ERROR* : Failed to restore primary surface\n");
        return FALSE;
    }
    return result;
}

// Divides the counter frequency by the ticks since the previous reading, which the statics keep
// between calls. At 10,000,000 ticks a second, 200,000 elapsed ticks give 50.
int D3DFEFrameRate(void) {
    static BOOL started = FALSE;
    static DWORD frequency = 0;
    static DWORD lastReading = 0;
    LARGE_INTEGER value;
    if (!started) {
        started = TRUE;
        // Zeroed first, so that a call that stores nothing reads as an unsupported counter. The
        // frequency is then 0 and the result is 0 too.
        value.QuadPart = 0;
        QueryPerformanceFrequency(&value);
        if (value.QuadPart == 0)
            OutputDebugStringA(
                "Kalvex *WARNING* : High resolution performance counter not supported.\n");
        frequency = value.LowPart;
        value.QuadPart = 0;
        QueryPerformanceCounter(&value);
        lastReading = value.LowPart;
    }
    value.QuadPart = 0;
    QueryPerformanceCounter(&value);
    // Unsigned subtraction stays right when the low half wraps once: from 0xFFFFFFF0 to 0x10 is
    // 0x20 ticks. Zero is raised to 1 to keep the division below defined.
    DWORD elapsed = value.LowPart - lastReading;
    if (elapsed == 0)
        elapsed = 1;
    lastReading = value.LowPart;
    return (int)(frequency / elapsed);
}

// The render target copied into the window's client area (window mode).
static BOOL D3DFEPresentToWindow(void) {
    ShellStateRecord &s = ShellState;
    RECT source;
    GetClientRect(s.window, &source);
    // The copy takes no more than the recorded client size. With windowWidth 640 and a client area
    // 800 wide, 640 columns are copied; the destination is built from the same rectangle, so
    // nothing is stretched.
    if (source.right > (LONG)s.windowWidth)
        source.right = (LONG)s.windowWidth;
    if (source.bottom > (LONG)s.windowHeight)
        source.bottom = (LONG)s.windowHeight;
    // A minimised or collapsed window has nothing to show.
    if (source.right - source.left <= 0 || source.bottom - source.top <= 0)
        return TRUE;
    POINT origin = {0, 0};
    // The primary surface covers the screen, so the client rectangle must be moved to screen
    // coordinates before the Blt.
    ClientToScreen(s.window, &origin);
    RECT destination = {source.left + origin.x, source.top + origin.y, source.right + origin.x,
                        source.bottom + origin.y};
    // Blt doesn't synchronise with the display by itself, hence the wait beforehand. A failed wait
    // costs only a warning, and the frame is still copied.
    if (s.vsync == 1 && FAILED(s.directDraw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, NULL)))
        OutputDebugStringA("Kalvex *WARNING* : WaitForVerticalBlank() failed in D3DFERender()\n");
    if (FAILED(s.primarySurface->Blt(&destination, s.backBuffer, &source, DDBLT_WAIT, NULL))) {
        OutputDebugStringA("Kalvex *ERROR* : Blt() failed in D3DFERender()\n");
        return FALSE;
    }
    return TRUE;
}

static BOOL D3DFEPresent(void) {
    ShellStateRecord &s = ShellState;
    if (!s.fullScreen)
        return D3DFEPresentToWindow();
    // Single-buffered, the device has drawn straight into the front buffer.
    if (s.bufferingMode <= 1)
        return TRUE;
    // DDFLIP_WAIT retries while the surface is busy; DDFLIP_NOVSYNC lets the flip happen without
    // waiting for the vertical blank.
    DWORD flags = s.vsync == 1 ? DDFLIP_WAIT : DDFLIP_WAIT | DDFLIP_NOVSYNC;
    if (FAILED(s.primarySurface->Flip(NULL, flags))) {
        OutputDebugStringA("Kalvex *ERROR* : Flip() failed in D3DFERender()\n");
        return FALSE;
    }
    return TRUE;
}

static void D3DFEClearFrame(void) {
    ShellStateRecord &s = ShellState;
    DWORD flags = 0;
    if (s.clearTarget == 1)
        flags |= D3DCLEAR_TARGET;
    if (s.zBuffer && s.noZClear == 0)
        flags |= D3DCLEAR_ZBUFFER;
    // The previous frame may still be being copied out of the back buffer.
    if (s.clearTarget == 1 && !s.fullScreen) {
        // The primary surface is asked because it was the destination of that copy. Any other
        // result, an error included, ends the loop.
        while (s.primarySurface->GetBltStatus(DDGBS_ISBLTDONE) == DDERR_WASSTILLDRAWING) {
        }
    }
    // A count of 0 with no rectangles clears the whole viewport, and 1.0 is the farthest depth.
    // With neither flag set the call is skipped.
    if (flags && FAILED(s.device->Clear(0, NULL, flags, s.clearColour, 1.0f, 0)))
        OutputDebugStringA("Kalvex *WARNING* : Viewport clear failed in D3DFERender()\n");
}

BOOL D3DFERender(void) {
    ShellStateRecord &s = ShellState;
    // The test precedes the count at the end: with autoKillFrames 20, frames 0 to 20 are drawn and
    // the call that finds 21 shuts down. It returns TRUE because this end is not a failure.
    if (s.autoKill == 1 && s.frameCount > s.autoKillFrames) {
        snprintf(s.messageBuffer, sizeof(s.messageBuffer),
                 "Kalvex AUTOKILL : %d frames elapsed, quitting application\n", s.frameCount);
        OutputDebugStringA(s.messageBuffer);
        s.autoKillFired = 1;
        D3DFEShutDown();
        return TRUE;
    }
    if (s.preferences & D3DFE_PER_FRAME_FPS)
        s.framesPerSecond = D3DFEFrameRate();
    // A one-time request: the flag is dropped once the cursor is clipped, and in window mode it
    // stays pending.
    if (s.reclipCursor == 1 && s.fullScreen == 1) {
        D3DFEClipCursorToClient();
        s.reclipCursor = 0;
    }
    D3DFEClearFrame();
    if (!CheckForLostSurfaces()) {
        OutputDebugStringA("Kalvex *ERROR* : CheckForLostSurfaces() failed in D3DFERender()\n");
        return FALSE;
    }
    if (!RenderScene(s.device)) {
        if (!(s.preferences & D3DFE_NO_FAILURE_MESSAGES))
            OutputDebugStringA("Kalvex *ERROR* : RenderScene failed in D3DFERender()\n");
        return FALSE;
    }
    if (!D3DFEPresent())
        return FALSE;
    // frameCount is not yet raised here, so captureFrame counts from 0: CAPTURE=0 takes the first
    // frame, after its presentation.
    if (s.captureFrame != -1 && s.captureFrame == s.frameCount)
        D3DFEScreenCapture(s.captureDirectory);
    // Reached only by a presented frame; the failure returns above leave both counts alone.
    s.framesSinceTimer++;
    s.frameCount++;
    return TRUE;
}
