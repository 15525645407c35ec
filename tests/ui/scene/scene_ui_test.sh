#!/bin/sh
# Drives the demonstration on its own Xvfb server with xdotool and checks,
# after every command and rebuild, that the program runs and that a screen
# capture (F12) still shows the pond: the rock wall at the top, blue water
# below and yellow boblings on it.
#   scene_ui_test.sh <bobling> <capture directory>
set -u
program=$1
shots=$2
rm -rf "$shots"
mkdir -p "$shots"
# The option parser splits the command line at dashes: the program writes its
# captures into a directory whose path has none, and they are copied to $shots.
captures=$(mktemp -d)

. "$(dirname "$0")/../xvfb.sh"
. "$(dirname "$0")/../pond.sh"
start_xvfb "$shots/xvfb.log"
pid=
trap 'kill "$xvfb" 2>/dev/null; [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$captures"' EXIT

log="$shots/bobling.log"
BOBLING_ENABLE_REFERENCE_DEVICE=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy vblank_mode=0 \
    "$program" -CAPTURE_DIR="$captures" 2>"$log" &
pid=$!

failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

# How often the log says $1 (its lines do not always end with a line feed).
count() {
    grep -o "$1" "$log" | wc -l
}

# Waits until the log has grown by a line matching $1 (a grep pattern)
# beyond the first $2 matches.
wait_for() {
    tries=0
    while [ "$(count "$1")" -le "$2" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ] || ! kill -0 "$pid" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
}

tries=0
while [ -z "$(xdotool search --onlyvisible --name "BOBLING Specular Highlights" 2>/dev/null | head -n 1)" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 150 ] && { echo "no window"; cat "$log"; exit 1; }
    sleep 0.1
done
window=$(xdotool search --onlyvisible --name "BOBLING Specular Highlights" | head -n 1)
wait_for "Initialising D3D" 0 || { echo "Direct3D never set up"; cat "$log"; exit 1; }
sleep 1

keys() {
    xdotool windowfocus "$window" 2>/dev/null
    for key in "$@"; do
        xdotool key "$key"
        sleep 0.15
    done
}

shot=0
# capture <what>: F12, then checks the new capture shows the pond.
capture() {
    before=$(count "Screen capture successful")
    keys F12
    if ! wait_for "Screen capture successful" "$before"; then
        fail "$1: no capture"
        return
    fi
    file=$(ls -t "$captures"/Screen*.bmp | head -n 1)
    cp "$file" "$shots/$(printf '%02d' $shot)_$(echo "$1" | tr ' +' '__').bmp"
    shot=$((shot + 1))
    if shows_pond "$file"; then
        echo "ok   $1 ($(pond_stats "$file"))"
    else
        fail "$1: capture does not show the pond ($(pond_stats "$file"))"
    fi
}

capture "start"
for step in 1 2 3 4 5 0; do
    keys F2
    capture "F2 to step $step"
done
keys ctrl+a ctrl+a ctrl+a ctrl+a
capture "Ctrl+A to five boblings"
# Opaque water in step 1 (in the two-pass steps the additive pass then
# replaces the water by its highlights alone).
keys ctrl+1 ctrl+t
capture "Ctrl+1 and Ctrl+T opaque water"
keys ctrl+t F3
capture "F3 help off"
keys F3

rebuilds=$(count "Initialising D3D")
# The Devices menu opens on its first item (the driver); below the separator
# come RGB Emulation and the reference device.
keys alt d Down Down Return
if wait_for "Initialising D3D" "$rebuilds"; then
    sleep 1
    capture "device switch to the reference device"
else
    fail "device switch from the menu rebuilt nothing"
fi

rebuilds=$(count "Initialising D3D")
# The Modes menu opens on Full Screen; below the separator the modes of the
# 1280x1024x24 server, 32-bit first from the largest: the fifth is 800x600x32.
keys alt m Down Down Down Down Down Return
if wait_for "Initialising D3D" "$rebuilds"; then
    sleep 1
    capture "mode switch to 800x600 in the window"
else
    fail "mode switch from the menu rebuilt nothing"
fi

for what in "Alt+Enter to full screen" "Alt+Enter back to the window"; do
    rebuilds=$(count "Initialising D3D")
    keys alt+Return
    if wait_for "Initialising D3D" "$rebuilds"; then
        sleep 1
        capture "$what"
    else
        fail "$what rebuilt nothing"
    fi
done

kill -0 "$pid" 2>/dev/null || fail "the program ended early"
keys Escape
tries=0
while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && { fail "Escape did not end the program"; break; }
    sleep 0.1
done
pid=
grep -q "ERROR" "$log" && fail "errors in the log: $(grep ERROR "$log" | head -n 3)"

[ "$failures" -eq 0 ] || { echo "$failures failure(s); captures and log in $shots"; exit 1; }
echo "the scene came back intact after every command and rebuild"
