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
