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
  [1]
  $ kubrel-map check levels/*.map
  levels/first.map: ok
  $ kubrel-map check a.map levels/first.map
  a.map: ok
  levels/first.map: ok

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
  kubrel-map: standard output: cannot be written
  [2]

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

Each prints its line and the usage on standard error, with status 2.

  $ kubrel-map 2>&1 | head -n 2
  kubrel-map: no command given
  Usage: kubrel-map render MAP PNG [--scale N]
  $ kubrel-map
  kubrel-map: no command given
  Usage: kubrel-map render MAP PNG [--scale N]
         kubrel-map thumbnail [-s SIZE] MAP PNG
         kubrel-map check MAP...
         kubrel-map dump MAP
         kubrel-map build TEXT MAP
         kubrel-map diff MAP MAP
         kubrel-map --help | --version
  
  Previews, checks and a text form of Kubrel map files, read and drawn as the
  editor does.
  
    render MAP PNG     save the editor's picture of the map as a PNG, 256 by 256
                       pixels, or N times larger with --scale N (1 to 16)
    thumbnail MAP PNG  the same picture, SIZE pixels square or the largest
                       multiple of 256 within SIZE (default 256), for file managers
    check MAP...       one line per file: ok, or what is wrong with it
    dump MAP           the cube colours, start, end and tiles as text
    build TEXT MAP     the map file of a dump's text (TEXT - reads standard input)
    diff MAP MAP       what changed from the first map to the second, one line each
  
  Exit status: 0 done (check: every file ok; diff: no change), 1 a file could not
  be used or failed the check (diff: the maps differ), 2 a usage error (diff: any
  trouble).
  [2]
  $ kubrel-map draw first.map 2>&1 >/dev/null | head -n 1
  kubrel-map: unknown command 'draw'
  $ kubrel-map render first.map 2>&1 >/dev/null | head -n 1
  kubrel-map: render takes MAP PNG
  $ kubrel-map dump a.map a.map 2>&1 >/dev/null | head -n 1
  kubrel-map: dump takes MAP
  $ kubrel-map check --quiet a.map 2>&1 >/dev/null | head -n 1
  kubrel-map: unknown option '--quiet' for check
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
  level.txt:10: expected a colour from 0 to 255 for tile (0, 0), not "\033[2J"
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

--help and --version
====================

  $ kubrel-map --help | head -n 1
  Usage: kubrel-map render MAP PNG [--scale N]
  $ kubrel-map -h > help.txt
  $ kubrel-map --help | cmp - help.txt
  $ kubrel-map --version
  kubrel-map 1.0.0

Maps in git
===========

  $ git init -q levels-repo
  $ cd levels-repo
  $ git config user.name Tester
  $ git config user.email tester@example.invalid
  $ echo '*.map diff=kubrel' >> .gitattributes
  $ git config diff.kubrel.textconv "kubrel-map dump"
  $ cat .gitattributes
  *.map diff=kubrel
  $ grep -v '^#' "$KUBREL_SOURCE_DIR/packaging/gitattributes"
  *.map diff=kubrel
  $ mkdir levels
  $ cp ../old.map levels/first.map
  $ git add .gitattributes levels
  $ git commit -qm 'The first level'
  $ cp ../first.map levels/first.map
  $ git diff
  diff --git a/levels/first.map b/levels/first.map
  index [0-9a-f]+\.\.[0-9a-f]+ 100644 (re)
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
  $ git commit -qam 'Tile (5, 1) yellow'
  $ git log -p -1 | grep '^[-+] '
  -  0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0
  +  0   0   0   0   0   4   0   0   0   0   0   0   0   0   0   0
