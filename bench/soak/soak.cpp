// The soak: the whole program for 10,000 frames with 100 reconfigurations
// through the framework's own commands (window and full screen, display
// modes, buffering, z-buffer) and a screen capture every 1,000 frames, driven
// by a thread timer while WinMain runs. Prints the resident memory at the
// first frame, its peak and at the last frame; bench/soak/run.sh adds the
// log's error and warning lines.
//   soak_bench [capture directory]
#include "framework/shell_state.h"
#include "framework/window/menus.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kFrames = 10000;
constexpr int kReconfigurations = 100;
constexpr int kFramesPerReconfiguration = kFrames / (kReconfigurations + 1);
constexpr int kFramesPerCapture = 1000;

// The commands cycled through: each one rebuilds Direct3D.
const UINT kCommands[] = {
    D3DFE_CMD_FULLSCREEN,    D3DFE_CMD_BUFFERING_BASE + 3,
    D3DFE_CMD_MODE_BASE + 1, D3DFE_CMD_FULLSCREEN,
    D3DFE_CMD_ZBUFFER,       D3DFE_CMD_BUFFERING_BASE + 2,
    D3DFE_CMD_ZBUFFER,       D3DFE_CMD_FULLSCREEN,
    D3DFE_CMD_MODE_BASE,     D3DFE_CMD_BUFFERING_BASE + 1,
    D3DFE_CMD_FULLSCREEN,    D3DFE_CMD_BUFFERING_BASE + 2,
};

struct Soak {
    long startKb = 0;
    long peakKb = 0;
    long lastKb = 0;
    int reconfigurations = 0;
    int captures = 0;
    int lastFrame = -1;
};
Soak g_soak;

long ResidentKb() {
    FILE *status = std::fopen("/proc/self/status", "r");
    long kb = 0;
    char line[256];
    while (status && std::fgets(line, sizeof(line), status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            break;
    if (status)
        std::fclose(status);
    return kb;
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    int frame = ShellState.frameCount;
    HWND window = ShellState.window;
    if (frame == g_soak.lastFrame || !window)
        return;
    long kb = ResidentKb();
    if (g_soak.startKb == 0)
        g_soak.startKb = kb;
    g_soak.peakKb = std::max(g_soak.peakKb, kb);
    g_soak.lastKb = kb;
    if (frame / kFramesPerReconfiguration > g_soak.lastFrame / kFramesPerReconfiguration &&
        g_soak.reconfigurations < kReconfigurations && frame > 0) {
        UINT command = kCommands[g_soak.reconfigurations % (sizeof(kCommands) / sizeof(UINT))];
        PostMessageA(window, WM_COMMAND, command, 0);
        ++g_soak.reconfigurations;
    }
    if (frame / kFramesPerCapture > g_soak.lastFrame / kFramesPerCapture && frame > 0) {
        PostMessageA(window, WM_COMMAND, D3DFE_CMD_SCREEN_CAPTURE, 0);
        ++g_soak.captures;
    }
    g_soak.lastFrame = frame;
}

} // namespace

int main(int argc, char **argv) {
    std::string directory = argc > 1 ? argv[1] : "/tmp";
    std::string commandLine = "-AUTOKILL_TIME=" + std::to_string(kFrames) +
                              " -WIDTH=320 -HEIGHT=240 -CAPTURE_DIR=" + directory;
    UINT_PTR timer = SetTimer(nullptr, 0, 1, OnTick);
    int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    KillTimer(nullptr, timer);
    std::printf("soak: exit code %d, %d frames, %d reconfigurations, %d captures asked\n", exitCode,
                ShellState.frameCount, g_soak.reconfigurations, g_soak.captures);
    std::printf("soak: resident memory %ld kB at the first frame, %ld kB at its peak, %ld kB "
                "at the last frame\n",
                g_soak.startKb, g_soak.peakKb, g_soak.lastKb);
    return 0;
}
