#!/bin/sh
# Runs the Direct3D scene in a window on its own Xvfb server, takes a
# screenshot and checks the textured, lit and blended parts of the picture.
#   scene_test.sh <d3d_scene> <screenshot directory>
set -u
program=$1
shots=$2
mkdir -p "$shots"

. "$(dirname "$0")/../xvfb.sh"
start_xvfb "$shots/xvfb.log"
trap 'kill "$xvfb" 2>/dev/null' EXIT

log="$shots/scene.log"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy vblank_mode=0 "$program" 4 2>"$log" &
pid=$!
tries=0
while ! grep -q "d3d scene: shown at" "$log"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 150 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "the scene was never shown"; cat "$log"
        kill "$pid" 2>/dev/null
        exit 1
    fi
    sleep 0.1
done
sleep 1
shot="$shots/scene.png"
import -display "$DISPLAY" -window root "$shot"
wait "$pid" || { echo "exit code $?"; cat "$log"; exit 1; }
origin=$(sed -n 's/^d3d scene: shown at \([0-9-]*\),\([0-9-]*\)$/\1 \2/p' "$log")
ox=${origin% *}
oy=${origin#* }

failures=0
# expect <x> <y> <r> <g> <b> <what>: client pixel within 6 per channel.
expect() {
    got=$(convert "$shot" -format "%[fx:int(255*p{$(($ox + $1)),$(($oy + $2))}.r+0.5)] %[fx:int(255*p{$(($ox + $1)),$(($oy + $2))}.g+0.5)] %[fx:int(255*p{$(($ox + $1)),$(($oy + $2))}.b+0.5)]" info:)
    set -- "$@" $got
    ok=1
    for pair in "$3 $7" "$4 $8" "$5 $9"; do
        set -- $pair "$@"
        diff=$(($1 - $2))
        [ "$diff" -lt 0 ] && diff=$((-diff))
        [ "$diff" -gt 6 ] && ok=0
        shift 2
    done
    if [ "$ok" -eq 1 ]; then
        echo "ok   $6: $7 $8 $9"
    else
        echo "FAIL $6 at $1,$2: $7 $8 $9, expected $3 $4 $5"
        failures=$((failures + 1))
    fi
}

expect 40 60 255 0 0 "texel 0,0 (red)"
expect 100 60 255 255 255 "texel 1,0 (white)"
expect 40 180 255 255 255 "texel 0,1 (white)"
expect 120 200 255 0 0 "texel 1,1 (red)"
expect 240 40 64 128 255 "lit quad: green halfway, red specular added"
expect 310 200 64 239 255 "lit quad near its right edge"
expect 140 100 127 255 127 "green glass over white"
expect 180 120 32 144 127 "green glass over the lit quad"
expect 140 200 255 0 0 "below the glass"

[ "$failures" -eq 0 ] || { echo "$failures failure(s); screenshot in $shot"; exit 1; }
echo "textured, lit and blended scene shown correctly"
