#!/bin/sh
# The program's end from outside: asked to end (SIGTERM) it closes as with its
# close button; when its X server goes away, with its window shown or while
# it waits for a box to be answered, it ends at once with an error line and a
# non-zero exit code rather than running on without a display.
#   display_lost_test.sh <bobling> <work directory> <profile>
set -u
program=$1
work=$2
profile=$3
rm -rf "$work"
mkdir -p "$work"

. "$(dirname "$0")/../xvfb.sh"
pid=""
trap 'kill "$xvfb" $pid 2>/dev/null' EXIT
. "$(dirname "$0")/../checks.sh"

# start_program <log name> [options ...]: starts the program on a new X
# server of its own and waits for its first picture; sets $pid, $log and
# $window.
start_program() {
    start_xvfb "$work/$1_xvfb.log"
    log="$work/$1.log"
    shift
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" "$@" 2>"$log" &
    pid=$!
    wait_for 1 '^\*\* Kalvex Initialising D3D \*\*$' || return 1
    window=$(xdotool search --sync --name "BOBLING Specular Highlights" | head -n 1)
    [ -n "$window" ]
}
# ended_with_display_lost: the program ends with a non-zero exit code, its
# last line saying why.
ended_with_display_lost() {
    ended_with 1 && tail -n 1 "$log" | grep -q '^bobling: lost the connection to the display :[0-9]*$'
}
# box_shown: the program's other window, the box, as $box.
box_shown() {
    box=$(xwininfo -root -tree | awk -v window="$(printf '0x%x' "$window")" \
        '$1 ~ /^0x/ && $1 != window && /BOBLING/ {print $1; exit}')
    [ -n "$box" ]
}
x_server_killed() {
    kill "$xvfb"
    wait "$xvfb"
}

check "program started" start_program terminated
kill -TERM "$pid"
check "SIGTERM ends it like its close button (exit code 0)" ended_with 0
check "with its last words" grep -q '^Kalvex : End of program$' "$log"
x_server_killed

check "program started again" start_program display_lost
x_server_killed
check "without its X server it ends" ended_with_display_lost

# On a machine with little video memory a mode chosen from the Modes menu
# does not fit in a window, and the program asks (in a box) to go full
# screen.
export BOBLING_PROFILE="$profile"
check "program started for a box" start_program box_shown -BUFFER=1
xdotool key --window "$window" Tab
check "program running" wait_for 1 '^[0-9]*x[0-9]*x[0-9]*  '
xdotool mousemove --window "$window" 189 9 click 1
xdotool mousemove --window "$window" 226 57 click 1
check "the window does not fit" wait_for 1 '^Kalvex \*WARNING\* : Not enough memory for Z-Buffer\.$'
check "the box is shown" until_true box_shown
x_server_killed
check "without its X server the box and the program end" ended_with_display_lost

if [ "$failures" -ne 0 ]; then
    echo "--- log"
    cat "$log"
    exit 1
fi
exit 0
