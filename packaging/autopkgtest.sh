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
# dependencies into the system it runs on, so it runs here inside a throwaway
# root of this script's own: a fresh minimal Debian of the machine's release
# (mmdebstrap, from the machine's own apt sources), made on a tmpfs in a
# private mount and PID namespace (unshare), with autopkgtest chrooted there.
# The fresh system is what makes the tests worth having: a dependency that a
# package fails to declare is missing there, where on the developer's machine
# it would be installed already. Whatever the run installs or writes is gone
# when the namespace ends, even on a crash; the machine's packages are never
# touched. It costs a few minutes of downloads and unpacking a run; a root
# kept from run to run would save them but could drift from the release.
# Needs root, for the namespaces, the mounts and the chroot.
set -eu
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    echo "usage: autopkgtest.sh OUT, the folder of the packages that build-deb.sh built" >&2
    exit 2
fi
out=$(cd "$1" && pwd)

for tool in mmdebstrap:mmdebstrap unshare:util-linux chroot:coreutils dpkg-source:dpkg-dev; do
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
mkdir "$scratch/root" "$scratch/packages"
# shellcheck disable=SC2086
cp $debs "$scratch/packages/"
# The source unpacked here, so the fresh system needs no dpkg-source.
dpkg-source --no-check -x "$dsc" "$scratch/packages/source" >/dev/null

# The machine's release and apt sources, which the fresh system takes.
. /etc/os-release
release=${VERSION_CODENAME:?/etc/os-release names no release}
find /etc/apt -maxdepth 2 -type f \
    \( -name sources.list -o -name '*.list' -o -name '*.sources' \) -print |
    sort | while read -r file; do cat "$file"; echo; done >"$scratch/sources"

# Inside the namespaces: the fresh system on a tmpfs, the file systems a
# system needs mounted (a /tmp and /run of its own, so nothing of the
# machine's sessions is reachable), the packages copied in, autopkgtest, and
# its output copied out.
cat >"$scratch/inside.sh" <<'INSIDE'
set -eu
scratch=$1
release=$2
root=$scratch/root
mount --make-rprivate /
mount -t tmpfs -o mode=0755 throwaway "$root"
echo "making a fresh $release system"
# The package lists stay, for autopkgtest's apt to find the tests' dependencies.
# No recommended package is installed: what a package needs it must depend on
# (Qt's libraries recommend its display plugins, which hid a missing Depends).
mmdebstrap --quiet --mode=root --variant=apt --include=autopkgtest \
    --aptopt='APT::Install-Recommends "false"' \
    --skip=cleanup/apt/lists "$release" "$root" - \
    <"$scratch/sources"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount --rbind /dev "$root/dev"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount -t tmpfs -o mode=1777 tmp "$root/tmp"
mount -t tmpfs -o mode=0755 run "$root/run"
mkdir -p "$root/run/lock" "$root/tmp/autopkgtest"
cp -r "$scratch/packages" "$root/tmp/autopkgtest/"
status=0
chroot "$root" sh -c 'cd /tmp/autopkgtest && autopkgtest --output-dir out \
    packages/source/ $(ls packages/*.deb) -- null' || status=$?
cp -r "$root/tmp/autopkgtest/out" "$scratch/out" 2>/dev/null || true
exit $status
INSIDE

echo "autopkgtest: the tests of $(basename "$dsc") against" $debs
status=0
unshare --mount --pid --fork --kill-child sh "$scratch/inside.sh" "$scratch" "$release" \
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
