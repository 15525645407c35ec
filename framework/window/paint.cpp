// Painting while no frames are rendered: the last frame, or the paused message.
#include "framework/window/window_procedure.h"

#include "framework/shell_state.h"

#include <string.h>

// The last rendered frame copied again into the client area; FALSE when
// there is no intact frame to show.
static BOOL D3DFEPaintLastFrame(HWND window) {
    ShellStateRecord &s = ShellState;
    if (s.renderingActive != 1 || !s.backBuffer || !s.primarySurface ||
        s.backBuffer->IsLost() != DD_OK)
        return FALSE;
    RECT client;
    POINT origin = {0, 0};
    GetClientRect(window, &client);
    ClientToScreen(window, &origin);
    RECT destination = {client.left + origin.x, client.top + origin.y, client.right + origin.x,
                        client.bottom + origin.y};
    HRESULT result = s.primarySurface->Blt(&destination, s.backBuffer, &client, DDBLT_WAIT, NULL);
    if (result == DDERR_SURFACELOST) {
        if (FAILED(s.primarySurface->Restore()))
            OutputDebugStringA("Kalvex *WARNING* : Failed to restore primary surface.\n");
    } else if (FAILED(result)) {
        OutputDebugStringA("Kalvex *WARNING* : Blt() failed during painting operation.\n");
    }
    return TRUE;
}

// The paused message centred in white on black.
static void D3DFEPaintPausedMessage(HWND window) {
    ShellStateRecord &s = ShellState;
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    if (!dc)
        return;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, RGB(255, 255, 255));
    // The null pen leaves the right and bottom edges out; one more pixel covers them.
    Rectangle(dc, client.left, client.top, client.right + 1, client.bottom + 1);
    int length = (int)strlen(s.pausedMessage);
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, s.pausedMessage, length, &extent);
    TextOutA(dc, (client.right - extent.cx) / 2, (client.bottom - extent.cy) / 2, s.pausedMessage,
             length);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    ReleaseDC(window, dc);
}

void D3DFEPaint(HWND window) {
    if (!D3DFEPaintLastFrame(window))
        D3DFEPaintPausedMessage(window);
}
