#!/bin/sh
# The program on the hardware devices, drawn by OpenGL (llvmpipe, offered
# with BOBLING_HARDWARE_DEVICES=1), on its own Xvfb server under openbox. It
# starts on the T&L HAL, goes to the HAL, to RGB Emulation and back to the
# T&L HAL from the Devices menu, goes full screen, loses its surfaces to
# another window and gets them back; a capture (F12) after each step must
# show the pond, and the program must end cleanly.
#   hardware_devices_test.sh <bobling> <work directory>
set -u
program=$1
. "$(dirname "$0")/../session.sh"
. "$(dirname "$0")/../pond.sh"
start_session "$2" openbox
make_scratch_directory

# captured <what>: F12 gives one more capture, which shows the pond.
captured() {
    before=$(grep -c 'Screen capture successful' "$log")
    xdotool key --window "$window" F12
    wait_for $((before + 1)) 'Screen capture successful' || return 1
    file=$(ls -t "$scratch"/Screen*.bmp | head -n 1)
    cp "$file" "$work/$(echo "$1" | tr ' &' '__').bmp"
    echo "     $1: $(pond_stats "$file")"
    shows_pond "$file"
}
# rebuilt_by <keys ...>: the keys make the program build Direct3D again.
rebuilt_by() {
    before=$(builds)
    xdotool key --window "$window" --delay 150 "$@"
    wait_for $((before + 1)) '^\*\* Kalvex Initialising D3D \*\*$'
}
# answered_without_rebuild <keys ...>: the keys change nothing, which the
# status line (Tab) that follows them shows: no build came before it.
answered_without_rebuild() {
    before=$(builds)
    statuses=$(grep -c '^[0-9]*x[0-9]*x[0-9]*  ' "$log")
    xdotool key --window "$window" --delay 150 "$@" Tab
    wait_for $((statuses + 1)) '^[0-9]*x[0-9]*x[0-9]*  ' && [ "$(builds)" -eq "$before" ]
}

export BOBLING_HARDWARE_DEVICES=1
check "program started" start_program program -CAPTURE_DIR="$scratch"
check "the default choice is the T&L HAL" grep -q '^Kalvex : 3D Device has T&L capabilities$' "$log"
check "drawn on the T&L HAL" until_true captured "T&L HAL"

# The Devices menu opens on its first item, the driver; below the separator
# come RGB Emulation, Direct3D HAL and Direct3D T&L HAL. Choosing the device
# in use does nothing, any other rebuilds.
check "Devices menu to Direct3D HAL" rebuilt_by alt d Down Down Return
check "drawn on the HAL" until_true captured "HAL"
check "Devices menu to RGB Emulation" rebuilt_by alt d Down Return
check "drawn on RGB Emulation" until_true captured "RGB Emulation"
check "Devices menu back to the T&L HAL" rebuilt_by alt d Down Down Down Return
check "drawn on the T&L HAL again" until_true captured "T&L HAL again"
check "the T&L HAL is the device in use" answered_without_rebuild alt d Down Down Down Return

check "Alt+Enter to full screen" rebuilt_by alt+Return
check "drawn in full screen" until_true captured "full screen"

# Another window takes the focus: full screen is lost with its surfaces and
# the window is minimised, as a full-screen program's is on Windows. Back, the
# program builds Direct3D again on the same device.
xmessage -geometry +100+100 "elsewhere" 2>"$work/xmessage.log" &
helpers="$helpers $!"
other=$(xdotool search --sync --name '^xmessage$' | head -n 1)
check "another window takes the focus" until_true sh -c \
    "xdotool windowactivate '$other' 2>/dev/null; [ \"\$(xdotool getwindowfocus)\" = '$other' ]"
sleep 1
check "the program's window takes it back" until_true sh -c \
    "xdotool windowactivate '$window' 2>/dev/null; [ \"\$(xdotool getwindowfocus)\" = '$window' ]"
check "drawn again once it has the focus back" until_true captured "focus back"
check "still on the T&L HAL" answered_without_rebuild alt d Down Down Down Return

xdotool key --window "$window" Escape
check "Escape ends the program (exit code 0)" ended_with 0
check "no error in the log" sh -c "! grep -q 'ERROR' '$log'"
end_test
