#!/bin/sh
# On a machine with little video memory, under openbox or with no window
# manager: a mode chosen from the Modes menu does not fit in a window, the
# program asks to go full screen, and once the box is answered its window has
# the focus again and the full-screen picture fills the screen.
#   box_focus_test.sh <bobling> <work directory> openbox|none <profile>
set -u
program=$1
manager=$3
. "$(dirname "$0")/../session.sh"
start_session "$2" "$manager"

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

# Single buffering: the full-screen mode then needs no more memory than the
# window it replaces.
export BOBLING_PROFILE="$4"
check "program started" start_program program -BUFFER=1
check "window focused" until_true focus_is "$window"

check "a mode that does not fit in the window asks in a box" mode_needing_a_box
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
end_test
