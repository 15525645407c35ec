#!/usr/bin/env bash
# Runs the soak offscreen without waits for the display's refresh and prints
# its memory figures and every error or warning line of the log.
#   bench/soak/run.sh [build directory]
set -euo pipefail
build=${1:-"$(dirname "$0")/../../build/release"}
program=$build/bench/soak/soak_bench
[ -x "$program" ] || { echo "no soak at $program (build the Release target soak_bench)" >&2; exit 1; }
shots=$(mktemp -d /tmp/bobling_soak_XXXXXX)
log=$shots/log.txt
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy vblank_mode=0 \
  "$program" "$shots" 2>"$log"
echo "soak: $(ls "$shots"/*.bmp 2>/dev/null | wc -l) capture files in $shots"
echo "soak: error and warning lines in the log:"
grep -E '\*ERROR\*|\*WARNING\*' "$log" | sort | uniq -c || echo "  none"
