#!/bin/sh
# git_textconv_test.sh BINDIR PROBE: with the .gitattributes line and the
# textconv setting the manual gives, git diff shows a map's changed tile as
# its row of the text form, before and after. BINDIR holds kubrel-map, which
# git finds on the PATH as a user's would be; PROBE write MAP makes a map.
set -u
. "$(dirname "$0")/../packaging/test_tools.sh"
require git git
bindir=$(realpath "$1")
probe=$(realpath "$2")
attributes=$(realpath "$(dirname "$0")/../../packaging/gitattributes")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/repo"
# Nothing of the machine's or the user's git configuration takes part.
export HOME="$work/home" GIT_CONFIG_NOSYSTEM=1 XDG_CONFIG_HOME="$work/home/.config"
export PATH="$bindir:$PATH" LC_ALL=C
cd "$work/repo" || exit 1

git init -q . && git config user.name Tester && git config user.email tester@example.invalid
git config diff.kubrel.textconv "kubrel-map dump --textconv"
cp "$attributes" .gitattributes
"$probe" write level.map || exit 1
git add .gitattributes level.map && git commit -qm "A level" || exit 1

# Tile (6, 9) is on line 19 of the text, its seventh value.
kubrel-map dump level.map >before.txt || exit 1
awk 'NR == 19 { $7 = 0 } { print }' before.txt >after.txt
kubrel-map build after.txt level.map || exit 1
git commit -qam "Tile (6, 9) black" || exit 1

old_row=$(sed -n 19p before.txt)
new_row=$(kubrel-map dump level.map | sed -n 19p)
[ "$old_row" != "$new_row" ] || fail "the tile did not change"
git diff HEAD~1 >diff.txt
changes=$(grep -E '^[-+]' diff.txt | grep -vE '^(---|\+\+\+) ')
expected=$(printf -- '-%s\n+%s' "$old_row" "$new_row")
[ "$changes" = "$expected" ] || {
    fail "git diff does not show the changed row as text"
    cat diff.txt >&2
}
grep -q '^Binary files' diff.txt && fail "git diff still calls the map binary"
git log -p -1 | grep -qxF -- "+$new_row" || fail "git log -p does not show the new row"
finish
