# complete.bash LINE...: for each LINE, one line of what bash offers when Tab
# is pressed at the end of it: the offers sorted, joined by spaces. Run by
# bash with no start-up files, the completion of the command found by
# bash-completion's own loader, through XDG_DATA_DIRS, as an interactive bash
# loads it; status 3 when none is found.
. /usr/share/bash-completion/bash_completion || exit 3
line=$1
command=${line%% *}
__load_completion "$command" || { echo "no completion found for $command" >&2; exit 3; }
registration=$(complete -p "$command") || exit 3
function=${registration#*-F }
function=${function%% *}
for line in "$@"; do
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    "$function" "$command" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
    echo
done
