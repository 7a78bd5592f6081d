#!/usr/bin/env bash
# Holds the rules of .clang-tidy (the naming of CONTRIBUTING.md and the checks
# that find faults) over the product code, with Debian's clang-tidy 14.
#
#   tools/tidy.sh [BUILD [FILE...]]
#
# BUILD is a configured and built build folder (build/ when not given): its
# compile_commands.json says how each file is compiled, and the window's
# translation units need the headers its build generates. Without FILEs, every
# translation unit of the product code in it is checked (files/, level/,
# canvas/, editor/, app/, maptool/, packaging/: not the tests, benchmarks or
# fuzz targets, nor generated code), each with the product's own headers it
# includes. Prints each finding as file:line:column; status 1 if there is any.
#
# Without clang-tidy, or outside a git checkout (a package build), there is
# nothing to hold: status 77, which the test suite counts as skipped.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
[ $# -gt 0 ] && shift

tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then
    echo "tidy.sh: clang-tidy not found (Debian package clang-tidy), nothing checked"
    exit 77
fi
if ! git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "tidy.sh: not a git checkout, nothing to check"
    exit 77
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy.sh: $build/compile_commands.json is missing; configure the build first" >&2
    exit 2
fi

# The product's translation units in the compilation database,
# NUL-separated.
product_units() {
    python3 - "$root" "$build/compile_commands.json" <<'EOF'
import json, os, sys
root, database = sys.argv[1], sys.argv[2]
product = ("files", "level", "canvas", "editor", "app", "maptool", "packaging")
seen = set()
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, root)
    if relative.split(os.sep)[0] in product and path not in seen:
        seen.add(path)
        sys.stdout.write(path + "\0")
EOF
}

units=$(mktemp)
trap 'rm -f "$units"' EXIT
if [ $# -gt 0 ]; then
    printf '%s\0' "$@" >"$units"
else
    product_units >"$units"
fi

# One file at a time, its findings printed together once it is done; clang-tidy's
# count of the warnings it hid in system headers is left out.
export tidy build
check_one() {
    local out
    if out=$("$tidy" -p "$build" --quiet "$1" 2>&1); then
        return 0
    fi
    printf '%s\n' "$out" | grep -v '^[0-9]* warnings\? generated\.$' >&2
    return 1
}
export -f check_one

jobs=${TIDY_JOBS:-$(nproc 2>/dev/null || echo 2)}
count=$(tr -cd '\0' <"$units" | wc -c)
if xargs -0 -r -n 1 -P "$jobs" bash -c 'check_one "$1"' check_one <"$units"; then
    echo "tidy.sh: $count files, no findings"
    exit 0
fi
echo "tidy.sh: findings above" >&2
exit 1
