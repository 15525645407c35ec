#!/bin/sh
# Runs the program on its own Xvfb server and acts as the user with xdotool
# (resize, Tab, F12, F5, Alt+Enter there and back, the Buffering menu in full
# screen, Escape); each action is checked on the log and the capture files.
#   window_test.sh <bobling> <work directory>
set -u
program=$1
. "$(dirname "$0")/../session.sh"
start_session "$2" none
make_scratch_directory
captures=$scratch

check "program started" start_program program "-CAPTURE_DIR=$captures"
sleep 1

# A resize rebuilds Direct3D at the new size.
xdotool windowsize "$window" 500 400
check "resize rebuilds" wait_for 2 '^\*\* Kalvex Initialising D3D \*\*$'
sleep 1

xdotool key --window "$window" Tab
check "status line" wait_for 1 '^[0-9]*x[0-9]*x[0-9]*  .*   [0-9]* fps$'

xdotool key --window "$window" F12
check "capture" wait_for 1 '^Kalvex : Screen capture successful$'
check "capture file" test -s "$captures/Screen00.bmp"

count=$(builds)
xdotool key --window "$window" F5
check "z-buffer rebuilds" wait_for $((count + 1)) '^\*\* Kalvex Initialising D3D \*\*$'
sleep 1

count=$(builds)
xdotool key --window "$window" alt+Return
check "full screen" wait_for $((count + 1)) '^\*\* Kalvex Initialising D3D \*\*$'
sleep 1
xdotool key --window "$window" Tab
check "full-screen status line" wait_for 1 '^[0-9]*x[0-9]*x[0-9]*  [Z ]  [SDT]B   [0-9]* fps$'

# The Buffering menu in full screen, by its mnemonics: single buffering, then
# the z-buffer switched again.
menu() {
    for key in "$@"; do
        xdotool key --window "$window" "$key"
        sleep 0.3
    done
}
count=$(builds)
menu alt b s
check "single buffering from the menu" wait_for $((count + 1)) '^\*\* Kalvex Initialising D3D \*\*$'
sleep 1
menu alt b z
check "z-buffer from the menu" wait_for $((count + 2)) '^\*\* Kalvex Initialising D3D \*\*$'
sleep 1
xdotool key --window "$window" Tab
check "single-buffered status line" wait_for 1 '^[0-9]*x[0-9]*x[0-9]*  [Z ]  SB   [0-9]* fps$'

count=$(builds)
xdotool key --window "$window" alt+Return
check "back to a window" wait_for $((count + 1)) '^\*\* Kalvex Initialising D3D \*\*$'
sleep 1

xdotool key --window "$window" F12
check "second capture" wait_for 2 '^Kalvex : Screen capture successful$'
check "second capture file" test -s "$captures/Screen01.bmp"

xdotool key --window "$window" Escape
check "Escape ends the program (exit code 0)" ended_with 0
check "end of program" grep -q '^Kalvex : End of program$' "$log"
end_test
