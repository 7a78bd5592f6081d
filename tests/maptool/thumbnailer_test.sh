#!/bin/sh
# thumbnailer_test.sh CMAKE BUILD PROBE: a real thumbnail service, tumbler,
# makes the previews of map files from the installed files alone.
#
# The build is installed into a scratch prefix, its MIME package compiled
# there, and tumblerd started on a private D-Bus session that sees only that
# prefix besides the system's own data. Asked over D-Bus for the normal (128)
# and large (256) thumbnails of a map, tumbler must run the installed
# thumbnailer entry and store PNGs that show the editor's colours (PROBE
# checks them); asked for a file of another kind under the map's type, it must
# store no PNG. Every wait is bounded. Exits 77 (skipped) only when tumbler
# is not installed.
set -u
cmake=$1
build=$2
probe=$3
type=application/x-kubrel-map
service=org.freedesktop.thumbnails.Thumbnailer1
object=/org/freedesktop/thumbnails/Thumbnailer1

if [ "${KUBREL_INSIDE_SESSION:-}" != 1 ]; then
    tumblerd=$(ls /usr/lib/*/tumbler-1/tumblerd /usr/lib/tumbler-1/tumblerd 2>/dev/null | head -n 1)
    if [ -z "$tumblerd" ]; then
        echo "SKIP: tumbler is not installed (Debian package tumbler; make deps installs it)"
        exit 77
    fi
    for tool in dbus-run-session:dbus-daemon dbus-send:dbus-bin dbus-monitor:dbus-bin \
        update-mime-database:shared-mime-info md5sum:coreutils timeout:coreutils; do
        command -v "${tool%%:*}" >/dev/null 2>&1 || {
            echo "FAIL: ${tool%%:*} not found; install the Debian package ${tool#*:}" >&2
            exit 1
        }
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    "$cmake" --install "$build" --prefix "$work/usr" >"$work/install.log" 2>&1 || {
        cat "$work/install.log" >&2
        echo "FAIL: cannot install the build into $work/usr" >&2
        exit 1
    }
    XDG_DATA_DIRS="$work/usr/share" update-mime-database "$work/usr/share/mime" || exit 1
    mkdir -p "$work/home" "$work/cache" "$work/config" "$work/data" "$work/files"
    # The session, and tumblerd with it, sees the staged prefix first and
    # nothing of the user's own data, configuration or cache.
    KUBREL_INSIDE_SESSION=1 KUBREL_WORK=$work KUBREL_TUMBLERD=$tumblerd \
        HOME="$work/home" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" \
        XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/usr/share:/usr/share" \
        PATH="$work/usr/bin:$PATH" \
        timeout 100 dbus-run-session -- sh "$0" "$@"
    exit $?
fi

# --- Inside the private session ------------------------------------------------
work=$KUBREL_WORK
. "$(dirname "$0")/../packaging/test_tools.sh"

"$KUBREL_TUMBLERD" >"$work/tumblerd.log" 2>&1 &
tumbler_pid=$!
dbus-monitor --session "type='signal',interface='$service'" >"$work/signals.log" 2>&1 &
monitor_pid=$!
trap 'kill "$tumbler_pid" "$monitor_pid" 2>/dev/null' EXIT

# wait_for SECONDS COMMAND...: runs COMMAND every tenth of a second until it
# succeeds, for at most SECONDS; fails when it never does.
wait_for() {
    tries=$(($1 * 10))
    shift
    while ! "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

has_owner() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$service" 2>/dev/null | grep -q 'boolean true'
}
wait_for 20 has_owner || {
    cat "$work/tumblerd.log" >&2
    echo "FAIL: tumblerd did not take the name $service" >&2
    exit 1
}

# queue FILE FLAVOR: asks for a thumbnail of FILE, of the map's type; prints
# the request's handle.
queue() {
    dbus-send --session --print-reply --dest=$service $object $service.Queue \
        "array:string:file://$1" "array:string:$type" "string:$2" string:default uint32:0 |
        awk '/uint32/ { print $2 }'
}

# finished HANDLE: the service has said that the request is done.
finished() {
    grep -A1 'member=Finished' "$work/signals.log" | grep -q "uint32 $1\$"
}

# cached FILE FLAVOR: where the service stores that thumbnail.
cached() {
    echo "$work/cache/thumbnails/$2/$(printf 'file://%s' "$1" | md5sum | cut -d' ' -f1).png"
}

map=$work/files/level.map
"$probe" write "$map" || exit 1
for flavor_edge in normal:128 large:256; do
    flavor=${flavor_edge%%:*}
    edge=${flavor_edge#*:}
    png=$(cached "$map" "$flavor")
    handle=$(queue "$map" "$flavor")
    [ -n "$handle" ] || { fail "the $flavor thumbnail was not queued"; continue; }
    if wait_for 30 test -s "$png"; then
        "$probe" check "$map" "$png" "$edge" || fail "the $flavor thumbnail shows another picture"
    else
        fail "no $flavor thumbnail at $png after 30 s"
    fi
done

# A file that only claims to be a map: the thumbnailer writes nothing, and
# the service, once done with it, has no thumbnail to store.
fake=$work/files/photo.map
printf 'Not a level, only named like one.\n' >"$fake"
handle=$(queue "$fake" normal)
if [ -z "$handle" ]; then
    fail "the thumbnail of a file of another kind was not queued"
elif ! wait_for 30 finished "$handle"; then
    fail "the request for a file of another kind did not finish in 30 s"
elif [ -e "$(cached "$fake" normal)" ]; then
    fail "a thumbnail was stored for a file that is not a map"
fi
[ "$failures" -eq 0 ] || { echo "tumblerd said:" >&2; cat "$work/tumblerd.log" >&2; }
finish
