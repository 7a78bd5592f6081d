#!/bin/sh
# debian_package_test.sh SOURCE VERSION WORK: builds the Debian packages of the
# checkout SOURCE in WORK as `make package` does (packaging/build-deb.sh, which
# fails on any lintian error or warning), without running the test suite a
# second time inside the build, then unpacks the binary package and checks that
# everything is where Debian puts it. Exits 77, a skip, when the Debian
# packaging tools are missing.
set -u
here=$(dirname "$0")
. "$here/test_tools.sh"
src=$1
version=$2
work=$3

for tool in dpkg-buildpackage:dpkg-dev dh:debhelper lintian:lintian; do
    if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
        echo "SKIP: ${tool%%:*} not found; install the Debian package ${tool#*:} (make deps installs it)"
        exit 77
    fi
done
require git git

# A native package carries the project's own version.
changelog_version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
[ "$changelog_version" = "$version" ] ||
    fail "debian/changelog is at $changelog_version, the project at $version"

rm -rf "$work"
mkdir -p "$work"
log=$work/build.log
if ! env DEB_BUILD_OPTIONS="nocheck parallel=2" DEB_BUILD_PROFILES=nocheck \
    sh "$src/packaging/build-deb.sh" "$src" "$work/out" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "FAIL: the package build or lintian failed; the whole log is $log" >&2
    exit 1
fi
echo "lintian's informational tags, if any:"
grep -E '^[IP]: ' "$log"

set -- "$work"/out/kubrel-editor_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: no single kubrel-editor .deb in $work/out" >&2; exit 1; }
deb=$1

dpkg-deb -x "$deb" "$work/root"
sh "$here/installed_files_test.sh" "$work/root" || fail "the unpacked package lacks installed files"
for file in copyright changelog.gz; do
    [ -s "$work/root/usr/share/doc/kubrel-editor/$file" ] ||
        fail "missing or empty: /usr/share/doc/kubrel-editor/$file"
done

# The libraries the programs link, and Qt's display plugins, which Qt loads at
# run time and so no library names.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    echo "$depends" | grep -Eq "(^|, )$package( |,|$)" || fail "Depends lacks $package: $depends"
done
finish
