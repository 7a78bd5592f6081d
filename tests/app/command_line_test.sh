#!/bin/sh
# command_line_test.sh EDITOR: on an X server of its own (DISPLAY, started by
# on_xvfb.sh), the editor started with Qt's own options and a file name shows
# the same window, at the same place, as started with nothing: its caption,
# its controls the right way round, the position the X server gives it.
set -u
editor=$1
for tool in xdotool xwininfo import compare; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
editor_pid=""
cleanup() {
    [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Starts the editor with ARGS, waits for its window and prints its place and
# size; its picture goes to $work/NAME.png. Ends it with QUIT.
look() {
    name=$1
    shift
    env ASAN_OPTIONS=detect_leaks=0 HOME="$work" "$editor" "$@" >"$work/$name.log" 2>&1 &
    editor_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$editor_pid" --name . | head -1)
    [ -n "$window" ] || fail "no window with $*: $(cat "$work/$name.log")"
    sleep 1
    title=$(xdotool getwindowname "$window")
    [ "$title" = "Kubrel Viverezitor" ] || fail "the caption is '$title' with: $*"
    place=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left \([XY]\): *\(-*[0-9]*\)/\1=\2/p' | tr '\n' ' ')
    import -window "$window" "$work/$name.png"
    eval "$(echo "$place" | tr ' ' '\n' | sed -n 's/^\([XY]\)=/\1=/p')"
    xdotool mousemove $((X + 208 + 28)) $((Y + 304 + 12)) click 1
    for _ in $(seq 50); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$editor_pid" || fail "the editor with $* ended with status $?"
    editor_pid=""
    [ -s "$work/$name.log" ] && fail "the editor with $* wrote: $(cat "$work/$name.log")"
    echo "$place"
}

plain=$(look plain) || { echo "$plain"; exit 1; }
for options in "-qwindowtitle Hacked" -reverse "-geometry +200+150" "-style windows" \
    "$work/level.map"; do
    # shellcheck disable=SC2086 # each option with its value, as typed
    given=$(look given $options) || { echo "$given"; exit 1; }
    [ "$given" = "$plain" ] || fail "$options moved the window from $plain to $given"
    differ=$(compare -metric AE "$work/plain.png" "$work/given.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "$options changed $differ pixels of the window"
done
echo PASS
