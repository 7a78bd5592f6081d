#!/bin/sh
# wayland_native_window_test.sh EDITOR: the editor as a Wayland client of its
# own (QT_QPA_PLATFORM=wayland), where Qt draws the title bar with maximise and
# minimise buttons. weston runs in its own X server (Xvfb), which gives it a
# seat. Maximise and fullscreen, by weston's key bindings and by the title
# bar's button, leave the editor running with its one size and the same
# picture; a minimise brings the window back; a close asks the question, whose
# No keeps the window and whose Yes ends the editor.
# Exits 77 (skipped) only where weston, Qt's Wayland platform or the tools are
# missing.
set -u
editor=$1
. "$(dirname "$0")/weston_session.sh"
require_tools Xvfb weston xdotool import convert compare python3
start_weston
for _ in $(seq 100); do [ -S "$work/runtime/kubrel-test" ] && break; sleep 0.1; done
[ -S "$work/runtime/kubrel-test" ] || fail "weston did not start"

# The protocol trace shows the sizes the window answers with. Leaks are other
# tests' business; this one reads the exit status.
env -u DISPLAY -u QT_SCALE_FACTOR QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
    ASAN_OPTIONS=detect_leaks=0 HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
    WAYLAND_DISPLAY=kubrel-test "$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!
pids="$editor_pid $pids"

on_desktop() { DISPLAY=$outer "$@"; }
alive() { kill -0 "$editor_pid" 2>/dev/null; }

# weston places a new window anywhere on its 1024 x 768 output. The board's
# top row is 256 black pixels between two of its grey frame, 8 pixels right
# of and below the window's inside.
screen() { on_desktop import -window root -crop 1024x768+0+0 +repage -depth 8 "$work/screen.ppm"; }
board() {
    python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
magic, size, depth, pixels = data.split(b"\n", 3)
width = int(size.split()[0])
row = b"\x76" * 3 + b"\0" * 3 * 256 + b"\x76" * 3
at = pixels.find(row)
while at >= 0 and at % 3:
    at = pixels.find(row, at + 1)
print("" if at < 0 else "%d %d" % (at // 3 % width - 8, at // 3 // width - 8))
' "$work/screen.ppm"
}
# X and Y of the window's inside, once the window shows.
find_window() {
    for _ in $(seq 50); do
        screen
        set -- $(board)
        [ $# = 2 ] && { X=$1; Y=$2; return 0; }
        sleep 0.2
    done
    return 1
}
# The window's inside as a picture; the pointer is kept off it.
picture() { screen; convert "$work/screen.ppm" -crop "446x335+$X+$Y" +repage "$work/$1.png"; }
# The size the window last answered the compositor with, title bar included.
last_size() { sed -n 's/.*set_window_geometry(0, 0, \([0-9]*\), \([0-9]*\)).*/\1x\2/p' "$work/editor.log" | tail -1; }

find_window || fail "the editor's window did not show: $(tail -3 "$work/editor.log")"
grep -q 'set_min_size(446, 335)' "$work/editor.log" || fail "no minimum size 446x335 announced"

# weston takes the pointer once it enters its output from outside. Paint a
# tile, so that closing asks; then rest the pointer on the desktop.
on_desktop xdotool mousemove 1200 1000 sleep 0.3 mousemove 1000 700 sleep 0.3
on_desktop xdotool mousemove $((X + 9 + 100)) $((Y + 9 + 100)) sleep 0.3 click 1 sleep 0.5
rest() { on_desktop xdotool mousemove 1010 760 sleep 0.5; }
rest
picture before
size_before=$(last_size)
[ "$size_before" = 452x368 ] || fail "the window answered with $size_before, not 452x368"

# Qt's title bar: close, maximise and minimise at the right end, 15 pixels
# below the bar's top, which is 30 pixels above the inside.
button() { on_desktop xdotool mousemove $((X + 449 - $1)) $((Y - 15)) sleep 0.3 click 1 sleep 0.3; }
for request in super+shift+m super+shift+f maximise-button minimise-button; do
    case $request in
    maximise-button) button 40 ;;
    minimise-button) button 63 ;;
    *) on_desktop xdotool key "$request" ;;
    esac
    rest
    sleep 1.5
    alive || fail "the editor ended at $request: $(grep -m1 error "$work/editor.log")"
    [ "$(last_size)" = "$size_before" ] || fail "$request left the window at $(last_size)"
    find_window || fail "$request left no window on the screen"
    picture after
    differ=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "$request changed $differ pixels of the window"
done

# A close through the title bar asks; Tab and Return answer No, Return Yes.
close_button() { button 17; sleep 1; }
close_button
alive || fail "the close request ended the editor without asking"
on_desktop xdotool key Tab sleep 0.2 key Return sleep 1
alive || fail "No at the question ended the editor"
close_button
alive || fail "the second close request ended the editor without asking"
on_desktop xdotool key Return
for _ in $(seq 50); do alive || break; sleep 0.1; done
alive && fail "Yes at the question left the editor running"
wait "$editor_pid"
status=$?
[ "$status" = 0 ] || fail "the editor ended with status $status"
echo "PASS"
