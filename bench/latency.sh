#!/usr/bin/env bash
# The painting latency of the editor against the floor of a bare Qt painting
# widget (kubrel-latency), on a private Xvfb display with a white root window
# and no window manager.
#
#   bench/latency.sh [BIN_DIR] [PASSES]      (defaults: build/bin, 2)
set -euo pipefail

bin=${1:-build/bin}
passes=${2:-2}

for program in kubrel-latency kubrel-latency-floor kubrel-editor; do
    if [ ! -x "$bin/$program" ]; then
        echo "latency.sh: $bin/$program is missing; build first (make bench builds it)" >&2
        exit 1
    fi
done

runtime=$(mktemp -d "${TMPDIR:-/tmp}/kubrel-latency-XXXXXX")
trap 'rm -rf "$runtime"' EXIT
# The display's own platform, xcb, for both programs.
env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" \
    xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -wr -nolisten tcp" \
    "$bin/kubrel-latency" --passes "$passes" "$bin/kubrel-latency-floor" "$bin/kubrel-editor"
