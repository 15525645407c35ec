# Checks shared by the UI tests that drive the program. The caller sets $log
# (the program's stderr) and $pid (the program), and reads $failures at the end.
#   . "$(dirname "$0")/../checks.sh"
failures=0
check() { # check <what> <command ...>
    what=$1
    shift
    if "$@"; then
        echo "ok   $what"
    else
        echo "FAIL $what"
        failures=$((failures + 1))
    fi
}
# builds: how many times the program has built Direct3D so far.
builds() { grep -c '^\*\* Kalvex Initialising D3D \*\*$' "$log"; }
# wait_for <count> <pattern>: until the log has at least count lines matching,
# for up to 15 s or until the program ends.
wait_for() {
    tries=0
    while [ "$(grep -c -- "$2" "$log")" -lt "$1" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 150 ] || ! kill -0 "$pid" 2>/dev/null; then
            return 1
        fi
        sleep 0.1
    done
    return 0
}
# until_true <command ...>: polls the command for up to 15 s (however long
# each try takes).
until_true() {
    until_deadline=$(($(date +%s) + 15))
    until "$@"; do
        [ "$(date +%s)" -ge "$until_deadline" ] && return 1
        sleep 0.1
    done
    return 0
}
# ended_with <code>: the program ends within 15 s with that exit code. One
# that does not end is killed, so that the test goes on to its report.
ended_with() {
    if ! until_true sh -c "! kill -0 $pid 2>/dev/null"; then
        kill -KILL "$pid" 2>/dev/null
        wait "$pid"
        pid=""
        return 1
    fi
    wait "$pid"
    code=$?
    pid=""
    [ "$code" -eq "$1" ]
}
