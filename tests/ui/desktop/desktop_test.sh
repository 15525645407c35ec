#!/bin/sh
# Runs the program on its own Xvfb server, under openbox or with no window
# manager at all, and checks what a desktop user sees.
#   desktop_test.sh <bobling> <work directory> openbox|none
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
# The top-left corner of the program's own X window (inside any frame).
corner() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x "," y}'
}
size() {
    xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}
is_corner() { [ "$(corner)" = "$1" ]; }
full_screen_trip() {
    count=$(builds)
    xdotool key --window "$window" alt+Return
    wait_for $((count + 1)) '^\*\* Kalvex Initialising D3D \*\*$' || return 1
    xdotool key --window "$window" alt+Return
    wait_for $((count + 2)) '^\*\* Kalvex Initialising D3D \*\*$'
}

check "first build" wait_for 1 '^\*\* Kalvex Initialising D3D \*\*$'
window=$(xdotool search --sync --name "BOBLING Specular Highlights" | head -n 1)
check "window found" test -n "$window"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

# The window is centred on the 1280x1024 screen: the 640x480 client at
# 320, 272 under the 20-row menu bar, wherever the window manager's frame is.
check "window placed as asked" until_true is_corner "320,252"
start=$(corner)
for trip in 1 2 3; do
    check "full screen and back ($trip)" full_screen_trip
    check "the window stays put ($trip)" until_true is_corner "$start"
done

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
