#!/bin/sh
# debian_package_test.sh SOURCE VERSION WORK: builds the Debian packages of the
# checkout SOURCE in WORK as `make package` does (packaging/build-deb.sh, which
# fails on any lintian error or warning), without running the test suite a
# second time inside the build, then unpacks the two binary packages, the tool
# kubrel-map and the editor, and checks that everything is where Debian puts it
# and in which package. Exits 77, a skip, when the Debian packaging tools are
# missing.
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

# the_deb PACKAGE: the path of PACKAGE's one .deb in the output folder.
the_deb() {
    set -- "$work"/out/"$1"_*.deb
    [ $# -eq 1 ] && [ -f "$1" ] || { echo "FAIL: no single $1 .deb in $work/out" >&2; exit 1; }
    echo "$1"
}
map_deb=$(the_deb kubrel-map) || exit 1
editor_deb=$(the_deb kubrel-editor) || exit 1

# Both together hold everything an install holds.
for deb in "$map_deb" "$editor_deb"; do
    dpkg-deb -x "$deb" "$work/root"
done
sh "$here/installed_files_test.sh" "$work/root" || fail "the unpacked packages lack installed files"
for package in kubrel-map kubrel-editor; do
    for file in copyright changelog.gz; do
        [ -s "$work/root/usr/share/doc/$package/$file" ] ||
            fail "missing or empty: /usr/share/doc/$package/$file"
    done
done

# Each file in its own package: the tool with everything a file manager and git
# need of it, the editor with what a desktop shows of it.
id=io.github.kubrel.Viverezitor
while read -r package file; do
    dpkg-deb -c "$(the_deb "$package")" | awk '{ print $6 }' | grep -qx ".$file" ||
        fail "$package lacks $file"
done <<EOF
kubrel-map /usr/bin/kubrel-map
kubrel-map /usr/share/man/man1/kubrel-map.1.gz
kubrel-map /usr/share/thumbnailers/$id.thumbnailer
kubrel-map /usr/share/mime/packages/$id.xml
kubrel-map /usr/share/kubrel-map/gitattributes
kubrel-map /usr/share/bash-completion/completions/kubrel-map
kubrel-map /usr/share/zsh/vendor-completions/_kubrel-map
kubrel-editor /usr/bin/kubrel-editor
kubrel-editor /usr/share/man/man1/kubrel-editor.1.gz
kubrel-editor /usr/share/applications/$id.desktop
kubrel-editor /usr/share/metainfo/$id.metainfo.xml
kubrel-editor /usr/share/icons/hicolor/scalable/apps/$id.svg
EOF
! dpkg-deb -c "$map_deb" | grep -q 'kubrel-editor' || fail "kubrel-map holds some of the editor"
! dpkg-deb -c "$editor_deb" | grep -q 'bin/kubrel-map' || fail "kubrel-editor holds kubrel-map"

# depends_names DEB: the package names in DEB's Depends, one a line, sorted.
depends_names() {
    dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | sort
}

# kubrel-map needs the C library and libspng alone, no Qt: a level repository's
# CI installs it with a package or two.
[ "$(depends_names "$map_deb" | tr '\n' ' ')" = "libc6 libspng0 " ] ||
    fail "kubrel-map depends on more than libc6 and libspng0: $(dpkg-deb -f "$map_deb" Depends)"

# The editor: the libraries it links, and Qt's display plugins, which Qt loads
# at run time and so no library names.
editor_depends=$(depends_names "$editor_deb")
for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    echo "$editor_depends" | grep -qx "$package" ||
        fail "kubrel-editor's Depends lacks $package: $(dpkg-deb -f "$editor_deb" Depends)"
done
finish
