#!/usr/bin/env bash
# Keeps the tracked C++ files in the form .clang-format describes, with Debian's
# clang-format 14.
#
#   tools/format.sh check   prints file:line:column of each difference; status 1 if any
#   tools/format.sh fix     rewrites the files in place
#
# Outside a git checkout there are no tracked files to check: status 77, which
# the test suite counts as skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-check}
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
    echo "format.sh: clang-format not found (Debian package clang-format)" >&2
    exit 2
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "format.sh: not a git checkout, nothing to check"
    exit 77
fi

files() { git ls-files -z -- '*.cpp' '*.h'; }

case $mode in
check) files | xargs -0 -r "$format" --dry-run -Werror || exit 1 ;;
fix) files | xargs -0 -r "$format" -i ;;
*)
    echo "usage: $0 check|fix" >&2
    exit 2
    ;;
esac
