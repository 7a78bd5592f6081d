#!/bin/sh
# autopkgtest.sh OUT: runs the package tests of debian/tests/control with
# autopkgtest against the packages in OUT, the folder that build-deb.sh fills:
# the tests come from the source package there (.dsc), and the binary
# packages there (but the debug symbols) are installed for them. Prints
# autopkgtest's summary, one line a test, and on a failure the end of its log
# before it; OUT/autopkgtest keeps its whole output. Exits 0 when every test
# passed or was skipped.
#
# Where the tests run: the null runner installs the packages and the tests'
# dependencies into the machine it runs on, so it runs here inside a throwaway
# root of this script's own: in a private mount, PID and network namespace
# (unshare), the machine's root file system lies under an overlay whose
# writable layer is a tmpfs, and autopkgtest runs chrooted there. Whatever it
# installs or writes is gone when the namespace ends, even on a crash, and
# the machine's packages are never touched; there is no network inside, so a
# dependency that is not on the machine fails at once rather than being
# fetched. It costs no second system: what the tests depend on is what `make
# deps` installs for the project's own tests, and a run takes a minute or so.
# A chroot of its own (mmdebstrap) would fetch and unpack a Debian system each
# time, several minutes of CI's; the machine itself would keep the packages.
# Needs root, for the namespaces and the mounts.
set -eu
out=$(cd "$1" && pwd)

for tool in autopkgtest:autopkgtest unshare:util-linux chroot:coreutils dpkg-source:dpkg-dev; do
    if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
        echo "autopkgtest.sh: ${tool%%:*} not found; install the Debian package ${tool#*:}" \
            "(make deps installs it)" >&2
        exit 1
    fi
done
if [ "$(id -u)" != 0 ]; then
    echo "autopkgtest.sh: needs root for its throwaway root (sudo $0 $*)" >&2
    exit 1
fi
set -- "$out"/*.dsc
[ $# -eq 1 ] && [ -f "$1" ] || { echo "autopkgtest.sh: no single .dsc in $out" >&2; exit 1; }
dsc=$1
debs=$(find "$out" -maxdepth 1 -name '*.deb' ! -name '*-dbgsym_*' | sort)
[ -n "$debs" ] || { echo "autopkgtest.sh: no .deb in $out" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/layer" "$scratch/root" "$scratch/packages"
# shellcheck disable=SC2086
cp "$dsc" "$out"/*.tar.* $debs "$scratch/packages/"

# Inside the namespaces: the overlay, the file systems a system needs mounted
# afresh (a /tmp and /run of its own, so nothing of the machine's sessions is
# reachable), the packages copied in, autopkgtest, and its output copied out.
cat >"$scratch/inside.sh" <<'INSIDE'
set -eu
scratch=$1
root=$scratch/root
mount --make-rprivate /
mount -t tmpfs -o mode=0755 throwaway "$scratch/layer"
mkdir "$scratch/layer/upper" "$scratch/layer/work"
mount -t overlay -o "lowerdir=/,upperdir=$scratch/layer/upper,workdir=$scratch/layer/work" \
    throwaway "$root"
mount --rbind /dev "$root/dev"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount -t tmpfs -o mode=1777 tmp "$root/tmp"
mount -t tmpfs -o mode=0755 run "$root/run"
mkdir -p "$root/run/lock" "$root/tmp/autopkgtest"
cp -r "$scratch/packages" "$root/tmp/autopkgtest/"
ip link set lo up 2>/dev/null || true
status=0
chroot "$root" sh -c 'cd /tmp/autopkgtest && autopkgtest --output-dir out \
    packages/*.dsc $(ls packages/*.deb) -- null' || status=$?
cp -r "$root/tmp/autopkgtest/out" "$scratch/out" 2>/dev/null || true
exit $status
INSIDE

echo "autopkgtest: the tests of $(basename "$dsc") against" $debs
status=0
unshare --mount --pid --net --fork --kill-child sh "$scratch/inside.sh" "$scratch" \
    >"$scratch/console" 2>&1 || status=$?
rm -rf "$out/autopkgtest"
if [ -d "$scratch/out" ]; then
    cp -r "$scratch/out" "$out/autopkgtest"
fi
if [ "$status" != 0 ] && [ "$status" != 2 ]; then
    echo "the end of autopkgtest's output (the whole log: $out/autopkgtest/log):"
    tail -n 150 "$scratch/console"
fi
echo "autopkgtest summary (status $status):"
if [ -s "$out/autopkgtest/summary" ]; then
    cat "$out/autopkgtest/summary"
else
    echo "no summary: autopkgtest did not run its tests"
fi
# autopkgtest's status: 0 all passed, 2 some skipped, others a failure.
[ "$status" = 0 ] || [ "$status" = 2 ]
