#!/bin/sh
# display_problems_test.sh EDITOR: a display the editor cannot use is said in
# exactly one line on standard error, naming what failed, with status 1; no
# line of Qt's or libwayland's own comes before or after it.
set -u
editor=$1
failures=0
# expect PATTERN ENV...: runs the editor under env ENV... and checks that its
# output is one line matching the extended regular expression PATTERN.
expect() {
    pattern=$1
    shift
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$editor" 2>&1 </dev/null)
    status=$?
    lines=$(printf '%s\n' "$out" | wc -l)
    if [ "$status" != 1 ] || [ "$lines" != 1 ] || ! printf '%s\n' "$out" | grep -Eq "$pattern"; then
        echo "FAIL: with $*: status $status, $lines lines:"
        printf '%s\n' "$out"
        failures=$((failures + 1))
    fi
}
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT

# A platform Qt has no plugin for is named, with those it has.
expect '^kubrel-editor: no such display platform: "nosuchplatform" \(QT_QPA_PLATFORM\); the platforms are: ([a-z0-9-]+, )*offscreen, ([a-z0-9-]+, )*xcb(, [a-z0-9-]+)*$' \
    QT_QPA_PLATFORM=nosuchplatform XDG_RUNTIME_DIR="$runtime"
# Its name is shown without the control characters it holds.
expect '^kubrel-editor: no such display platform: "no\\x1b\[31mred\\x0a\." ' \
    "QT_QPA_PLATFORM=$(printf 'no\033[31mred\n.')" XDG_RUNTIME_DIR="$runtime"
# An X server that cannot be reached, in a shell without a login session: the
# fall-back to Wayland adds nothing of libwayland's own.
expect '^kubrel-editor: cannot connect to the display \(DISPLAY=:59999\)$' \
    -u XDG_RUNTIME_DIR DISPLAY=:59999
expect '^kubrel-editor: cannot connect to the display \(WAYLAND_DISPLAY=kubrel-none or DISPLAY=:59999\)$' \
    -u XDG_RUNTIME_DIR DISPLAY=:59999 WAYLAND_DISPLAY=kubrel-none
expect '^kubrel-editor: cannot connect to the display \(QT_QPA_PLATFORM=wayland\)$' \
    -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=wayland
[ "$failures" = 0 ] && echo PASS
