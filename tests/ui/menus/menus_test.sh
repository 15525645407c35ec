#!/bin/sh
# Runs the small menu program on its own Xvfb server and uses its menu bar
# with the mouse and the keyboard; the look is checked on screenshots, the
# messages on the program's log.
#   menus_test.sh <program> <work directory>
set -u
program=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

. "$(dirname "$0")/../xvfb.sh"
start_xvfb "$work/xvfb.log"
pid=""
trap 'kill "$xvfb" 2>/dev/null; [ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT

log="$work/program.log"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" 2>"$log" &
pid=$!

. "$(dirname "$0")/../checks.sh"
# wait_for <count> <line>: until the log has at least count such lines.
wait_for() {
    tries=0
    while [ "$(grep -c -x -- "$2" "$log")" -lt "$1" ]; do
        tries=$((tries + 1))
        [ "$tries" -gt 50 ] && return 1
        sleep 0.1
    done
    return 0
}
shot() { # shot <name>: the whole screen once the picture has settled
    sleep 0.5
    import -window root "$work/$1.png"
}
# darkest <shot> <x> <y> <width> <height>: the darkest grey level (0-255)
# of a rectangle relative to the window's top-left corner.
darkest() {
    convert "$work/$1.png" -crop "${4}x${5}+$((left + $2))+$((top + $3))" +repage \
        -colorspace gray -format '%[fx:int(255*minima+0.5)]' info:
}
below() { [ "$1" -lt "$2" ]; }
between() { [ "$1" -gt "$2" ] && [ "$1" -lt "$3" ]; }

check "program ready" wait_for 1 "ready"
window=$(xdotool search --sync --name "Menu Test" | head -n 1)
check "window found" test -n "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
left=$X
top=$Y
xdotool windowfocus --sync "$window" 2>/dev/null

# The box of File hangs under the strip (20 rows): Open 21-40, a separator
# 41-47, Grayed 48-67, Check 68-87, Exit 88-107.
xdotool mousemove $((left + 20)) $((top + 10)) click 1
check "click on File enters the menu loop" wait_for 1 "enter menu loop"
shot mouse_open
check "title text drawn" below "$(darkest mouse_open 5 2 30 16)" 64
check "check mark on Check" below "$(darkest mouse_open 3 70 16 16)" 64
check "no check mark on Open" between "$(darkest mouse_open 3 23 16 16)" 200 256
check "Grayed is grey" between "$(darkest mouse_open 25 50 40 16)" 90 200
check "key label right-aligned" below "$(darkest mouse_open 100 23 80 16)" 64

xdotool mousemove $((left + 40)) $((top + 58)) click 1
sleep 0.3
check "a grayed item chooses nothing" test "$(grep -c '^command' "$log")" -eq 0
xdotool mousemove $((left + 40)) $((top + 78)) click 1
check "clicking Check sends its command" wait_for 1 "command 103"
check "and leaves the loop" wait_for 1 "exit menu loop"

xdotool key F10 Down
check "F10 enters the menu loop" wait_for 2 "enter menu loop"
shot keyboard_open
check "Down opens File with Open highlighted" test "$(convert "$work/keyboard_open.png" \
    -crop "1x1+$((left + 4))+$((top + 24))" -format '%[fx:int(255*b)>int(255*r)+60]' info:)" = 1
xdotool key Right Return
check "Right then Enter chooses Fast" wait_for 1 "command 201"
check "and leaves the loop" wait_for 2 "exit menu loop"

xdotool key F10 Escape
check "Escape leaves without a command" wait_for 3 "exit menu loop"
check "no other command" test "$(grep -c '^command' "$log")" -eq 2

xdotool key alt
xdotool key f x
check "Alt then the mnemonics choose Exit" wait_for 1 "command 104"
tries=0
while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 50 ]; do
    tries=$((tries + 1))
    sleep 0.1
done
check "the program ended" sh -c "! kill -0 $pid 2>/dev/null"
pid=""

[ "$failures" -eq 0 ] || { echo "$failures failure(s); log:"; cat "$log"; exit 1; }
echo "all passed"
