#!/bin/sh
# Runs the program on a 3840x2160 Xvfb server whose desktop asks for 192 dpi
# (Xft.dpi, as desktops set it), under openbox or with no window manager: the
# window is magnified twice, the picture fills it, a click on the menu at its
# magnified place works, and full screen still covers the screen.
#   high_dpi_test.sh <bobling> <work directory> openbox|none
set -u
program=$1
work=$2
manager=$3
rm -rf "$work"
mkdir -p "$work"
# The option parser splits the command line at dashes, so the captures go to
# a directory whose path has none, whatever the build directory is called.
captures=$(mktemp -d)

. "$(dirname "$0")/../xvfb.sh"
start_xvfb "$work/xvfb.log" 3840x2160x24
window_manager=""
pid=""
trap 'kill "$xvfb" $window_manager $pid 2>/dev/null; rm -rf "$captures"' EXIT
[ "$manager" = openbox ] && start_window_manager "$work/openbox.log"
echo "Xft.dpi: 192" | xrdb -nocpp -merge

log="$work/program.log"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" "-CAPTURE_DIR=$captures" 2>"$log" &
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
# The top-left corner of the program's own X window (inside any frame) as
# $X and $Y.
corner() {
    X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
    Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
}
# The window's own picture, cut from a shot of the screen.
window_shot() {
    corner
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "$(size)+${X}+${Y}" +repage "$work/window.png"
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

check "first build" wait_for 1 '^\*\* Kalvex Initialising D3D \*\*$'
window=$(xdotool search --sync --name "BOBLING Specular Highlights" | head -n 1)
check "window found" test -n "$window"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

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

# File is the first title (program pixels 0-20 down, from the left edge);
# its first item, Screen capture, is the row under the bar.
corner
xdotool mousemove $((X + 2 * 15)) $((Y + 2 * 10)) click 1
sleep 1
xdotool mousemove $((X + 2 * 30)) $((Y + 2 * 30)) click 1
check "the menu item at its magnified place is chosen" \
    wait_for 1 '^Kalvex : Screen capture successful$'

count=$(builds)
xdotool key --window "$window" alt+Return
check "full screen" wait_for $((count + 1)) '^\*\* Kalvex Initialising D3D \*\*$'
check "full screen covers the screen" until_true is_size "3840x2160"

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
