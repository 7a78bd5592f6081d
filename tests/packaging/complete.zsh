# complete.zsh FPATH-DIR LINE...: types each LINE and a Tab into an
# interactive zsh with no start-up files and compinit's completion, its
# function path FPATH-DIR first, and prints the command line that the Tab
# left: a unique offer is taken, several leave the line as typed.
zmodload zsh/zpty || exit 3
dir=$1
shift
zpty shell env -i HOME=/nonexistent TERM=dumb PATH=$PATH zsh -f -i
zpty -w shell "PS1=''; fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -D"
# Ctrl-B prints the line between markers, which the echo of this very command
# does not hold, and clears it.
zpty -w shell 'show() { print -r -- "LI""NE:[$BUFFER]"; BUFFER=; }; zle -N show; bindkey "^B" show'
for line in "$@"; do
    zpty -n -w shell "$line"$'\t\C-b'
    # Blocks until the line comes; the caller bounds the whole run in time.
    zpty -r -m shell out '*LINE:\[*\]*' || exit 1
    out=${out##*LINE:\[}
    print -r -- "${out%%\]*}"
done
zpty -d shell
