#!/bin/sh
# Runs the program on its own Xvfb server, under openbox or with no window
# manager at all, and checks what a desktop user sees.
#   desktop_test.sh <bobling> <work directory> openbox|none <desktop_screen_size>
set -u
program=$1
manager=$3
screen_size=$4
. "$(dirname "$0")/../session.sh"
start_session "$2" "$manager"

full_screen_trip() {
    count=$(builds)
    xdotool key --window "$window" alt+Return
    wait_for $((count + 1)) '^\*\* Kalvex Initialising D3D \*\*$' || return 1
    xdotool key --window "$window" alt+Return
    wait_for $((count + 2)) '^\*\* Kalvex Initialising D3D \*\*$'
}

check "program started" start_program program

# The window is centred on the 1280x1024 screen: the 640x480 client at
# 320, 272 under the 20-row menu bar, wherever the window manager's frame is.
check "window placed as asked" until_true is_corner "320,252"
start=$(corner)
for trip in 1 2 3; do
    check "full screen and back ($trip)" full_screen_trip
    check "the window stays put ($trip)" until_true is_corner "$start"
done

# The window may not be shown larger than the program draws: the program
# allows at most 1023x767 under the 20-row menu bar. A maximise request
# (capped by the size hints under openbox, unheard on a bare server) and a
# request for a larger size each end with the window no larger than that and
# the program's picture, rebuilt at the window's size, covering all of it.
status_size() { # the client size of the last status line, with the menu bar
    grep '^[0-9]*x[0-9]*x[0-9]*  ' "$log" | tail -n 1 | awk -Fx '{print $1 "x" ($2 + 20)}'
}
statuses() { grep -c '^[0-9]*x[0-9]*x[0-9]*  ' "$log"; }
# Asks for status lines (Tab) until one gives the window's shown size, for up
# to 20 s.
drawn_at_shown_size() {
    deadline=$(($(date +%s) + 20))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        count=$(statuses)
        xdotool key --window "$window" Tab
        wait_for $((count + 1)) '^[0-9]*x[0-9]*x[0-9]*  ' && [ "$(status_size)" = "$(size)" ] &&
            return 0
        sleep 0.2
    done
    return 1
}
within_limits() {
    shown=$(size)
    [ "${shown%x*}" -le 1023 ] && [ "${shown#*x}" -le 787 ]
}
# The mean brightness (0 to 1) of the window's bottom and right strips.
edges_lit() {
    import -window "$window" "$work/edges.png" 2>/dev/null || return 1
    bottom=$(convert "$work/edges.png" -gravity south -crop 0x8+0+0 +repage -format '%[fx:mean > 0.02]' info:)
    right=$(convert "$work/edges.png" -gravity east -crop 8x0+0+0 +repage -format '%[fx:mean > 0.02]' info:)
    [ "$bottom" = 1 ] && [ "$right" = 1 ]
}
# Asks for maximising (again, as a user would, while the window manager still
# takes the window for one it cannot maximise just after full screen) until
# the window is maximised, for up to 10 s; false when it never is.
maximise() {
    deadline=$(($(date +%s) + 10))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz 2>/dev/null
        sleep 0.5
        xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED_VERT && return 0
    done
    return 1
}

# openbox maximises up to the size hints; without a window manager nothing
# maximises. Either way the window ends drawn as it is shown.
if [ "$manager" = openbox ]; then
    maximise && echo "     (maximised, capped at the limits)" || echo "     (maximising refused)"
else
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz 2>/dev/null
fi
check "maximised: drawn at the shown size" drawn_at_shown_size
check "maximised: no larger than allowed" within_limits
check "maximised: painted to the edges" edges_lit
wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz 2>/dev/null

xdotool windowsize "$window" 1200 1000
check "enlarged: drawn at the shown size" drawn_at_shown_size
check "enlarged: no larger than allowed" within_limits
check "enlarged: painted to the edges" edges_lit

# The desktop's resolution changes under the program, which hears it and
# rebuilds, and changes back. Each resizer holds its mode until it is killed.
changed='^Kalvex : GDI Resolution has changed, recreating D3D$'
resize_desktop() { # resize_desktop <width>x<height>
    "$screen_size" "$1" >"$work/screen_size_$1.log" 2>&1 &
    helpers="$helpers $!"
    until_true grep -q changed "$work/screen_size_$1.log"
}
check "desktop made 1024x768" resize_desktop 1024x768
check "desktop change heard" wait_for 1 "$changed"
check "desktop made 1280x1024 again" resize_desktop 1280x1024
check "desktop change back heard" wait_for 2 "$changed"

xdotool key --window "$window" Escape
check "Escape ends the program (exit code 0)" ended_with 0
end_test
