#!/bin/sh
# wayland_window_test.sh EDITOR: the editor on a Wayland desktop. weston runs
# in its own X server (Xvfb) with a seat and with XWayland; the editor is
# started as a desktop starts it, with WAYLAND_DISPLAY and DISPLAY both set. It
# keeps one size with no maximise and no minimise; weston's maximise and
# fullscreen leave the window as it was and the editor running; a close asks
# the question, whose No keeps the window and whose Yes ends the editor.
# Exits 77 (skipped) only where weston, XWayland or the X tools are missing.
set -u
editor=$1
. "$(dirname "$0")/weston_session.sh"
require_tools Xvfb weston Xwayland xdotool xprop xwininfo import compare
start_weston --xwayland
inner=""
for _ in $(seq 100); do
    inner=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
    [ -n "$inner" ] && [ -S "$work/runtime/kubrel-test" ] && break
    sleep 0.1
done
[ -n "$inner" ] || fail "weston started no XWayland"

# Leaks are other tests' business; this one reads the exit status.
env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR ASAN_OPTIONS=detect_leaks=0 HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
    WAYLAND_DISPLAY=kubrel-test DISPLAY="$inner" "$editor" >"$work/editor.log" 2>&1 &
editor_pid=$!
pids="$editor_pid $pids"

on_xwayland() { DISPLAY=$inner "$@"; }  # looking at the editor's window

window=$(on_xwayland timeout 20 xdotool search --sync --name '^Kubrel Viverezitor$' | head -1)
[ -n "$window" ] || fail "the editor's window did not show"
sleep 1
# X=, Y=, WIDTH=, HEIGHT= of the window's inside on the desktop. (xdotool's
# getwindowgeometry counts a reparented window's offset twice.)
geometry() {
    on_xwayland xwininfo -id "$window" | sed -n -e 's/.*Absolute upper-left X: *\([0-9-]*\)/X=\1/p' \
        -e 's/.*Absolute upper-left Y: *\([0-9-]*\)/Y=\1/p' -e 's/.*Width: *\([0-9]*\)/WIDTH=\1/p' \
        -e 's/.*Height: *\([0-9]*\)/HEIGHT=\1/p'
}
picture() { on_xwayland import -window "$window" "$work/$1.png"; }
eval "$(geometry)"
[ "$WIDTH"x"$HEIGHT" = 446x335 ] || fail "the window is ${WIDTH}x$HEIGHT, not 446x335"

# The window manager reads its size limits and its buttons from these hints.
hints=$(on_xwayland xprop -id "$window" WM_NORMAL_HINTS)
echo "$hints" | grep -q "minimum size: 446 by 335" || fail "no minimum size 446x335: $hints"
echo "$hints" | grep -q "maximum size: 446 by 335" || fail "no maximum size 446x335: $hints"

# weston takes the pointer once it enters its output from outside, the X
# server's right part. Paint a tile, so that closing asks; the click also
# gives the window the focus.
on_desktop xdotool mousemove 1200 1000 sleep 0.3 mousemove 1000 700 sleep 0.3
on_desktop xdotool mousemove $((X + 9 + 100)) $((Y + 9 + 100)) sleep 0.3 click 1 sleep 0.5
picture before

size() { geometry | grep -v '^[XY]='; }
size_before=$(size)
for request in super+shift+m super+shift+f; do
    on_desktop xdotool key "$request" sleep 1
    alive || fail "the editor ended at $request: $(cat "$work/editor.log")"
    for _ in $(seq 30); do [ "$(size)" = "$size_before" ] && break; sleep 0.1; done
    [ "$(size)" = "$size_before" ] || fail "$request left the window at $(size | tr '\n' ' ')"
    sleep 0.5
    picture after
    differ=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "$request changed $differ pixels of the window"
done

# weston's close button: at the right end of the title bar above the window.
close_button() { on_desktop xdotool mousemove $((X + WIDTH - 14)) $((Y - 13)) sleep 0.3 click 1 sleep 1; }
question() { on_xwayland xdotool search --name '^Quit$' 2>/dev/null | head -1; }
close_button
alive || fail "the close request ended the editor without asking"
box=$(question)
[ -n "$box" ] || fail "the close request asked nothing"
on_desktop xdotool key Tab sleep 0.2 key Return sleep 1
alive || fail "No at the question ended the editor"
[ -z "$(question)" ] || fail "the question stayed after No"
close_button
[ -n "$(question)" ] || fail "the second close request asked nothing"
answer_yes_and_expect_the_end
