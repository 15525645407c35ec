#!/bin/sh
# Runs the program on its own Xvfb server (1280x1024), under openbox or with
# no window manager, goes full screen in the 640x480 mode and moves the
# pointer to the corners of the picture and beyond them. The mode is scaled
# to 1280x960 between bars of 32 rows: the pointer must reach every corner of
# the picture and be held inside it.
#   full_screen_pointer_test.sh <bobling> <work directory> openbox|none
set -u
program=$1
work=$2
manager=$3
rm -rf "$work"
mkdir -p "$work"

. "$(dirname "$0")/../xvfb.sh"
start_xvfb "$work/xvfb.log"
window_manager=""
pid=""
trap 'kill "$xvfb" $window_manager $pid 2>/dev/null' EXIT
[ "$manager" = openbox ] && start_window_manager "$work/openbox.log"

log="$work/program.log"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" 2>"$log" &
pid=$!

. "$(dirname "$0")/../checks.sh"
# until_true <command ...>: polls the command for up to 15 s.
until_true() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -gt 150 ] && return 1
        sleep 0.1
    done
    return 0
}
size() {
    xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}
is_size() { [ "$(size)" = "$1" ]; }
pointer() { xdotool getmouselocation | awk '{sub("x:", "", $1); sub("y:", "", $2); print $1 "," $2}'; }
is_pointer() { [ "$(pointer)" = "$1" ]; }
# pointer_ends <x> <y> <where>: moves the pointer to x, y until the program
# has it at where, for up to 15 s. The move is made again every second: one
# made while the window is still being placed may be lost.
pointer_ends() {
    tries=0
    until is_pointer "$3"; do
        [ $((tries % 10)) -eq 0 ] && xdotool mousemove "$1" "$2"
        tries=$((tries + 1))
        if [ "$tries" -gt 150 ]; then
            echo "pointer at $(pointer), not $3"
            return 1
        fi
        sleep 0.1
    done
    return 0
}

check "first build" wait_for 1 '^\*\* Kalvex Initialising D3D \*\*$'
window=$(xdotool search --sync --name "BOBLING Specular Highlights" | head -n 1)
check "window found" test -n "$window"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

xdotool key --window "$window" alt+Return
check "full screen" wait_for 2 '^\*\* Kalvex Initialising D3D \*\*$'
check "the window covers the screen" until_true is_size "1280x1024"

# Beyond each corner the pointer is brought back to the picture's corner.
check "top left" pointer_ends 0 0 "0,32"
check "top right" pointer_ends 1279 0 "1279,32"
check "bottom right" pointer_ends 1279 1023 "1279,991"
check "bottom left" pointer_ends 0 1023 "0,991"
# Inside the picture it goes where it is moved and stays there.
xdotool mousemove 1279 991
sleep 1
check "on the bottom-right corner" is_pointer "1279,991"
xdotool mousemove 640 511
sleep 1
check "in the middle" is_pointer "640,511"

xdotool key --window "$window" Escape
until_true sh -c "! kill -0 $pid 2>/dev/null"
check "program ended" sh -c "! kill -0 $pid 2>/dev/null"
wait "$pid"
check "exit code 0" test "$?" -eq 0
pid=""

if [ "$failures" -ne 0 ]; then
    echo "--- log"
    cat "$log"
    exit 1
fi
exit 0
