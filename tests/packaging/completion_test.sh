#!/bin/sh
# completion_test.sh ROOT [KUBREL-MAP]: the shell completions of kubrel-map as
# installed with the prefix /usr inside ROOT (a staged install, or / for the
# installed package), tried in the shells that load them: a bash with
# bash-completion, which finds the completion by its own loader, and an
# interactive zsh with compinit. With KUBREL-MAP, also checks that each
# subcommand and option in that program's usage is completed.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/test_tools.sh"
require bash bash
require zsh zsh
root=$1
program=${2:-}
case $program in "" | /*) ;; *) program=$PWD/$program ;; esac
share=$root/usr/share
[ -f /usr/share/bash-completion/bash_completion ] ||
    { echo "FAIL: bash-completion is not installed (make deps installs it)" >&2; exit 1; }
for file in bash-completion/completions/kubrel-map zsh/vendor-completions/_kubrel-map; do
    [ -s "$share/$file" ] || fail "missing or empty: /usr/share/$file"
done

# A folder of each kind of file the operands take, and a folder in it, which
# bash offers beside any file, to go down into; here the completions run.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
cd "$work/files" || exit 1
touch level.map OLD.MAP picture.png notes.txt
mkdir levels

# check_table SHELL: checks each line "TYPED|EXPECTED" of $work/rows: that
# SHELL's completion of TYPED gives EXPECTED. For bash EXPECTED is every offer,
# sorted; for zsh it is the line after the Tab, which takes a unique offer.
check_table() {
    shell=$1
    sed 's/|.*//' "$work/rows" >"$work/typed"
    sed 's/^[^|]*|//' "$work/rows" >"$work/expected"
    set --
    while IFS= read -r typed; do
        set -- "$@" "$typed"
    done <"$work/typed"
    case $shell in
        bash)
            env -i HOME="$work" PATH="$PATH" XDG_DATA_DIRS="$share" \
                timeout 60 bash --norc --noprofile "$here/complete.bash" "$@" >"$work/got" 2>&1 ;;
        zsh)
            timeout 60 zsh -f "$here/complete.zsh" "$share/zsh/vendor-completions" "$@" \
                >"$work/got" 2>&1 ;;
    esac || { fail "$shell could not complete:"; cat "$work/got" >&2; return; }
    paste -d '|' "$work/typed" "$work/expected" "$work/got" |
        while IFS='|' read -r typed expected got; do
            [ "$got" = "$expected" ] ||
                echo "FAIL: $shell: '$typed<Tab>' gives '$got', not '$expected'"
        done >"$work/failures"
    if [ -s "$work/failures" ]; then
        cat "$work/failures" >&2
        fail "$shell: $(wc -l <"$work/failures") case(s) completed wrongly"
    fi
}

# bash: TYPED|EVERY OFFER. Files of the kind an operand takes, -, or options.
cat >"$work/rows" <<'EOF'
kubrel-map re|render
kubrel-map |build check diff dump help merge render thumbnail
kubrel-map -|--help --version -h
kubrel-map render --s|--scale
kubrel-map check |OLD.MAP level.map levels
kubrel-map check level.map |OLD.MAP level.map levels
kubrel-map check -|- --help --json --quiet -q
kubrel-map check -- -|-
kubrel-map render level.map |levels picture.png
kubrel-map render level.map picture.png |
kubrel-map render level.map --scale |
kubrel-map render --scale 3 |OLD.MAP level.map levels
kubrel-map render --scale=3 level.map |levels picture.png
kubrel-map thumbnail -s 128 |OLD.MAP level.map levels
kubrel-map thumbnail --size=|
kubrel-map dump --|--blank --help --textconv
kubrel-map dump |OLD.MAP level.map levels
kubrel-map build |OLD.MAP level.map levels notes.txt picture.png
kubrel-map build - |OLD.MAP level.map levels
kubrel-map diff --picture |levels picture.png
kubrel-map diff --picture=|levels picture.png
kubrel-map diff a.map b.map |
kubrel-map merge --|--help --picture
kubrel-map merge a.map b.map c.map |OLD.MAP level.map levels
kubrel-map merge a.map b.map c.map d.map |
kubrel-map help |build check diff dump help merge render thumbnail
kubrel-map help c|check
kubrel-map --help |
kubrel-map draw |
EOF
check_table bash

# zsh: TYPED|THE LINE AFTER THE TAB. One map and no folder here, so a map is
# the one offer.
rm OLD.MAP
rmdir levels
cat >"$work/rows" <<'EOF'
kubrel-map re|kubrel-map render 
kubrel-map render --s|kubrel-map render --scale=
kubrel-map check |kubrel-map check level.map 
kubrel-map render level.map |kubrel-map render level.map picture.png 
kubrel-map thumbnail -s 128 |kubrel-map thumbnail -s 128 level.map 
kubrel-map build n|kubrel-map build notes.txt 
kubrel-map diff --pic|kubrel-map diff --picture=
kubrel-map check --j|kubrel-map check --json 
kubrel-map dump --t|kubrel-map dump --textconv 
kubrel-map help th|kubrel-map help thumbnail 
kubrel-map --v|kubrel-map --version 
EOF
check_table zsh

# Every subcommand and option in the program's own usage is completed.
if [ -n "$program" ]; then
    "$program" --help >"$work/usage" || fail "$program --help failed"
    # The table, as pasted into the bash completion between single quotes.
    sed -n "/^_kubrel_map_table='/,/'\$/p" "$share/bash-completion/completions/kubrel-map" |
        sed "1s/^_kubrel_map_table='//; \$s/'\$//" >"$work/table"
    sed -n 's/^ *\(Usage:\)\{0,1\} *kubrel-map \([a-z][a-z]*\)\(.*\)/\2\3/p' "$work/usage" |
        while read -r command rest; do
            row=$(grep "^$command " "$work/table")
            [ -n "$row" ] || { echo "FAIL: $command is not completed"; continue; }
            for option in $(printf '%s\n' "$rest" | grep -oE -- '-{1,2}[a-z][a-z-]*'); do
                printf '%s\n' "$row" | grep -qE -- "[ ,]$option[=, ]" ||
                    echo "FAIL: $command $option is not completed"
            done
        done >"$work/failures"
    if [ -s "$work/failures" ]; then
        cat "$work/failures" >&2
        fail "the completion lacks some of $program's usage"
    fi
fi
finish
