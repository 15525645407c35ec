#!/bin/sh
# Runs the program on its own Xvfb server (1280x1024), under openbox or with
# no window manager, goes full screen in the 640x480 mode and moves the
# pointer to the corners of the picture and beyond them. The mode is scaled
# to 1280x960 between bars of 32 rows: the pointer must reach every corner of
# the picture and be held inside it.
#   full_screen_pointer_test.sh <bobling> <work directory> openbox|none
set -u
program=$1
. "$(dirname "$0")/../session.sh"
start_session "$2" "$3"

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

check "program started" start_program program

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
check "Escape ends the program (exit code 0)" ended_with 0
end_test
