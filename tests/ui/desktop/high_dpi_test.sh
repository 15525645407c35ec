#!/bin/sh
# Runs the program on a 3840x2160 Xvfb server whose desktop asks for 192 dpi
# (Xft.dpi, as desktops set it), under openbox or with no window manager: the
# window is magnified twice, the picture fills it, a click on the menu at its
# magnified place works, and full screen still covers the screen.
#   high_dpi_test.sh <bobling> <work directory> openbox|none
set -u
program=$1
. "$(dirname "$0")/../session.sh"
start_session "$2" "$3" 3840x2160x24
echo "Xft.dpi: 192" | xrdb -nocpp -merge
make_scratch_directory
captures=$scratch

# The window's own picture, cut from a shot of the screen.
window_shot() {
    window_geometry
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "${width}x${height}+${left}+${top}" +repage "$work/window.png"
}
# Every program pixel is a 2x2 block: halving and doubling changes nothing.
magnified_twice() {
    convert "$work/window.png" -sample 50% -sample 200% "$work/resampled.png"
    [ "$(compare -metric AE "$work/window.png" "$work/resampled.png" null: 2>&1)" = 0 ]
}
# The brightest level (0-255) of the window's last 16 rows and columns.
corner_level() {
    convert "$work/window.png" -gravity southeast -crop 16x16+0+0 +repage -colorspace gray \
        -format '%[fx:int(255*maxima+0.5)]' info:
}

# pop_up_shown: the program's other window on the screen, the pop-up of an
# open menu, as $pop_up; pop_up_geometry sets $box_left, $box_top (from the
# program window's corner), $box_width and $box_height.
pop_up_shown() {
    pop_up=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -v "^$window\$" | head -n 1)
    [ -n "$pop_up" ]
}
pop_up_geometry() {
    window_geometry
    eval "$(xwininfo -id "$pop_up" | awk '/Absolute upper-left X/ {print "box_left=" $4}
        /Absolute upper-left Y/ {print "box_top=" $4}
        /Width:/ {print "box_width=" $2} /Height:/ {print "box_height=" $2}')"
    box_left=$((box_left - left))
    box_top=$((box_top - top))
    echo "     File's box: ${box_width}x$box_height at $box_left,$box_top of the window"
}
# open_file_menu <scale>: a click on File, the first title (program pixels
# 0-20 down, from the left edge), opens its box.
open_file_menu() {
    window_geometry
    xdotool mousemove $((left + $1 * 15)) $((top + $1 * 10)) click 1
    until_true pop_up_shown
}

# The program told to keep its pixels shows the File box as it is.
export BOBLING_SCALE=1
check "unmagnified program started" start_program unmagnified
unset BOBLING_SCALE
check "unmagnified: File opens" open_file_menu 1
pop_up_geometry
plain_left=$box_left plain_top=$box_top plain_width=$box_width plain_height=$box_height
check "unmagnified: the box hangs below the 20-row bar" test "$plain_top" -eq 20
xdotool key --window "$window" Escape Escape Escape
check "unmagnified: Escape ends the program (exit code 0)" ended_with 0

check "program started" start_program program "-CAPTURE_DIR=$captures"

# The program sees its own pixels: the status line gives the client size.
xdotool key --window "$window" Tab
check "status line" wait_for 1 '^[0-9]*x[0-9]*x[0-9]*  .*   [0-9]* fps$'
client=$(grep -m 1 '^[0-9]*x[0-9]*x[0-9]*  ' "$log" | cut -d x -f 1,2)
check "the program sees a 640x480 client" test "$client" = 640x480
check "the window is twice the client and its menu bar" until_true is_size "1280x1000"
sleep 1
window_shot
check "the picture is magnified twice" magnified_twice
check "the picture reaches the window's corner" test "$(corner_level)" -gt 0

# File's box is magnified as the bar is, twice the size it has unmagnified,
# and hangs below its title in the magnified bar.
check "File opens" open_file_menu 2
pop_up_geometry
check "the box is magnified twice" \
    test "$box_width" -eq $((2 * plain_width)) -a "$box_height" -eq $((2 * plain_height))
check "the box hangs below the magnified bar" \
    test "$box_left" -eq $((2 * plain_left)) -a "$box_top" -eq $((2 * plain_top))
# Its first item, Screen capture, is the row under the bar.
xdotool mousemove $((left + 2 * 30)) $((top + 2 * 30)) click 1
check "the menu item at its magnified place is chosen" \
    wait_for 1 '^Kalvex : Screen capture successful$'

count=$(builds)
xdotool key --window "$window" alt+Return
check "full screen" wait_for $((count + 1)) '^\*\* Kalvex Initialising D3D \*\*$'
check "full screen covers the screen" until_true is_size "3840x2160"

xdotool key --window "$window" Escape
check "Escape ends the program (exit code 0)" ended_with 0
end_test
