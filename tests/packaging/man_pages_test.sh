#!/bin/sh
# man_pages_test.sh CMAKE BUILD WORK SOURCE: installs the build into staging
# folders under WORK, as `make install PREFIX=... DESTDIR=...` does, once with
# the prefix /usr (as the Debian package) and once with the default
# /usr/local. Each installed manual page names only paths under its own
# prefix, every path it names under share/ is a file that install holds, and
# both pages carry the release's date, that of debian/changelog.
set -u
. "$(dirname "$0")/test_tools.sh"
cmake=$1
build=$2
work=$3
source=$4

trailer=$(sed -n 's/^ -- .*>  //p' "$source/debian/changelog" | head -n 1)
release=$(date -u -d "$trailer" +%Y-%m-%d) || fail "debian/changelog: no date in '$trailer'"

for prefix in /usr /usr/local; do
    stage=$work/stage$(echo "$prefix" | tr / -)
    rm -rf "$stage"
    DESTDIR=$stage "$cmake" --install "$build" --prefix "$prefix" >/dev/null ||
        { fail "cmake --install --prefix $prefix failed"; continue; }
    for program in kubrel-editor kubrel-map; do
        page=$stage$prefix/share/man/man1/$program.1.gz
        [ -s "$page" ] || { fail "missing: $prefix/share/man/man1/$program.1.gz"; continue; }
        # The text of the page, roff's break points and hyphens read as man shows them.
        text=$(gzip -dc "$page" | sed -e 's/\\://g' -e 's/\\-/-/g')
        date=$(echo "$text" | sed -n 's/^\.TH [^ ]* [0-9] \([^ ]*\) .*/\1/p')
        [ "$date" = "$release" ] || fail "$program.1 is dated '$date', the release $release"
        paths=$(echo "$text" | grep -o '/usr/[^ ,;)]*' | sort -u)
        [ -n "$paths" ] || fail "$program.1 names no installed path"
        for path in $paths; do
            case $path in
            "$prefix"/*) ;;
            *)
                fail "$program.1 installed under $prefix names $path"
                continue
                ;;
            esac
            [ -e "$stage$path" ] || fail "$program.1 names $path, which the install under $prefix lacks"
        done
        echo "$program.1 under $prefix names: $(echo $paths)"
    done
done
finish
