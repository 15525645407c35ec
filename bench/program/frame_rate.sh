#!/usr/bin/env bash
# The whole program's frame rate: the Release program at 640x480 on the RGB
# Emulation device, offscreen, without waits for the display's refresh, over
# a 1000-frame AUTOKILL run; five runs, each run's frames per second and their
# median.
#   bench/program/frame_rate.sh [program [runs]]
#
# How it counts: the program logs no frame rate in such a run (the framework's
# per-frame measure is not chosen and its status line needs the Tab key), and
# timing the whole process would count start-up (SDL, enumeration, textures)
# and shut-down. So each log line is stamped with the wall clock as it
# arrives, and a run's rate is the frames the AUTOKILL line reports (1001 for
# AUTOKILL_TIME=1000: frames 0 to 1000) over the time from the last texture
# load (the last line before the frame loop begins) to the AUTOKILL line.
set -euo pipefail
export LC_ALL=C # a decimal point in the time stamps

program=${1:-"$(dirname "$0")/../../build/release/bobling"}
runs=${2:-5}
[ -x "$program" ] || { echo "no program at $program (build the Release target bobling)" >&2; exit 1; }

rates=()
for ((run = 1; run <= runs; ++run)); do
    stamped=$(
        env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen vblank_mode=0 \
            "$program" -AUTOKILL_TIME=1000 -RGBDEVICE -WIDTH=640 -HEIGHT=480 2>&1 >/dev/null |
            while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done
    ) || true
    rate=$(awk '
        / Kalvex : Loading texture / { start = $1 }
        / Kalvex AUTOKILL : / { end = $1; frames = $5 }
        END { if (start && end > start) printf "%.1f", frames / (end - start) }' <<<"$stamped")
    if [ -z "$rate" ]; then
        echo "run $run: no frame loop in the log:" >&2
        cut -d' ' -f2- <<<"$stamped" >&2
        exit 1
    fi
    echo "run $run: $rate fps"
    rates+=("$rate")
done
median=$(printf '%s\n' "${rates[@]}" | sort -g | awk '{ v[NR] = $1 }
    END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "median of $runs runs: $median fps"
