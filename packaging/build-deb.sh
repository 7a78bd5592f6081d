#!/bin/sh
# build-deb.sh SOURCE OUT [DPKG-BUILDPACKAGE-OPTION...]: builds the Debian
# source and binary packages of the git checkout SOURCE from its debian/ folder,
# checks them with lintian and, last, prints the path of the binary package.
#
# The build runs in OUT/<source>-<version>, a fresh copy of SOURCE's tracked
# files as they are in the work tree, so nothing is written into SOURCE and no
# untracked file reaches the source package. OUT is emptied first and, at the
# end, holds the .deb files, the source package (.dsc and .tar.xz), the
# .buildinfo and the .changes; the build tree is cleaned away. The tests and
# their dependencies run unless DEB_BUILD_OPTIONS says nocheck. Lintian's errors
# and warnings fail the build; informational tags are printed.
set -eu
src=$1
out=$2
shift 2

if ! git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "build-deb.sh: $src is not a git checkout; in a source tree without git," \
        "run dpkg-buildpackage -us -uc -b in it" >&2
    exit 1
fi

changelog=$src/debian/changelog
source=$(dpkg-parsechangelog -l "$changelog" -S Source)
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
tree=$out/$source-$version

rm -rf "$out"
mkdir -p "$tree"
# A tracked file deleted in the work tree is left out, as the work tree has it.
git -C "$src" ls-files -z |
    (cd "$src" && tar --null --files-from=- --no-recursion --ignore-failed-read -cf -) |
    tar -xf - -C "$tree"

(cd "$tree" && dpkg-buildpackage -us -uc --post-clean "$@")
rm -rf "$tree"

changes=$(ls "$out"/*.changes)
lintian --fail-on error,warning --display-info "$changes"
for deb in "$out"/*.deb; do
    case $deb in *-dbgsym_*) ;; *) echo "The Debian package: $deb" ;; esac
done
