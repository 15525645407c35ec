# A UI test's session: a private Xvfb server, under openbox or no window
# manager, the program on it and the test's end. The caller sets $program
# (bobling); the checks (checks.sh) come with it.
#   . "$(dirname "$0")/../session.sh"
#   start_session <work directory> openbox|none [screen, default 1280x1024x24]
#   check "program started" start_program <log name> [options ...]
#   ...
#   end_test
. "$(dirname "$0")/../xvfb.sh"
. "$(dirname "$0")/../checks.sh"

pid=""
xvfb=""
window_manager=""
# Processes the test starts beside the program, and a scratch directory:
# both go when the test ends, however it ends.
helpers=""
scratch=""
trap 'kill $pid $helpers "$xvfb" $window_manager 2>/dev/null; [ -z "$scratch" ] || rm -rf "$scratch"' EXIT

# start_session <work directory> openbox|none [screen]: a fresh work
# directory ($work) and the X server ($DISPLAY), with openbox managing it
# when asked.
start_session() {
    work=$1
    rm -rf "$work"
    mkdir -p "$work"
    start_xvfb "$work/xvfb.log" "${3:-1280x1024x24}"
    [ "$2" = openbox ] && start_window_manager "$work/openbox.log"
    return 0
}

# A directory of the test's own outside the work directory, removed at the
# end. The option parser splits the command line at dashes, so captures go
# to such a directory, whose path has none, whatever the build directory is
# called.
make_scratch_directory() { scratch=$(mktemp -d); }

# start_program <log name> [options ...]: starts the program (stderr in
# $work/<log name>.log) and waits for its first picture and its window, which
# it activates; sets $pid, $log and $window.
start_program() {
    log="$work/$1.log"
    shift
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" "$@" 2>"$log" &
    pid=$!
    wait_for 1 '^\*\* Kalvex Initialising D3D \*\*$' || return 1
    window=$(xdotool search --sync --name "BOBLING Specular Highlights" | head -n 1)
    [ -n "$window" ] && until_true is_map_state IsViewable || return 1
    activate_window
}
activate_window() {
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# The program's own X window (inside any frame): window_geometry sets $left,
# $top, $width and $height; corner prints "left,top" and size "widthxheight".
window_geometry() {
    eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print "left=" $4}
        /Absolute upper-left Y/ {print "top=" $4}
        /Width:/ {print "width=" $2} /Height:/ {print "height=" $2}')"
}
corner() {
    window_geometry
    echo "$left,$top"
}
size() {
    window_geometry
    echo "${width}x$height"
}
is_corner() { [ "$(corner)" = "$1" ]; }
is_size() { [ "$(size)" = "$1" ]; }
map_state() { xwininfo -id "$window" | awk '/Map State:/ {print $3}'; }
is_map_state() { [ "$(map_state)" = "$1" ]; }
# focus_is <window>: the X input focus is on it.
focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# box_shown: a message box of the program's is on the screen (its window,
# which is not the program's own, has the program's caption); sets $box.
box_shown() {
    box=$(xwininfo -root -tree | awk -v window="$(printf '0x%x' "$window")" \
        '$1 ~ /^0x/ && $1 != window && /BOBLING/ {print $1; exit}')
    [ -n "$box" ]
}
# mode_needing_a_box: on a machine with little video memory (the desktop
# tests' profile, with -BUFFER=1), the mouse chooses the 800x600x32 mode,
# which does not fit in a window, and the program asks in a box to go full
# screen. The menus are there once the program answers Tab with a status
# line; Modes is in the menu bar at the window's top, the mode is listed
# under Full Screen and a separator.
mode_needing_a_box() {
    xdotool key --window "$window" Tab
    wait_for 1 '^[0-9]*x[0-9]*x[0-9]*  ' || return 1
    xdotool mousemove --window "$window" 189 9 click 1
    xdotool mousemove --window "$window" 226 57 click 1
    wait_for 1 '^Kalvex \*WARNING\* : Not enough memory for Z-Buffer\.$' && until_true box_shown
}

# end_test: the test's verdict, with the program's log when a check failed.
end_test() {
    if [ "$failures" -ne 0 ]; then
        echo "--- log"
        cat "$log"
        exit 1
    fi
    exit 0
}
