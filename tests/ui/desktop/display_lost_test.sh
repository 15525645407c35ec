#!/bin/sh
# The program's end from outside: asked to end (SIGTERM) it closes as with its
# close button; when its X server goes away, with its window shown or while
# it waits for a box to be answered, it ends at once with an error line and a
# non-zero exit code rather than running on without a display.
#   display_lost_test.sh <bobling> <work directory> <profile>
set -u
program=$1
work=$2
profile=$3
. "$(dirname "$0")/../session.sh"

# start_on_new_server <name> [options ...]: the program on an X server of
# its own, in the work directory's <name>.
start_on_new_server() {
    start_session "$work/$1" none
    start_program "$@"
}
# ended_with_display_lost: the program ends with a non-zero exit code, its
# last line saying why.
ended_with_display_lost() {
    ended_with 1 && tail -n 1 "$log" | grep -q '^bobling: lost the connection to the display :[0-9]*$'
}
x_server_killed() {
    kill "$xvfb"
    wait "$xvfb"
}

check "program started" start_on_new_server terminated
kill -TERM "$pid"
check "SIGTERM ends it like its close button (exit code 0)" ended_with 0
check "with its last words" grep -q '^Kalvex : End of program$' "$log"
x_server_killed

check "program started again" start_on_new_server display_lost
x_server_killed
check "without its X server it ends" ended_with_display_lost

export BOBLING_PROFILE="$profile"
check "program started for a box" start_on_new_server box_shown -BUFFER=1
check "a mode that does not fit in the window asks in a box" mode_needing_a_box
x_server_killed
check "without its X server the box and the program end" ended_with_display_lost
end_test
