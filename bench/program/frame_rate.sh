#!/usr/bin/env bash
# The whole program's frame rate without waits for the display's refresh, over
# 1000-frame AUTOKILL runs of the Release program: at 640x480 in a window
# offscreen, and full screen at the desktop's own size on an Xvfb desktop of
# 1920x1080 and of 2560x1440 (32 bits per pixel), each on the RGB Emulation
# device and (hal-...) on the device the program chooses by default when the
# hardware devices are offered (BOBLING_HARDWARE_DEVICES=1: the T&L HAL, drawn
# by OpenGL; on llvmpipe that is the processor too). The settings are
# interleaved, run by run, so that a machine whose speed changes from minute
# to minute slows them alike; each run's frames per second, then each one's
# median.
#   bench/program/frame_rate.sh [program [runs]]
# BOBLING_RASTER_THREADS and the like pass through; pin the whole script with
# taskset to compare versions on chosen processors.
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
. "$(dirname "$0")/../../tests/ui/xvfb.sh"

program=${1:-"$(dirname "$0")/../../build/release/bobling"}
runs=${2:-5}
[ -x "$program" ] || { echo "no program at $program (build the Release target bobling)" >&2; exit 1; }

work=$(mktemp -d)
servers=()
trap 'for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT

# One Xvfb desktop per full-screen size, started once: name -> DISPLAY.
declare -A displays
for size in 1920x1080 2560x1440; do
    start_xvfb "$work/xvfb-$size.log" "${size}x24"
    servers+=("$xvfb")
    displays[$size]=$DISPLAY
done
unset DISPLAY

# One run of a setting; prints its frames per second.
run_once() {
    local name=$1 stamped
    local -a environment options device=(-RGBDEVICE) offered=()
    if [[ $name == hal-* ]]; then
        device=()
        offered=(BOBLING_HARDWARE_DEVICES=1)
        name=${name#hal-}
    fi
    case $name in
    window-640x480)
        environment=(-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen)
        options=(-WIDTH=640 -HEIGHT=480) ;;
    *)
        local size=${name#fullscreen-}
        environment=(-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="${displays[$size]}")
        options=(-FULLSCREEN -WIDTH="${size%x*}" -HEIGHT="${size#*x}" -BPP=32) ;;
    esac
    stamped=$(
        env "${environment[@]}" "${offered[@]}" SDL_AUDIODRIVER=dummy vblank_mode=0 \
            "$program" -AUTOKILL_TIME=1000 "${device[@]}" "${options[@]}" 2>&1 >/dev/null |
            while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done
    ) || true
    awk '
        / Kalvex : Loading texture / { start = $1 }
        / Kalvex AUTOKILL : / { end = $1; frames = $5 }
        END { if (start && end > start) printf "%.1f", frames / (end - start) }' <<<"$stamped" ||
        true
    if ! awk '/ Kalvex AUTOKILL : /{ found = 1 } END { exit !found }' <<<"$stamped"; then
        echo "$name: no frame loop in the log:" >&2
        cut -d' ' -f2- <<<"$stamped" >&2
        return 1
    fi
}

settings=(window-640x480 fullscreen-1920x1080 fullscreen-2560x1440
    hal-window-640x480 hal-fullscreen-1920x1080 hal-fullscreen-2560x1440)
declare -A rates
for ((run = 1; run <= runs; ++run)); do
    for name in "${settings[@]}"; do
        rate=$(run_once "$name")
        echo "run $run, $name: $rate fps"
        rates[$name]+="$rate "
    done
done
for name in "${settings[@]}"; do
    median=$(tr ' ' '\n' <<<"${rates[$name]}" | grep . | sort -g | awk '{ v[NR] = $1 }
        END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    echo "$name: median of $runs runs: $median fps"
done
