# Starts a private Xvfb server for a UI test. Xvfb picks a free display itself
# (-displayfd), so tests that run side by side never take the same one. Sets
# $xvfb to its process id and exports DISPLAY; the caller's EXIT trap kills it.
# The server does not reset when its last client leaves, so that what a test
# sets up before the program starts (xrdb resources) stays.
#   . "$(dirname "$0")/../xvfb.sh"
#   start_xvfb <log file> [screen, default 1280x1024x24]
start_xvfb() {
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${2:-1280x1024x24}" -nolisten tcp -noreset \
        3>"$number_file" >"$1" 2>&1 &
    xvfb=$!
    tries=0
    while [ ! -s "$number_file" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
            echo "Xvfb did not start"
            rm -f "$number_file"
            exit 1
        fi
        sleep 0.1
    done
    export DISPLAY=":$(head -n 1 "$number_file")"
    rm -f "$number_file"
}

# Starts openbox on the Xvfb server and waits until it manages the screen.
# Sets $window_manager to its process id (the caller's EXIT trap kills it).
#   start_window_manager <log file>
start_window_manager() {
    openbox --sm-disable >"$1" 2>&1 &
    window_manager=$!
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$window_manager" 2>/dev/null; then
            echo "openbox did not start"
            exit 1
        fi
        sleep 0.1
    done
}
