#!/bin/sh
# completion_paths_test.sh CMAKE BUILD WORK: installs the build into staging
# folders under WORK, as `make install PREFIX=... DESTDIR=...` does, with the
# prefix /usr (as the Debian package) and with the default /usr/local, and
# checks that kubrel-map's completions land where this machine's bash and zsh
# look for them under that prefix: bash-completion in the completions folder
# of each data folder of XDG_DATA_DIRS (by default /usr/local/share and
# /usr/share), zsh in a folder of its fpath.
set -u
. "$(dirname "$0")/test_tools.sh"
require zsh zsh
cmake=$1
build=$2
work=$3
fpath=$(zsh -f -c 'print -l $fpath')

for prefix in /usr /usr/local; do
    stage=$work/stage$(echo "$prefix" | tr / -)
    rm -rf "$stage"
    DESTDIR=$stage "$cmake" --install "$build" --prefix "$prefix" >/dev/null ||
        { fail "cmake --install --prefix $prefix failed"; continue; }
    [ -s "$stage$prefix/share/bash-completion/completions/kubrel-map" ] ||
        fail "no bash completion in $prefix/share/bash-completion/completions"
    zsh_files=$(cd "$stage" && find ".$prefix" -name _kubrel-map | sed 's/^\.//')
    [ "$(echo "$zsh_files" | grep -c .)" = 1 ] ||
        { fail "not one zsh completion under $prefix: $zsh_files"; continue; }
    echo "$fpath" | grep -qx "$(dirname "$zsh_files")" ||
        fail "zsh looks not in $(dirname "$zsh_files"), where $prefix has its completion"
done
finish
