#!/bin/sh
# The program's menus from the keyboard, and the program resting while
# minimised, on its own Xvfb server under openbox or with no window manager.
#   menus_rest_test.sh <bobling> <work directory> openbox|none
set -u
program=$1
manager=$3
. "$(dirname "$0")/../session.sh"
start_session "$2" "$manager"

# cpu_ticks: the program's processor time so far, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

# The menus' colours: a dropdown box's background and a highlighted title.
box_colour='#F9F9F9'
title_colour='#CCE8FF'
# area_of <colour>: a fresh capture of the screen, and the rectangle around
# every pixel of exactly that colour on it as "left top right bottom"
# (right and bottom exclusive), or "none".
area_of() {
    import -window root "$work/shot.png" 2>/dev/null || rm -f "$work/shot.png"
    # Trimming a picture without such a pixel leaves no geometry (-1, -1); a
    # capture that failed (a window went away meanwhile) shows nothing.
    convert "$work/shot.png" -fill black +opaque "$1" -fill white -opaque "$1" -trim \
        -format '%X %Y %w %h' info: 2>/dev/null |
        awk 'BEGIN {area = "none"} $1 >= 0 {area = ($1 + 0) " " ($2 + 0) " " ($1 + $3) " " ($2 + $4)}
             END {print area}'
}
shows() { [ "$(area_of "$1")" != none ]; }
shows_none() { [ "$(area_of "$1")" = none ]; }
# options_box_open: a dropdown box below the strip (20 rows) under a
# highlighted title that starts past the first four titles (File, Devices,
# Buffering, Modes), which is Options.
options_box_open() {
    set -- $(area_of "$box_colour")
    [ "$1" != none ] && [ "$2" -ge $((top + 20)) ] || return 1
    set -- $(area_of "$title_colour")
    [ "$1" != none ] && [ "$1" -ge $((left + 200)) ] && [ "$2" -lt $((top + 20)) ]
}

check "program started" start_program program
window_geometry

# Minimised, the program only polls its queue: it must rest. The window
# manager is needed to minimise a window.
if [ "$manager" = openbox ]; then
    xdotool windowminimize --sync "$window"
    check "window minimised" until_true is_map_state IsUnMapped
    sleep 1
    before=$(cpu_ticks)
    sleep 4
    used=$(($(cpu_ticks) - before))
    ticks_per_second=$(getconf CLK_TCK)
    percent=$((used * 100 / (4 * ticks_per_second)))
    echo "     minimised: $percent % of a core"
    check "minimised, the program rests (under 10 % of a core)" test "$percent" -lt 10
    xdotool windowactivate --sync "$window" 2>/dev/null
    check "window restored" until_true is_map_state IsViewable
fi

# Keys reach the program only once it has taken the keyboard focus, which a
# loaded machine may take a while to get to: a lone Alt, which only
# highlights the bar (and a second leaves it), shows when they do.
alt_highlights_bar() {
    xdotool key alt
    looks=0
    until shows "$title_colour"; do
        looks=$((looks + 1))
        [ "$looks" -gt 10 ] && return 1
        sleep 0.2
    done
}
check "keys reach the program" until_true alt_highlights_bar
xdotool key alt
check "a second Alt leaves the bar" until_true shows_none "$title_colour"

# Alt+O opens Options with the keyboard, as the underlined letter of its title.
xdotool key alt+o
check "Alt+O opens the Options menu" until_true options_box_open
# The first Escape closes the box and leaves its title highlighted, the next
# leaves the bar; neither is the Exit key while the menu has it.
xdotool key Escape
check "Escape closes the box" until_true shows_none "$box_colour"
check "and keeps the bar" shows "$title_colour"
xdotool key Escape
check "a second Escape leaves the bar" until_true shows_none "$title_colour"
sleep 0.5
check "the program goes on" kill -0 "$pid"
# No title has Q as its letter: no menu opens, so the Escape that follows
# is the Exit key again.
xdotool key alt+q
sleep 0.5
check "Alt+Q opens no menu" shows_none "$title_colour"
xdotool key Escape
check "then Escape ends the program (exit code 0)" ended_with 0

# In a window too small for it, the open box reaches beyond the window's
# edges as desktop menus do, and the mouse works it there.
check "small window started" start_program small -WIDTH=200 -HEIGHT=150
window_geometry
# A key sent before the new window has the focus goes nowhere.
check "the small window has the focus" until_true focus_is "$window"
xdotool key alt+o
# the_whole_box_shows: the box's background reaches past the window's right
# edge and below its bottom (the 20-row strip and 150 client rows).
the_whole_box_shows() {
    set -- $(area_of "$box_colour")
    [ "$1" != none ] && [ "$3" -gt $((left + 200)) ] && [ "$4" -gt $((top + 170)) ] &&
        [ $(($3 - $1)) -gt 300 ]
}
check "the open box reaches beyond the small window" until_true the_whole_box_shows
set -- $(area_of "$box_colour")
box_right=$3
box_bottom=$4
xdotool mousemove $((box_right - 40)) $((box_bottom - 8))
# last_item_highlighted: the highlight has moved to the last item, under the
# pointer outside the window.
last_item_highlighted() {
    set -- $(area_of '#91C9F7')
    [ "$1" != none ] && [ "$2" -gt $((box_bottom - 25)) ]
}
check "the pointer beyond the window highlights the last item" until_true last_item_highlighted
xdotool click 1
check "a click there chooses it and closes the menu" until_true shows_none "$box_colour"
check "and leaves the bar" shows_none "$title_colour"
xdotool key Escape
check "Escape ends the program (exit code 0)" ended_with 0
end_test
