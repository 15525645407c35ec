#!/bin/sh
# On a machine with little video memory, under openbox or with no window
# manager: a mode chosen from the Modes menu does not fit in a window, the
# program asks to go full screen, and once the box is answered its window has
# the focus again and the full-screen picture fills the screen.
#   box_focus_test.sh <bobling> <work directory> openbox|none <profile>
set -u
program=$1
work=$2
manager=$3
profile=$4
rm -rf "$work"
mkdir -p "$work"

. "$(dirname "$0")/../xvfb.sh"
start_xvfb "$work/xvfb.log"
window_manager=""
pid=""
trap 'kill "$xvfb" $window_manager $pid 2>/dev/null' EXIT
[ "$manager" = openbox ] && start_window_manager "$work/openbox.log"

log="$work/program.log"
# Single buffering: the full-screen mode then needs no more memory than the
# window it replaces.
BOBLING_PROFILE=$profile SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" -BUFFER=1 2>"$log" &
pid=$!

. "$(dirname "$0")/../checks.sh"
focused() { xdotool getwindowfocus 2>/dev/null; }
focus_is() { [ "$(focused)" = "$1" ]; }
# box_shown: the program's other window, the box, as $box.
box_shown() {
    box=$(xwininfo -root -tree | awk -v window="$(printf '0x%x' "$window")" \
        '$1 ~ /^0x/ && $1 != window && /BOBLING/ {print $1; exit}')
    [ -n "$box" ]
}
# The 800x600 mode fills the 1280x1024 screen's width, 960 rows high between
# bars of 32; the picture left behind in the window's top-left corner by a
# program that did not draw in full screen covers 640x500 of it.
# lit <picture> <geometry>: that part of the picture is not black.
lit() {
    [ "$(convert "$1" -crop "$2" +repage -format '%[fx:mean > 0.05]' info:)" = 1 ]
}
# picture_fills_the_screen_and_moves: two shots of the screen a moment
# apart differ (the program draws) and the later one is lit outside that
# corner, down to the bottom bar.
picture_fills_the_screen_and_moves() {
    import -window root "$work/before.png" 2>/dev/null && sleep 0.5 &&
        import -window root "$work/after.png" 2>/dev/null &&
        [ "$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)" -gt 1000 ] &&
        lit "$work/after.png" 1280x492+0+500 && lit "$work/after.png" 640x460+640+32
}

check "first build" wait_for 1 '^\*\* Kalvex Initialising D3D \*\*$'
window=$(xdotool search --sync --name "BOBLING Specular Highlights" | head -n 1)
check "window found" test -n "$window"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
check "window focused" until_true focus_is "$window"

# The menus are there once the program answers Tab with a status line.
xdotool key --window "$window" Tab
check "program running" wait_for 1 '^[0-9]*x[0-9]*x[0-9]*  '
# The mouse chooses Modes (in the menu bar at the window's top) and then
# 800x600x32, listed under Full Screen and a separator.
xdotool mousemove --window "$window" 189 9 click 1
xdotool mousemove --window "$window" 226 57 click 1
check "the window does not fit" wait_for 1 '^Kalvex \*WARNING\* : Not enough memory for Z-Buffer\.$'
check "the box is shown" until_true box_shown
# openbox gives the new box the focus; on a bare server the test does, as
# a window manager would.
[ "$manager" = openbox ] || xdotool windowfocus "$box"
check "the box has the focus" until_true focus_is "$(printf '%d' "$box")"
xdotool key --window "$box" Return
check "full screen built" wait_for 2 '^\*\* Kalvex Initialising D3D \*\*$'
check "the window has the focus again" until_true focus_is "$window"
check "the picture fills the screen and moves" until_true picture_fills_the_screen_and_moves
# It goes on doing so once the focus events of the box's time are heard.
sleep 1
check "the window keeps the focus" focus_is "$window"
check "the picture goes on moving" picture_fills_the_screen_and_moves

xdotool key --window "$window" Escape
check "Escape ends the program (exit code 0)" ended_with 0

if [ "$failures" -ne 0 ]; then
    echo "--- log"
    cat "$log"
    exit 1
fi
exit 0
