#!/bin/sh
# Runs the gradient program in a window and in full screen on its own Xvfb
# server, takes a screenshot of each and checks pixels of the picture.
#   gradient_test.sh <ddraw_gradient> <screenshot directory>
set -u
program=$1
shots=$2
mkdir -p "$shots"

. "$(dirname "$0")/../xvfb.sh"
start_xvfb "$shots/xvfb.log"
trap 'kill "$xvfb" 2>/dev/null' EXIT

failures=0

# Prints "r g b" of a screen pixel.
pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# expect <shot> <x> <y> <r> <g> <b>: each channel within 12 of the expected
# value (16-bit modes keep 5 or 6 bits per channel).
expect() {
    set -- "$@" $(pixel "$1" "$2" "$3")
    ok=1
    for pair in "$4 $7" "$5 $8" "$6 $9"; do
        set -- $pair "$@"
        diff=$(( $1 - $2 ))
        [ "$diff" -lt 0 ] && diff=$(( -diff ))
        [ "$diff" -gt 12 ] && ok=0
        shift 2
    done
    if [ "$ok" -eq 1 ]; then
        echo "ok   $2,$3 = $7 $8 $9"
    else
        echo "FAIL $2,$3 = $7 $8 $9, expected $4 $5 $6 ($1)"
        failures=$((failures + 1))
    fi
}

# run <mode>: starts the program, waits for the picture, takes the shot;
# sets `origin_x`, `origin_y` from the log.
run() {
    log="$shots/$1.log"
    SDL_VIDEODRIVER=x11 vblank_mode=0 "$program" "$1" 4 2>"$log" &
    pid=$!
    tries=0
    while ! grep -q "gradient: shown at" "$log"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 150 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "$1: the picture was never shown"; cat "$log"
            kill "$pid" 2>/dev/null
            failures=$((failures + 1))
            return 1
        fi
        sleep 0.1
    done
    sleep 1
    import -display "$DISPLAY" -window root "$shots/$1.png"
    wait "$pid"
    code=$?
    [ "$code" -eq 0 ] || { echo "$1: exit code $code"; cat "$log"; failures=$((failures + 1)); }
    origin=$(sed -n 's/^gradient: shown at \([0-9-]*\),\([0-9-]*\)$/\1 \2/p' "$log")
    origin_x=${origin% *}
    origin_y=${origin#* }
    return 0
}

# In a window: the 320x240 client area shows the gradient 1:1.
if run window; then
    x=$origin_x
    y=$origin_y
    expect "$shots/window.png" "$x" "$y" 0 0 64
    expect "$shots/window.png" $((x + 319)) "$y" 255 0 64
    expect "$shots/window.png" "$x" $((y + 239)) 0 255 64
    expect "$shots/window.png" $((x + 160)) $((y + 120)) 127 128 64
    expect "$shots/window.png" $((x + 319)) $((y + 239)) 255 255 64
fi

# Full screen: 640x480 scaled twice over the 1280x1024 screen, with 32-pixel
# black bars above and below.
if run fullscreen; then
    expect "$shots/fullscreen.png" 640 10 0 0 0
    expect "$shots/fullscreen.png" 640 1013 0 0 0
    expect "$shots/fullscreen.png" 1 33 0 0 64
    expect "$shots/fullscreen.png" 1278 33 255 0 64
    expect "$shots/fullscreen.png" 1 990 0 255 64
    expect "$shots/fullscreen.png" 641 513 127 127 64
    expect "$shots/fullscreen.png" 1278 990 255 255 64
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s); screenshots in $shots"; exit 1; }
echo "gradient shown correctly in a window and in full screen"
