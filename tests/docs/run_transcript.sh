#!/bin/sh
# run_transcript.sh CRAM BINDIR SOURCE WORK TRANSCRIPT: runs the cram
# TRANSCRIPT with the programs of BINDIR first on the PATH and
# KUBREL_SOURCE_DIR=SOURCE. cram writes its .err file beside the transcript,
# so it runs a copy in WORK and leaves the checkout clean; on a difference it
# prints the diff, whose hunks name the transcript's lines, and fails.
set -eu
cram=$1
bindir=$(realpath "$2")
source=$(realpath "$3")
work=$4
transcript=$5
rm -rf "$work"
mkdir -p "$work"
cp "$transcript" "$work/"
cd "$work"
PATH="$bindir:$PATH" KUBREL_SOURCE_DIR="$source" exec "$cram" --shell=/bin/sh "$(basename "$transcript")"
