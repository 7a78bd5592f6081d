kubrel-map, run as the README and kubrel-map(1) show it: every example of
both, each command, each message they name and its exit status. Each example
block of the two documents is found here by docs_examples_test.py, so a
document and the program cannot drift apart unseen. cram runs this file with
the built kubrel-map first on the PATH, in an empty scratch folder, and
KUBREL_SOURCE_DIR naming the checkout (run_transcript.sh).

  $ export HOME="$PWD/home" GIT_CONFIG_NOSYSTEM=1 XDG_CONFIG_HOME="$PWD/home/.config"
  $ mkdir home

The maps: first.map, a short road; old.map, the same level before its Back
face, start and tile (5, 1) changed. Both are built from their text form.

  $ cat > first.txt <<'EOF'
  > Top     7 White
  > Left    1 Red
  > Back    5 Magenta
  > Right   3 Blue
  > Front   6 Cyan
  > Bottom  7 White
  > start   (4, 3)
  > end     (12, 3)
  > tiles
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   4   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   2   2   2   2   2   2   2   2   2   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  > EOF
  $ kubrel-map build first.txt first.map
  $ wc -c < first.map
  274
  $ sed -e 's/^Back .*/Back    2 Green/' -e 's/^start .*/start   (2, 3)/' \
  >     -e '11s/  4/  0/' first.txt | kubrel-map build - old.map
  $ mkdir levels
  $ cp first.map levels/first.map

check
=====

One line a file, in the order given; status 1 when any is not ok.

  $ cp first.map a.map
  $ printf 'not a map file at all' > b.map
  $ head -c 100 first.map > c.map
  $ sed -e 's/^Back .*/Back    200 (shown black)/' -e 's/^start .*/start   (255, 3) not placed/' \
  >     -e 's/^end .*/end     (16, 3) outside 0-15/' \
  >     -e '10s/^  0   0   0   0   0/  0   0   0   0   9/' -e '12s/  0$/ 31/' -e '25s/  0$/255/' \
  >     first.txt | kubrel-map build - e.map
  $ kubrel-map check a.map b.map c.map d.map e.map
  a.map: ok
  b.map: not a map file
  c.map: incomplete (100 of 274 bytes)
  d.map: cannot be read: No such file or directory
  e.map: start not placed; end at (16, 3) outside 0-15; 3 tile colours outside 0-7, first at (4, 0); 1 cube colour outside 0-7, on the Back face
  kubrel-map: 4 of 5 maps failed
  [1]
  $ kubrel-map check levels/*.map
  levels/first.map: ok
  $ kubrel-map check a.map levels/first.map
  a.map: ok
  levels/first.map: ok
  kubrel-map: all 2 maps ok

A single odd colour, and a start off the board:

  $ sed -e 's/^Top .*/Top     8 (shown black)/' -e 's/^start .*/start   (4, 16) outside 0-15/' \
  >     -e 's/^end .*/end     (255, 255) not placed/' -e '11s/  4/ 77/' first.txt | kubrel-map build - odd.map
  $ kubrel-map check odd.map
  odd.map: start at (4, 16) outside 0-15; end not placed; 1 tile colour outside 0-7, at (5, 1); 1 cube colour outside 0-7, on the Top face
  [1]

A name that could forge a line is quoted, with C escapes:

  $ cp first.map "$(printf 'x\ngood.map: ok')"
  $ kubrel-map check x*
  "x\ngood.map: ok": ok
  $ cp first.map 'say "hi".map'
  $ kubrel-map check 'say "hi".map'
  "say \"hi\".map": ok
  $ rm x* 'say "hi".map'

dump and build
==============

  $ kubrel-map dump first.map > first.txt
  $ kubrel-map build first.txt first.map
  $ cmp first.map levels/first.map
  $ kubrel-map dump e.map
  Top     7 White
  Left    1 Red
  Back    200 (shown black)
  Right   3 Blue
  Front   6 Cyan
  Bottom  7 White
  start   (255, 3) not placed
  end     (16, 3) outside 0-15
  tiles
    0   0   0   0   9   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   4   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0  31
    0   0   0   0   2   2   2   2   2   2   2   2   2   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0 255
  $ kubrel-map dump e.map | kubrel-map build - e2.map
  $ cmp e.map e2.map

build is lenient in spacing, strict in what a name or note says:

  $ kubrel-map dump e.map | sed -e 's/   */ /g' -e 's/^Back .*/Back\t200\t(shown  black)/' \
  >     -e 's/^end .*/end\t(16,3)\toutside\t 0-15  /' -e 's/$/\r/' | kubrel-map build - e3.map
  $ cmp e.map e3.map
  $ kubrel-map dump e.map | sed -e 's/^Top .*/Top 7/' -e 's/^start .*/start (255, 3)/' | kubrel-map build - e4.map
  $ cmp e.map e4.map

A malformed text is refused with its line, status 1, nothing written:

  $ sed '7s/.*/start   (2 14)/' first.txt > level.txt
  $ kubrel-map build level.txt level.map
  level.txt:7: expected "start (x, y)" with x and y from 0 to 255
  [1]
  $ ls level.map
  ls: cannot access 'level.map': No such file or directory
  [2]
  $ sed '3s/.*/Back    2 Magenta/' first.txt | kubrel-map build - level.map
  standard input:3: expected "Green" or nothing after the colour index 2
  [1]

The text is a regular file, or standard input for -; a FIFO is refused at
once, without waiting for a writer:

  $ mkfifo text.fifo
  $ kubrel-map build text.fifo level.map
  kubrel-map: text.fifo: cannot be read: Not a regular file
  [1]

build replaces only a map file, whole or cut short, or an empty file:

  $ echo 'notes' > notes.txt
  $ kubrel-map build first.txt notes.txt
  kubrel-map: notes.txt: not a map file; build replaces only map files
  [1]
  $ cat notes.txt
  notes
  $ kubrel-map build first.txt c.map
  $ : > empty.map
  $ kubrel-map build first.txt empty.map
  $ kubrel-map check c.map empty.map
  c.map: ok
  empty.map: ok
  kubrel-map: all 2 maps ok

The text for people: comments after #, blank lines, colour names alone or
beside the numbers. It builds the same map as the numbers alone:

  $ cat > named.txt <<'EOF'
  > # The first level, by hand.
  > Top     White
  > Left    1 Red
  > Back    Magenta   # the face seen first
  > Right   3
  > Front   Cyan
  > Bottom  7 White
  > 
  > start   (4, 3)
  > end     (12, 3)
  > tiles
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0  # row 0
  >   0   0   0   0   0   Yellow 0 0 0   0   0   0   0   0   0   0  # row 1
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   2 Green 2  2   2   2   2   2   2   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  >   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  > EOF
  $ kubrel-map build named.txt named.map
  $ cmp named.map first.map

A blank level to start from, with its comments; it builds and passes check:

  $ kubrel-map dump --blank | head -n 8
  # A Kubrel level: kubrel-map build THIS-FILE LEVEL.map makes its map.
  # Blank lines and everything after a # are left out. A colour is its
  # number, its name or both: 0 Black, 1 Red, 2 Green, 3 Blue, 4 Yellow,
  # 5 Magenta, 6 Cyan, 7 White.
  #
  # The six faces of the cube:
  Top     7 White
  Left    7 White
  $ kubrel-map dump --blank > level.txt
  $ kubrel-map build level.txt level.map
  $ kubrel-map check level.map
  level.map: ok
  $ rm level.txt level.map

A map of more than 274 bytes loads, and a dump records only its first 274:

  $ { cat first.map; head -c 26 /dev/zero; } > long.map
  $ wc -c < long.map
  300
  $ kubrel-map check long.map
  long.map: ok
  $ kubrel-map dump long.map | kubrel-map build - long2.map
  $ wc -c < long2.map
  274
  $ cmp first.map long2.map

diff
====

  $ kubrel-map diff old.map first.map
  Back face: 2 Green -> 5 Magenta
  start: (2, 3) -> (4, 3)
  tile (5, 1): 0 Black -> 4 Yellow
  [1]
  $ kubrel-map diff first.map levels/first.map
  $ kubrel-map diff old.map e.map
  Back face: 2 Green -> 200 (shown black)
  start: (2, 3) -> (255, 3) not placed
  end: (12, 3) -> (16, 3) outside 0-15
  tile (4, 0): 0 Black -> 9 (shown black)
  tile (5, 1): 0 Black -> 4 Yellow
  tile (15, 2): 0 Black -> 31 (shown black)
  tile (15, 15): 0 Black -> 255 (shown black)
  [1]
  $ kubrel-map diff first.map c.map
  $ kubrel-map diff first.map d.map
  kubrel-map: d.map: cannot be read: No such file or directory
  [2]
  $ kubrel-map diff first.map b.map
  kubrel-map: b.map: not a map file
  [2]
  $ head -c 100 first.map > c.map
  $ kubrel-map diff c.map first.map
  kubrel-map: c.map: incomplete (100 of 274 bytes)
  [2]
  $ kubrel-map diff old.map first.map > /dev/full
  kubrel-map: standard output: cannot be written: No space left on device
  [2]

diff --picture draws the two maps side by side, 256 + 16 + 256 pixels wide,
every changed tile outlined on both:

  $ kubrel-map diff --picture review.png old.map first.map
  Back face: 2 Green -> 5 Magenta
  start: (2, 3) -> (4, 3)
  tile (5, 1): 0 Black -> 4 Yellow
  [1]
  $ od -An -tu4 --endian=big -j16 -N8 review.png
          528        256

merge
=====

Two versions of first.map, each changed on its own, merge into the second:

  $ sed -e 's/^Top .*/Top     4 Yellow/' -e '12s/^  0/  6/' first.txt | kubrel-map build - ours.map
  $ sed -e 's/^end .*/end     (12, 5)/' -e '12s/  0$/  2/' first.txt | kubrel-map build - theirs.map
  $ kubrel-map merge first.map ours.map theirs.map
  $ kubrel-map diff first.map ours.map
  Top face: 7 White -> 4 Yellow
  end: (12, 3) -> (12, 5)
  tile (0, 2): 0 Black -> 6 Cyan
  tile (15, 2): 0 Black -> 2 Green
  [1]

A unit changed two ways keeps ours and is named, status 1; --picture
outlines the clashing tiles on the merged map:

  $ sed -e 's/^start .*/start   (6, 6)/' -e '12s/^  0/  1/' first.txt | kubrel-map build - ours.map
  $ sed -e 's/^start .*/start   (8, 8)/' -e '12s/^  0/  3/' -e '13s/^  0/  1/' first.txt | kubrel-map build - theirs.map
  $ kubrel-map merge --picture clash.png first.map ours.map theirs.map
  ours.map: start: base (4, 3), ours (6, 6), theirs (8, 8)
  ours.map: tile (0, 2): base 0 Black, ours 1 Red, theirs 3 Blue
  [1]
  $ kubrel-map diff first.map ours.map
  start: (4, 3) -> (6, 6)
  tile (0, 2): 0 Black -> 1 Red
  tile (0, 3): 0 Black -> 1 Red
  [1]
  $ od -An -tu4 --endian=big -j16 -N8 clash.png
          256        256

An empty base is none: every unit where the two differ clashes.

  $ : > none.map
  $ cp first.map a1.map
  $ kubrel-map merge none.map a1.map old.map level.map
  level.map: Back face: no base, ours 5 Magenta, theirs 2 Green
  level.map: start: no base, ours (4, 3), theirs (2, 3)
  level.map: tile (5, 1): no base, ours 4 Yellow, theirs 0 Black
  [1]

A file that is not a map is refused, status 2, and ours is left as it was:

  $ cp first.map a1.map
  $ kubrel-map merge first.map a1.map b.map
  kubrel-map: b.map: not a map file
  [2]
  $ kubrel-map merge first.map a1.map b.map level.map
  kubrel-map: level.map: theirs: not a map file
  [2]
  $ cmp first.map a1.map

render
======

  $ kubrel-map render first.map first.png --scale 3
  $ od -An -tu4 --endian=big -j16 -N8 first.png
          768        768
  $ kubrel-map render levels/first.map first.png --scale 3
  $ kubrel-map render first.map plain.png
  $ od -An -tu4 --endian=big -j16 -N8 plain.png
          256        256
  $ kubrel-map render first.map scaled.png --scale=16
  $ od -An -tu4 --endian=big -j16 -N8 scaled.png
         4096       4096

render never writes over a map:

  $ ln -s first.map link.png
  $ kubrel-map render first.map link.png
  kubrel-map: link.png: not replaced: it is the map being rendered
  [1]
  $ kubrel-map render first.map old.map
  kubrel-map: old.map: not replaced: it is a map file
  [1]
  $ kubrel-map diff old.map first.map > /dev/null
  [1]
  $ kubrel-map render first.map out/a.png
  kubrel-map: out/a.png: cannot be written: No such file or directory
  [1]
  $ kubrel-map render b.map b.png
  kubrel-map: b.map: not a map file
  [1]
  $ ls b.png
  ls: cannot access 'b.png': No such file or directory
  [2]

thumbnail
=========

  $ kubrel-map thumbnail -s 128 first.map small.png
  $ od -An -tu4 --endian=big -j16 -N8 small.png
          128        128
  $ kubrel-map thumbnail first.map default.png
  $ od -An -tu4 --endian=big -j16 -N8 default.png
          256        256
  $ kubrel-map thumbnail --size 1000 first.map large.png
  $ od -An -tu4 --endian=big -j16 -N8 large.png
          768        768
  $ kubrel-map thumbnail --size=99999 first.map huge.png
  $ od -An -tu4 --endian=big -j16 -N8 huge.png
         4096       4096

A file that is not a map writes no PNG, so a file manager shows its icon:

  $ kubrel-map thumbnail -s 128 b.map b.png
  kubrel-map: b.map: not a map file
  [1]
  $ ls b.png
  ls: cannot access 'b.png': No such file or directory
  [2]

An empty file already at the output is filled rather than replaced:

  $ : > made.png
  $ ln made.png made-link.png
  $ kubrel-map thumbnail -s 16 first.map made.png
  $ cmp made.png made-link.png

The installed thumbnailer entry runs it so:

  $ grep '^Exec=' "$KUBREL_SOURCE_DIR/packaging/io.github.kubrel.Viverezitor.thumbnailer"
  Exec=kubrel-map thumbnail -s %s %i %o

Usage errors
============

Each prints one line and where to find help on standard error, with status 2.
A typo gets the nearest command or option:

  $ kubrel-map chek a.map
  kubrel-map: unknown command 'chek'; did you mean 'check'?
  Try 'kubrel-map --help'.
  [2]
  $ kubrel-map check --quite a.map
  kubrel-map: unknown option '--quite' for check; did you mean '--quiet'?
  Try 'kubrel-map check --help'.
  [2]
  $ kubrel-map --scale 2 first.map x.png
  kubrel-map: unknown option '--scale', an option of render: it follows the command
  Try 'kubrel-map --help'.
  [2]
  $ kubrel-map
  kubrel-map: no command given
  Try 'kubrel-map --help'.
  [2]
  $ kubrel-map draw first.map 2>&1 >/dev/null | head -n 1
  kubrel-map: unknown command 'draw'
  $ kubrel-map render first.map 2>&1 >/dev/null | head -n 1
  kubrel-map: render takes MAP PNG
  $ kubrel-map dump a.map a.map 2>&1 >/dev/null | head -n 1
  kubrel-map: dump takes MAP
  $ kubrel-map render first.map x.png --scale 17 2>/dev/null
  [2]
  $ kubrel-map render first.map x.png --scale 17 2>&1 >/dev/null | head -n 1
  kubrel-map: --scale takes a whole number from 1 to 16, not '17'
  $ kubrel-map thumbnail -s 0 first.map x.png 2>&1 >/dev/null | head -n 1
  kubrel-map: -s takes a whole number of pixels, 1 or more, not '0'
  $ kubrel-map thumbnail -s 99999999999 first.map x.png 2>&1 >/dev/null | head -n 1
  kubrel-map: -s 99999999999 is too large: 2147483647 pixels at most
  $ kubrel-map thumbnail -s 99999999999 first.map x.png 2>/dev/null
  [2]
  $ ls x.png
  ls: cannot access 'x.png': No such file or directory
  [2]

Text from outside reaches the terminal quoted: no escape sequence acts on it,
no newline forges a line.

  $ kubrel-map "$(printf 'x\nkubrel-map: all maps ok')" 2>&1 >/dev/null | head -n 1
  kubrel-map: unknown command "x\nkubrel-map: all maps ok"
  $ sed "10s/^  0/$(printf '\033[2J')/" first.txt > level.txt
  $ kubrel-map build level.txt level.map
  level.txt:10: expected a colour from 0 to 255 or a colour's name for tile (0, 0), not "\033[2J"
  [1]
  $ kubrel-map build "$(printf 'in\033[2J.txt')" level.map
  kubrel-map: "in\033[2J.txt": cannot be read: No such file or directory
  [1]
  $ kubrel-map dump "$(printf 'level\342\200\256pam.txt')"
  kubrel-map: "level\342\200\256pam.txt": cannot be read: No such file or directory
  [1]
  $ kubrel-map dump ''
  kubrel-map: "": cannot be read: No file name given
  [1]

-- ends the options:

  $ cp first.map ./-odd.map
  $ kubrel-map check -- -odd.map
  -odd.map: ok

--help, help COMMAND and --version
==================================

  $ kubrel-map help render
  Usage: kubrel-map render [OPTION]... MAP PNG
  
  Saves the editor's picture of the map as a PNG, 256 by 256 pixels, or N
  times larger. A file that begins as a map file is never replaced by a
  picture. PNG - writes the picture to standard output (not to a terminal).
  
  Options:
        --scale=N           the picture N times larger, 1 to 16 (default 1)
    -h, --help              this help
  
  Example:
    kubrel-map render first.map first.png --scale 3
    kubrel-map render first.map - | file -
--help names every option that the manual page describes:

  $ for option in $(awk '/^\.TP/ { getline; print }' "$KUBREL_SOURCE_DIR/maptool/kubrel-map.1.in" |
  >     grep -o '\\-\(\\-[a-z]*\|[a-z]\)' | sed 's/\\//g' | sort -u); do
  >   kubrel-map --help | grep -qe "\(^\|[ ,]\)$option\($\|[ =,]\)" || echo "not in --help: $option"
  > done
  $ kubrel-map render --help > render-help.txt
  $ kubrel-map help render | cmp - render-help.txt

  $ kubrel-map --help | head -n 1
  Usage: kubrel-map COMMAND [OPTION]... FILE...
  $ kubrel-map -h > help.txt
  $ kubrel-map --help | cmp - help.txt
  $ kubrel-map --version
  kubrel-map 1.0.0

- for standard input and output
===============================

Every input may be -, standard input; every output -, standard output. No
file named - is made:

  $ kubrel-map render first.map - | file -
  /dev/stdin: PNG image data, 256 x 256, 2-bit colormap, non-interlaced
  $ kubrel-map thumbnail -s 64 first.map - | od -An -tu4 --endian=big -j16 -N8
           64         64
  $ kubrel-map check - < first.map
  standard input: ok
  $ cat old.map | kubrel-map diff - first.map
  Back face: 2 Green -> 5 Magenta
  start: (2, 3) -> (4, 3)
  tile (5, 1): 0 Black -> 4 Yellow
  [1]
  $ kubrel-map dump first.map | kubrel-map build - - | cmp - first.map
  $ ls ./-
  ls: cannot access './-': No such file or directory
  [2]

A picture or a map is not written to a terminal, and a path through the
kernel's descriptors is refused with a pointer to -:

  $ kubrel-map dump /dev/stdin < first.map
  kubrel-map: /dev/stdin: cannot be read: Not on an ordinary file system; use - for standard input
  [1]

A write error names the system's reason, with a status of its own, 3:

  $ kubrel-map dump first.map > /dev/full
  kubrel-map: standard output: cannot be written: No space left on device
  [3]

check in CI
===========

-q prints only the maps that fail; without it a last line on standard error
counts them:

  $ mkdir ci
  $ cp first.map ci/one.map
  $ cp first.map ci/two.map
  $ cp b.map ci/notes.map
  $ head -c 100 first.map > ci/short.map
  $ kubrel-map check ci/notes.map ci/one.map ci/short.map ci/two.map
  ci/notes.map: not a map file
  ci/one.map: ok
  ci/short.map: incomplete (100 of 274 bytes)
  ci/two.map: ok
  kubrel-map: 2 of 4 maps failed
  [1]
  $ find ci -name '*.map' -print0 | sort -z | xargs -0 -r kubrel-map check -q
  ci/notes.map: not a map file
  ci/short.map: incomplete (100 of 274 bytes)
  [123]
  $ kubrel-map check -q ci/one.map ci/two.map
  $ kubrel-map check -q levels/*.map
  $ find levels -name '*.map' -print0 | xargs -0 -r kubrel-map check -q
  $ mkdir no-levels
  $ find no-levels -name '*.map' -print0 | xargs -0 -r kubrel-map check -q

--json writes one JSON object a map, a line each; any name, a newline and a
quote in it too, stays on its line and comes back whole:

  $ cp first.map "$(printf 'say "hi"\n.map')"
  $ kubrel-map check --json ci/one.map ci/notes.map e.map say*
  {"file":"ci/one.map","ok":true,"problems":[]}
  {"file":"ci/notes.map","ok":false,"problems":[{"code":"not-a-map","message":"not a map file"}]}
  {"file":"e.map","ok":false,"problems":[{"code":"start-not-placed","message":"start not placed"},{"code":"end-off-board","message":"end at (16, 3) outside 0-15"},{"code":"tile-colour","message":"3 tile colours outside 0-7, first at (4, 0)"},{"code":"cube-colour","message":"1 cube colour outside 0-7, on the Back face"}]}
  {"file":"say \"hi\"\n.map","ok":true,"problems":[]}
  kubrel-map: 2 of 4 maps failed
  [1]
  $ kubrel-map check --json say* 2>/dev/null | python3 -c 'import json, os, sys; [print(os.path.exists(json.loads(line)["file"])) for line in sys.stdin]'
  True
  $ rm say*

Maps in git
===========

  $ git init -q levels-repo
  $ cd levels-repo
  $ git config user.name Tester
  $ git config user.email tester@example.invalid
  $ echo '*.map diff=kubrel' >> .gitattributes
  $ git config diff.kubrel.textconv "kubrel-map dump --textconv"
  $ cat .gitattributes
  *.map diff=kubrel
  $ grep -v '^#' "$KUBREL_SOURCE_DIR/packaging/gitattributes"
  *.map diff=kubrel merge=kubrel-map
  $ mkdir levels
  $ cp ../old.map levels/first.map
  $ git add .gitattributes levels
  $ git commit -qm 'The first level'
  $ cp ../first.map levels/first.map
  $ git diff
  diff --git a/levels/first.map b/levels/first.map
  index a9b8ef5..46f4a86 100644
  --- a/levels/first.map
  +++ b/levels/first.map
  @@ -1,14 +1,14 @@
   Top     7 White
   Left    1 Red
  -Back    2 Green
  +Back    5 Magenta
   Right   3 Blue
   Front   6 Cyan
   Bottom  7 White
  -start   (2, 3)
  +start   (4, 3)
   end     (12, 3)
   tiles
     0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  -  0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  +  0   0   0   0   0   4   0   0   0   0   0   0   0   0   0   0
     0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
     0   0   0   0   2   2   2   2   2   2   2   2   2   0   0   0
     0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0

What changed since the last commit:

  $ git show HEAD:levels/first.map > before.map
  $ kubrel-map diff before.map levels/first.map
  Back face: 2 Green -> 5 Magenta
  start: (2, 3) -> (4, 3)
  tile (5, 1): 0 Black -> 4 Yellow
  [1]
  $ git show HEAD:levels/first.map | kubrel-map diff - levels/first.map
  Back face: 2 Green -> 5 Magenta
  start: (2, 3) -> (4, 3)
  tile (5, 1): 0 Black -> 4 Yellow
  [1]
  $ git commit -qam 'Tile (5, 1) yellow'
  $ git log -p -1 | grep '^[-+] '
  -  0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  +  0   0   0   0   0   4   0   0   0   0   0   0   0   0   0   0

A map file cut short and a notes file named *.map show as one line each, and
git log -p, git show and git diff go on:

  $ head -c 100 levels/first.map > levels/draft.map
  $ printf 'notes on the levels\n' > levels/notes.map
  $ git add levels
  $ git commit -qm 'A draft and notes'
  $ git log -p > log.txt
  $ git show > /dev/null
  $ git log -p -1 | grep '^+[^+]'
  +incomplete map: 100 of 274 bytes
  +not a map file: 20 bytes
  $ mkdir ../folder.map
  $ kubrel-map dump --textconv ../folder.map
  not readable: Is a directory
  $ git show HEAD:levels/first.map | kubrel-map dump - | sed -n 3p
  Back    5 Magenta

Merging maps
------------

git merges maps tile by tile with the merge driver, set once per clone:

  $ git config merge.kubrel-map.name "Kubrel maps, tile by tile"
  $ git config merge.kubrel-map.driver "kubrel-map merge %O %A %B %P"
  $ echo '*.map merge=kubrel-map' >> .gitattributes
  $ git commit -qam 'Maps merge tile by tile'

Two helpers for the edits: paint X Y COLOUR, and move LINE VALUE.

  $ paint() { kubrel-map dump levels/first.map | awk -v x="$1" -v y="$2" -v c="$3" 'NR == 10 + y { $(x + 1) = c } { print }' | kubrel-map build - levels/first.map; }
  $ move() { kubrel-map dump levels/first.map | sed "s/^$1 .*/$1 $2/" | kubrel-map build - levels/first.map; }

Tiles, faces and markers changed on one side, or alike on both, odd values
among them, merge cleanly:

  $ git show HEAD:levels/first.map > base.map
  $ git checkout -qb west
  $ paint 1 1 2
  $ paint 9 9 6
  $ paint 15 0 200
  $ move Top 4
  $ git commit -qam 'West: tiles (1, 1), (9, 9) and (15, 0), the top yellow'
  $ git checkout -q -
  $ paint 14 14 3
  $ paint 9 9 6
  $ move end '(12, 16)'
  $ git commit -qam 'Tiles (14, 14) and (9, 9), the end off the board'
  $ git merge -q --no-edit west
  Auto-merging levels/first.map
  $ git status --short levels
  $ kubrel-map diff base.map levels/first.map
  Top face: 7 White -> 4 Yellow
  end: (12, 3) -> (12, 16) outside 0-15
  tile (15, 0): 0 Black -> 200 (shown black)
  tile (1, 1): 0 Black -> 2 Green
  tile (9, 9): 0 Black -> 6 Cyan
  tile (14, 14): 0 Black -> 3 Blue
  [1]

A tile and the start changed two ways: git reports the conflicts and leaves
the map unmerged, with a whole map in the work tree, ours at each conflict
and both sides' changes elsewhere.

  $ git checkout -qb red
  $ paint 5 6 1
  $ paint 2 2 4
  $ move start '(4, 4)'
  $ git commit -qam 'Tiles (5, 6) red and (2, 2) yellow, the start on (4, 4)'
  $ git checkout -q -
  $ paint 5 6 3
  $ move start '(10, 10)'
  $ git commit -qam 'Tile (5, 6) blue, the start on (10, 10)'
  $ git show HEAD:levels/first.map > mine.map
  $ git merge red
  levels/first.map: start: base (4, 3), ours (10, 10), theirs (4, 4)
  levels/first.map: tile (5, 6): base 0 Black, ours 3 Blue, theirs 1 Red
  Auto-merging levels/first.map
  CONFLICT (content): Merge conflict in levels/first.map
  Automatic merge failed; fix conflicts and then commit the result.
  [1]
  $ git status --short levels
  UU levels/first.map
  $ kubrel-map diff mine.map levels/first.map
  tile (2, 2): 0 Black -> 4 Yellow
  [1]

To see where the branches clash, merge git's three versions by hand with a
picture:

  $ git show :1:levels/first.map > base.map
  $ git show :2:levels/first.map > ours.map
  $ git show :3:levels/first.map > theirs.map
  $ kubrel-map merge --picture clash.png base.map ours.map theirs.map levels/first.map
  levels/first.map: start: base (4, 3), ours (10, 10), theirs (4, 4)
  levels/first.map: tile (5, 6): base 0 Black, ours 3 Blue, theirs 1 Red
  [1]
  $ git add levels/first.map
  $ git commit -qm 'Merge red: the start on (10, 10), tile (5, 6) blue'

A version that is not a map is refused; the work tree keeps ours and git
shows an ordinary conflict:

  $ git checkout -qb notes
  $ echo 'notes' > levels/first.map
  $ git commit -qam 'Notes in place of the level'
  $ git checkout -q -
  $ paint 3 3 7
  $ git commit -qam 'Tile (3, 3) white'
  $ cp levels/first.map mine.map
  $ git merge notes
  kubrel-map: levels/first.map: theirs: not a map file
  Auto-merging levels/first.map
  CONFLICT (content): Merge conflict in levels/first.map
  Automatic merge failed; fix conflicts and then commit the result.
  [1]
  $ cmp mine.map levels/first.map
  $ git merge --abort

The same map added on two branches has no base:

  $ git checkout -qb twin
  $ sed '11s/  4/  1/' ../first.txt | kubrel-map build - levels/second.map
  $ git add levels/second.map
  $ git commit -qm 'A second level'
  $ git checkout -q -
  $ sed '11s/  4/  3/' ../first.txt | kubrel-map build - levels/second.map
  $ git add levels/second.map
  $ git commit -qm 'Another second level'
  $ git merge twin
  levels/second.map: tile (5, 1): no base, ours 3 Blue, theirs 1 Red
  Auto-merging levels/second.map
  CONFLICT (add/add): Merge conflict in levels/second.map
  Automatic merge failed; fix conflicts and then commit the result.
  [1]
  $ git status --short levels
  AA levels/second.map
  $ git merge --abort

git rebase and git cherry-pick take the driver too:

  $ git checkout -qb later
  $ paint 7 7 4
  $ git commit -qam 'Tile (7, 7) yellow'
  $ git checkout -q -
  $ paint 8 8 2
  $ git commit -qam 'Tile (8, 8) green'
  $ git checkout -q later
  $ git rebase -q -
  $ git log --format=%s -2
  Tile (7, 7) yellow
  Tile (8, 8) green
  $ git checkout -q -
  $ git checkout -qb extra HEAD~1
  $ paint 10 10 6
  $ git commit -qam 'Tile (10, 10) cyan'
  $ git checkout -q -
  $ git cherry-pick extra > /dev/null
  $ kubrel-map dump levels/first.map | sed -n '17,20p'
    0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   2   0   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   6   0   0   0   0   0   0
    0   0   0   0   0   0   0   0   0   0   6   0   0   0   0   0
