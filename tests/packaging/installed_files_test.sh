#!/bin/sh
# installed_files_test.sh ROOT: an install with the prefix /usr inside ROOT (a
# staged install, or an unpacked Debian package) holds both programs, their
# manual pages, and every file a desktop needs to show the editor, each under
# the one application id.
set -u
. "$(dirname "$0")/test_tools.sh"
require xmllint libxml2-utils
root=$1
id=io.github.kubrel.Viverezitor
usr=$root/usr

for file in \
    "share/applications/$id.desktop" \
    "share/metainfo/$id.metainfo.xml" \
    "share/mime/packages/$id.xml" \
    "share/icons/hicolor/scalable/apps/$id.svg" \
    "share/icons/hicolor/256x256/apps/$id.png" \
    "share/thumbnailers/$id.thumbnailer" \
    "share/kubrel-map/gitattributes"; do
    [ -s "$usr/$file" ] || fail "missing or empty: /usr/$file"
done
for program in kubrel-editor kubrel-map; do
    [ -x "$usr/bin/$program" ] || fail "missing or not executable: /usr/bin/$program"
    # Compressed, as Debian keeps manual pages and man reads them.
    page=share/man/man1/$program.1.gz
    if [ -s "$usr/$page" ]; then
        [ "$(od -An -tx1 -N2 "$usr/$page" | tr -d ' ')" = 1f8b ] || fail "/usr/$page is not gzip data"
    else
        fail "missing or empty: /usr/$page"
    fi
done

png=$usr/share/icons/hicolor/256x256/apps/$id.png
if [ -s "$png" ]; then
    size=$(png_size "$png")
    [ "$size" = 256x256 ] || fail "$png is '$size', not a 256x256 PNG"
fi

svg=$usr/share/icons/hicolor/scalable/apps/$id.svg
if [ -s "$svg" ]; then
    root=$(xmllint --xpath 'name(/*)' "$svg" 2>/dev/null)
    [ "$root" = svg ] || fail "$svg is not an SVG document"
fi

# The desktop entry starts the editor with no file, names the icon by the id,
# and claims no file types, since the editor takes no command line.
desktop=$usr/share/applications/$id.desktop
if [ -s "$desktop" ]; then
    grep -qx 'Exec=kubrel-editor' "$desktop" || fail "$desktop: Exec is not plain kubrel-editor"
    grep -qx "Icon=$id" "$desktop" || fail "$desktop: Icon is not $id"
    ! grep -q '^MimeType=' "$desktop" || fail "$desktop claims file types"
fi

# File managers make a map's preview through kubrel-map, for the map type only.
thumbnailer=$usr/share/thumbnailers/$id.thumbnailer
if [ -s "$thumbnailer" ]; then
    grep -qx 'TryExec=kubrel-map' "$thumbnailer" || fail "$thumbnailer: TryExec is not kubrel-map"
    grep -qx 'Exec=kubrel-map thumbnail -s %s %i %o' "$thumbnailer" ||
        fail "$thumbnailer: Exec does not run kubrel-map thumbnail"
    grep -qx 'MimeType=application/x-kubrel-map;' "$thumbnailer" ||
        fail "$thumbnailer: MimeType is not application/x-kubrel-map"
fi

# The metainfo names the same id and desktop entry.
metainfo=$usr/share/metainfo/$id.metainfo.xml
if [ -s "$metainfo" ]; then
    [ "$(xmllint --xpath 'string(/component/id)' "$metainfo")" = "$id" ] ||
        fail "$metainfo: id is not $id"
    [ "$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$metainfo")" = "$id.desktop" ] ||
        fail "$metainfo: launchable is not $id.desktop"
fi
finish
