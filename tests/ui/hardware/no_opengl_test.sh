#!/bin/sh
# A desktop whose OpenGL cannot be had (Mesa without its drivers: the X
# server then refuses the GL context) runs the program on the software
# device, asked for the hardware devices or not: no X error ends it, and the
# GL libraries' complaints stay off its log.
#   no_opengl_test.sh <bobling> <work directory>
set -u
program=$1
. "$(dirname "$0")/../session.sh"
start_session "$2" none

export LIBGL_DRIVERS_PATH=/nonexistent
for asked in 1 ""; do
    export BOBLING_HARDWARE_DEVICES=$asked
    check "program started (hardware devices asked: ${asked:-no})" \
        start_program "program$asked" -AUTOKILL_TIME=30
    check "it ends as its AUTOKILL run" ended_with 43
    check "on the software device" sh -c "! grep -q 'T&L capabilities' '$log'"
    check "nothing but the log on stderr" sh -c "! grep -q -e 'X Error' -e 'libGL' -e 'libEGL' '$log'"
    check "to the end of the program" sh -c "tail -n 1 '$log' | grep -q '^Kalvex : End of program$'"
done
end_test
