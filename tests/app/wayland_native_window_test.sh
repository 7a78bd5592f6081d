#!/bin/sh
# wayland_native_window_test.sh EDITOR: the editor as a Wayland client of its
# own (QT_QPA_PLATFORM=wayland), where it draws its own title strip in place of
# Qt's title bar. weston runs in its own X server (Xvfb), which gives it a
# seat. The window is its form, an outline and the strip, nothing more; the
# strip holds the caption and a close button, and no maximise or minimise
# button. Dragging the strip moves the window; a right-click on it asks the
# compositor for its window menu. Maximise and fullscreen, by
# weston's key bindings, leave the editor running with its one size and the
# same picture; done to the question, they leave it on the screen, still
# asking. The strip's close button asks the question, whose No keeps the
# window and whose Yes ends the editor.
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


# weston places a new window anywhere on its 1024 x 768 output. The board's
# first row inside its grey frame is 256 black pixels between two grey ones,
# 8 pixels right of and 9 below the form's top-left corner.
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
print("" if at < 0 else "%d %d" % (at // 3 % width - 8, at // 3 // width - 9))
' "$work/screen.ppm"
}
# X and Y of the form's top-left corner, once the window shows.
find_window() {
    for _ in $(seq 50); do
        screen
        set -- $(board)
        [ $# = 2 ] && { X=$1; Y=$2; return 0; }
        sleep 0.2
    done
    return 1
}
# The form as a picture; the pointer is kept off it.
picture() { screen; convert "$work/screen.ppm" -crop "446x335+$X+$Y" +repage "$work/$1.png"; }
# The size the window last answered the compositor with.
last_size() { sed -n 's/.*set_window_geometry(0, 0, \([0-9]*\), \([0-9]*\)).*/\1x\2/p' "$work/editor.log" | tail -1; }

find_window || fail "the editor's window did not show: $(tail -3 "$work/editor.log")"
grep -q 'set_title("Kubrel Viverezitor")' "$work/editor.log" || fail "the window has another title"

# The window is the form, a one-pixel outline round it and the strip above it,
# all of it the window's own surface: the size it announces as its least is
# the size it answers with, so no title bar of Qt's adds to it.
min_size=$(sed -n 's/.*set_min_size(\([0-9]*\), \([0-9]*\)).*/\1 \2/p' "$work/editor.log" | head -1)
set -- $min_size
[ "${1:-}" = 448 ] || fail "the window announced the least size '$min_size', not 448 wide"
strip=$(($2 - 337))
[ "$strip" -ge 16 ] && [ "$strip" -le 48 ] || fail "the title strip is $strip pixels high"

# weston takes the pointer once it enters its output from outside. Paint a
# tile, so that closing asks; then rest the pointer on the desktop.
on_desktop xdotool mousemove 1200 1000 sleep 0.3 mousemove 1000 700 sleep 0.3
on_desktop xdotool mousemove $((X + 9 + 100)) $((Y + 9 + 100)) sleep 0.3 click 1 sleep 0.5
rest() { on_desktop xdotool mousemove 1010 760 sleep 0.5; }
rest
picture before
size_before=$(last_size)
[ "$size_before" = "448x$2" ] || fail "the window answered with $size_before, not 448x$2"
# The compositor is told that size as the largest too, from the first frame
# on and even while it holds the window maximised: a desktop that honours the
# limits offers no maximise. (Qt's own first announcement names none.)
largest_sizes() {
    sed -n "s/.*-> $window_object\.set_max_size(\([0-9]*\), \([0-9]*\)).*/\1x\2/p" \
        "$work/editor.log" | tail -n +2 | sort -u | tr '\n' ' '
}
window_object=$(sed -n 's/.*-> \(xdg_toplevel@[0-9]*\)\.set_title("Kubrel Viverezitor").*/\1/p' \
    "$work/editor.log" | head -1)
[ "$(largest_sizes)" = "$size_before " ] ||
    fail "the window announced the largest sizes '$(largest_sizes)', not $size_before"

# What the strip shows, column by column of the form's width: the caption at
# its left end, the close button's cross at its right end, and between them
# nothing but the strip's colour, where a maximise or a minimise button would
# be. Prints the close button's centre on the screen.
strip_marks() {
    python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
magic, size, depth, pixels = data.split(b"\n", 3)
width = int(size.split()[0])
x0, y0, strip = (int(v) for v in sys.argv[2:5])
def at(x, y):
    i = 3 * (y * width + x)
    return pixels[i:i + 3]
rows = range(y0 - strip, y0)
background = at(x0 + 223, y0 - 1)
marked = [x for x in range(x0, x0 + 446) if any(at(x, y) != background for y in rows)]
caption = [x for x in marked if x < x0 + 223]
cross = [x for x in marked if x >= x0 + 223]
if not caption:
    sys.exit("the strip shows no caption")
if not cross or min(cross) < x0 + 446 - strip:
    sys.exit("the strip shows marks from %d pixels left of its right end: %s" %
             (x0 + 446 - min(cross or [x0]), "more than a close button"))
ys = [y for y in rows for x in cross if at(x, y) != background]
print((min(cross) + max(cross)) // 2, (min(ys) + max(ys)) // 2)
' "$work/screen.ppm" "$X" "$Y" "$strip"
}
close_at=$(strip_marks 2>&1) || fail "$close_at"

# A right-click on the strip asks the compositor for its window menu, as the
# answer to that very press: the request carries the serial of the right
# button's press (BTN_RIGHT, 273). Escape closes the menu, if weston shows one.
on_desktop xdotool mousemove $((X + 100)) $((Y - strip / 2)) sleep 0.3 click 3 sleep 0.5
menu=$(grep -m1 -- "-> $window_object\.show_window_menu(" "$work/editor.log")
[ -n "$menu" ] || fail "a right-click on the strip asked for no window menu"
press=$(sed -n 's/.*wl_pointer@[0-9]*\.button(\([0-9]*\), [0-9]*, 273, 1).*/\1/p' "$work/editor.log" | tail -1)
echo "$menu" | grep -q "show_window_menu(wl_seat@[0-9]*, $press, " ||
    fail "the window menu was asked for with '$menu', not for the press $press"
on_desktop xdotool key Escape
rest

# A press on the strip and a drag move the window with the pointer; the form
# is drawn as before.
dx=$((X < 400 ? 150 : -150))
dy=$((Y < 350 ? 80 : -80))
on_desktop xdotool mousemove $((X + 100)) $((Y - strip / 2)) sleep 0.3 mousedown 1 sleep 0.3 \
    mousemove_relative -- $((dx / 3)) $((dy / 3)) sleep 0.2 \
    mousemove_relative -- $((dx / 3)) $((dy / 3)) sleep 0.2 \
    mousemove_relative -- $((dx - 2 * (dx / 3))) $((dy - 2 * (dy / 3))) sleep 0.3 mouseup 1
rest
old_x=$X old_y=$Y
find_window || fail "the drag left no window on the screen"
[ "$X $Y" = "$((old_x + dx)) $((old_y + dy))" ] ||
    fail "a drag of $dx, $dy moved the form from $old_x, $old_y to $X, $Y"
picture after
differ=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
[ "$differ" = 0 ] || fail "the move changed $differ pixels of the form"
close_at=$(strip_marks 2>&1) || fail "after the move: $close_at"

for request in super+shift+m super+shift+f; do
    on_desktop xdotool key "$request"
    rest
    sleep 1.5
    alive || fail "the editor ended at $request: $(grep -m1 error "$work/editor.log")"
    [ "$(last_size)" = "$size_before" ] || fail "$request left the window at $(last_size)"
    find_window || fail "$request left no window on the screen"
    picture after
    differ=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "$request changed $differ pixels of the form"
    [ "$(largest_sizes)" = "$size_before " ] ||
        fail "$request left the largest sizes announced '$(largest_sizes)', not $size_before"
done

# The strip's close button asks; Tab and Return answer No, Return Yes.
# A message box has the window's own strip too, in the colour of an active
# strip: the box's title at its left end and, for an OK box only, a close
# button at its right end; no maximise or minimise button. Prints where the
# close button is, or "none".
box_strip() {
    screen
    python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
magic, size, depth, pixels = data.split(b"\n", 3)
width = int(size.split()[0])
height = len(pixels) // 3 // width
def at(x, y):
    i = 3 * (y * width + x)
    return pixels[i:i + 3]
strip = bytes.fromhex(sys.argv[2])
found = [(x, y) for y in range(height) for x in range(0, width, 2) if at(x, y) == strip]
if not found:
    sys.exit("no active strip on the screen")
left, right = min(x for x, _ in found), max(x for x, _ in found) + 1
top, bottom = min(y for _, y in found), max(y for _, y in found)
marked = [x for y in range(top, bottom + 1) for x in range(left, right) if at(x, y) != strip]
middle = (left + right) // 2
if not [x for x in marked if x < middle]:
    sys.exit("the box strip shows no title")
right_marks = [x for x in marked if x >= middle]
if right_marks and min(right_marks) < right - (bottom - top + 2):
    sys.exit("the box strip shows marks from %d pixels left of its end" % (right - min(right_marks)))
if not right_marks:
    print("none")
else:
    ys = [y for y in range(top, bottom + 1) for x in range(min(right_marks), right) if at(x, y) != strip]
    print((min(right_marks) + max(right_marks)) // 2, (min(ys) + max(ys)) // 2)
' "$work/screen.ppm" "$active_strip"
}
# The strip's colour while the window is active, at its middle.
active_strip=$(python3 -c '
import sys
data = open(sys.argv[1], "rb").read()
magic, size, depth, pixels = data.split(b"\n", 3)
width = int(size.split()[0])
x, y = int(sys.argv[2]), int(sys.argv[3])
print(pixels[3 * (y * width + x):3 * (y * width + x) + 3].hex())
' "$work/screen.ppm" $((X + 223)) $((Y - 2)))

# SAVE with no start placed: an OK box, whose close button answers it.
on_desktop xdotool mousemove $((X + 144 + 28)) $((Y + 304 + 12)) sleep 0.3 click 1 sleep 1
grep -q 'set_title("Cannot save")' "$work/editor.log" || fail "SAVE showed no Cannot save box"
box_close=$(box_strip 2>&1) || fail "the Cannot save box: $box_close"
[ "$box_close" != none ] || fail "the Cannot save box has no close button"
on_desktop xdotool mousemove $box_close sleep 0.3 click 1 sleep 1
alive || fail "the box's close button ended the editor"
on_desktop xdotool mousemove $((X + 144 + 28)) $((Y + 304 + 12)) sleep 0.3 click 1 sleep 1
[ "$(grep -c 'set_title("Cannot save")' "$work/editor.log")" = 2 ] ||
    fail "the box's close button did not end the box"
on_desktop xdotool key Return sleep 0.5

questions() { grep -c 'set_title("Quit")' "$work/editor.log"; }
close_button() {
    asked=$(questions)
    on_desktop xdotool mousemove $close_at sleep 0.3 click 1 sleep 1
    alive || fail "the close button ended the editor without asking"
    [ "$(questions)" -gt "$asked" ] || fail "the close button asked nothing"
}
close_button
question_close=$(box_strip 2>&1) || fail "the question: $question_close"
[ "$question_close" = none ] || fail "the question has a close button at $question_close"
# The question is a window of one size too: a maximise or fullscreen of it,
# by weston's key bindings, leaves it answering.
for request in super+shift+m super+shift+f; do
    on_desktop xdotool key "$request" sleep 1.5
    alive || fail "the editor ended at $request on the question: $(grep -m1 error "$work/editor.log")"
done
on_desktop xdotool key Tab sleep 0.2 key Return sleep 1
alive || fail "No at the question ended the editor"
close_button
answer_yes_and_expect_the_end
