#!/bin/sh
# Under openbox, on a machine with little video memory: a mode chosen from the
# Modes menu does not fit in a window, the program asks to go full screen,
# and once the box is answered its window is the active one again, showing
# the picture.
#   box_focus_test.sh <bobling> <work directory> <profile>
set -u
program=$1
work=$2
profile=$3
rm -rf "$work"
mkdir -p "$work"

. "$(dirname "$0")/../xvfb.sh"
start_xvfb "$work/xvfb.log"
window_manager=""
pid=""
trap 'kill "$xvfb" $window_manager $pid 2>/dev/null' EXIT
start_window_manager "$work/openbox.log"

log="$work/program.log"
# Single buffering: the full-screen mode then needs no more memory than the
# window it replaces.
BOBLING_PROFILE=$profile SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" -BUFFER=1 2>"$log" &
pid=$!

. "$(dirname "$0")/../checks.sh"
until_true() { # polls the command for up to 15 s
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -gt 150 ] && return 1
        sleep 0.1
    done
    return 0
}
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
other_active() { ! active_is "$window" && [ -n "$(xdotool getactivewindow 2>/dev/null)" ]; }
# The mean brightness of the whole screen, above a black screen's.
screen_lit() {
    import -window root "$work/screen.png" 2>/dev/null &&
        [ "$(convert "$work/screen.png" -format '%[fx:mean > 0.05]' info:)" = 1 ]
}

check "first build" wait_for 1 '^\*\* Kalvex Initialising D3D \*\*$'
window=$(xdotool search --sync --name "BOBLING Specular Highlights" | head -n 1)
check "window found" test -n "$window"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
check "window active" until_true active_is "$window"

# The menus are there once the program answers Tab with a status line.
xdotool key --window "$window" Tab
check "program running" wait_for 1 '^[0-9]*x[0-9]*x[0-9]*  '
# The mouse chooses Modes (in the menu bar at the window's top) and then
# 800x600x32, listed under Full Screen and a separator.
xdotool mousemove --window "$window" 189 9 click 1
xdotool mousemove --window "$window" 226 57 click 1
check "the window does not fit" wait_for 1 '^Kalvex \*WARNING\* : Not enough memory for Z-Buffer\.$'
check "the box is active" until_true other_active
box=$(xdotool getactivewindow)
xdotool key --window "$box" Return
check "full screen built" wait_for 2 '^\*\* Kalvex Initialising D3D \*\*$'
check "the window is active again" until_true active_is "$window"
check "the picture is shown" until_true screen_lit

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
