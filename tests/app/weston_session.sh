# Sourced by the Wayland window tests: a scratch folder, a cleanup that ends
# every process started here, fail(), and weston running inside its own X
# server (Xvfb), which gives it a seat.
#   require_tools TOOL...   exits 77 (skipped) naming the first one missing
#   start_weston [ARG...]   starts Xvfb, then weston with the extra ARGs, on
#                           the socket kubrel-test in $work/runtime; sets
#                           $outer, the X display that weston draws in
# Add the pid of every further process to $pids. With the editor's pid in
# $editor_pid:
#   on_desktop CMD...       runs CMD on $outer: input through weston's seat
#   alive                   whether the editor still runs
#   answer_yes_and_expect_the_end
#                           answers the open question Yes (Return), and fails
#                           unless the editor then ends with status 0

require_tools() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}

work=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    for pid in $pids; do wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/weston.log" ] && tail -n 5 "$work/weston.log"; exit 1; }

start_weston() {
    # The X server weston draws in, at the first free display number.
    exec 3>"$work/xvfb-display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids="$!"
    exec 3>&-
    for _ in $(seq 100); do [ -s "$work/xvfb-display" ] && break; sleep 0.1; done
    outer=":$(cat "$work/xvfb-display")"
    [ "$outer" != ":" ] || fail "Xvfb did not start"

    mkdir -m 700 "$work/runtime"
    XDG_RUNTIME_DIR=$work/runtime DISPLAY=$outer weston --backend=x11-backend.so "$@" \
        --socket=kubrel-test --width=1024 --height=768 --idle-time=0 --no-config \
        >"$work/weston.log" 2>&1 &
    pids="$! $pids"
}

on_desktop() { DISPLAY=$outer "$@"; }
alive() { kill -0 "$editor_pid" 2>/dev/null; }

answer_yes_and_expect_the_end() {
    on_desktop xdotool key Return
    for _ in $(seq 50); do alive || break; sleep 0.1; done
    alive && fail "Yes at the question left the editor running"
    wait "$editor_pid"
    status=$?
    [ "$status" = 0 ] || fail "the editor ended with status $status"
    echo "PASS"
}
