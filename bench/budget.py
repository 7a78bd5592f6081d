#!/usr/bin/env python3
"""Instruction budgets: the hot paths and kubrel-map, counted under callgrind.

    budget.py check BUDGETS BIN_DIR NAME...  counts each NAME and compares it
                                             with its budget; fails when one is
                                             more than 3% over
    budget.py update BUDGETS BIN_DIR         counts everything and writes the
                                             counts into BUDGETS as the budgets
    budget.py tool BIN_DIR                   kubrel-map's commands beside
                                             cmp(1) reading a map, the floor

BUDGETS holds one "NAME COUNT" a line; '#' starts a comment. BIN_DIR holds
kubrel-hot-paths and kubrel-map. Callgrind counts the instructions a program
runs in user space, the same on a busy machine as on an idle one, so the
budgets hold in CI where times cannot. Every run has the same small
environment and runs in a scratch folder with short relative names, so that
where the build lies changes nothing; the counts are those of the build the
budgets were written for (the default and ci presets: RelWithDebInfo, GCC 12,
valgrind 3.19).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

TOLERANCE = 0.03

# The hot paths of kubrel-hot-paths, counted inside RunHotPath alone.
HOT_PATHS = ["full_redraw", "tile_box", "pointer_move", "encode_record", "decode_record",
             "read_map_file", "write_map_file"]

# kubrel-map, counted whole, start-up included, on the busy level's map file.
TOOL_RUNS = {
    "map_check": ["check", "busy.map"],
    "map_check_100": ["check"] + ["busy.map"] * 100,
    "map_dump": ["dump", "busy.map"],
    "map_diff": ["diff", "busy.map", "busy.map"],
    "map_render": ["render", "busy.map", "busy.png"],
    "map_thumbnail_256": ["thumbnail", "-s", "256", "busy.map", "busy.png"],
    "map_thumbnail_128": ["thumbnail", "-s", "128", "busy.map", "busy.png"],
    # A clean merge of two sides' edits of the busy level (see edit_map), saved
    # over ours.map, which each count puts back first.
    "map_merge": ["merge", "busy.map", "ours.map", "theirs.map"],
}

MAP_TILES = 18  # the offset of tile (0, 0) in a map file


def edit_map(record, rows, face):
    """The map record with every tile of the rows recoloured ((value + 1) % 8)
    and the cube face's colour made 0, as a side of a merge edits it."""
    edited = bytearray(record)
    for y in rows:
        for x in range(16):
            edited[MAP_TILES + x + 16 * y] = (edited[MAP_TILES + x + 16 * y] + 1) % 8
    edited[8 + face] = 0
    return bytes(edited)


class Counter:
    """Runs programs under callgrind in a scratch folder that holds busy.map."""

    def __init__(self, bin_dir):
        if shutil.which("valgrind") is None:
            sys.exit("budget.py: valgrind not found; install the Debian package valgrind "
                     "(make deps installs it)")
        self.bin_dir = os.path.abspath(bin_dir)
        self.folder = tempfile.mkdtemp(prefix="kubrel-budget-")
        self.run_quietly([self.program("kubrel-hot-paths"), "write-map", "busy.map"])
        with open(self.path("busy.map"), "rb") as busy:
            record = busy.read()
        self.ours = edit_map(record, range(0, 4), 0)
        with open(self.path("theirs.map"), "wb") as theirs:
            theirs.write(edit_map(record, range(12, 16), 5))

    def path(self, name):
        return os.path.join(self.folder, name)

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def program(self, name):
        return os.path.join(self.bin_dir, name)

    def run_quietly(self, command, locale=None):
        env = {"PATH": "/usr/bin:/bin"}
        if locale:
            env["LANG"] = locale
        return subprocess.run(command, cwd=self.folder, env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)

    def count(self, command, toggle=None, locale=None):
        """The instructions command runs (within the function toggle, if given),
        in the C locale or the one named."""
        out = os.path.join(self.folder, "callgrind.out")
        # Each picture is written afresh: replacing one takes another way.
        if os.path.exists(self.path("busy.png")):
            os.remove(self.path("busy.png"))
        # Each merge starts from ours as it was, and replaces it.
        with open(self.path("ours.map"), "wb") as ours:
            ours.write(self.ours)
        options = ["--callgrind-out-file=" + out]
        if toggle:
            options.append("--toggle-collect=" + toggle)
        result = self.run_quietly(["valgrind", "--tool=callgrind"] + options + command, locale)
        if result.returncode > 1 or not os.path.exists(out):
            sys.exit("budget.py: %s failed:\n%s" % (" ".join(command), result.stderr))
        with open(out) as counts:
            totals = re.search(r"^totals: (\d+)", counts.read(), re.MULTILINE)
        os.remove(out)
        return int(totals.group(1))

    def measure(self, name):
        if name in HOT_PATHS:
            return self.count([self.program("kubrel-hot-paths"), name], "*RunHotPath*")
        if name in TOOL_RUNS:
            return self.count([self.program("kubrel-map")] + TOOL_RUNS[name])
        sys.exit("budget.py: no such measure: " + name)


def read_budgets(path):
    budgets = {}
    with open(path) as lines:
        for line in lines:
            fields = line.split("#", 1)[0].split()
            if fields:
                budgets[fields[0]] = int(fields[1])
    return budgets


def check(budgets_path, bin_dir, names):
    budgets = read_budgets(budgets_path)
    counter = Counter(bin_dir)
    over = []
    try:
        for name in names:
            if name not in budgets:
                sys.exit("budget.py: %s has no budget in %s" % (name, budgets_path))
            count, budget = counter.measure(name), budgets[name]
            change = 100.0 * (count - budget) / budget
            verdict = "OVER" if count > budget * (1 + TOLERANCE) else "ok"
            print("%-20s %12d instructions, budget %12d (%+.2f%%) %s"
                  % (name, count, budget, change, verdict))
            if verdict == "OVER":
                over.append(name)
    finally:
        counter.close()
    if over:
        print("Over budget by more than %d%%: %s. If the change is meant, run "
              "bench/budget.py update and give the reason in the commit."
              % (TOLERANCE * 100, ", ".join(over)))
        return 1
    return 0


def update(budgets_path, bin_dir):
    counter = Counter(bin_dir)
    try:
        counts = {name: counter.measure(name) for name in HOT_PATHS + list(TOOL_RUNS)}
    finally:
        counter.close()
    with open(budgets_path) as lines:
        text = lines.read()
    for name, count in counts.items():
        print("%-20s %12d" % (name, count))
        text, found = re.subn(r"^%s +\d+" % name, "%-20s %d" % (name, count), text,
                              flags=re.MULTILINE)
        if not found:
            text += "%-20s %d\n" % (name, count)
    with open(budgets_path, "w") as out:
        out.write(text)
    return 0


def tool(bin_dir):
    """kubrel-map's commands beside cmp(1), whose start-up loads the locale's
    data when LANG names one (kubrel-map's does not): so the floor is given in
    a UTF-8 locale, as desktops and most CI images set it, and in none."""
    counter = Counter(bin_dir)
    try:
        cmp = ["/usr/bin/cmp", "busy.map", "busy.map"]
        utf8, plain = counter.count(cmp, locale="C.UTF-8"), counter.count(cmp)
        print("kubrel-map, instructions per run (callgrind), against cmp(1) reading the map")
        print("(ratios: to cmp in LANG=C.UTF-8, to cmp in no locale):")
        print("  %-46s %7.2f M" % ("cmp busy.map busy.map, LANG=C.UTF-8", utf8 / 1e6))
        print("  %-46s %7.2f M" % ("cmp busy.map busy.map, no locale", plain / 1e6))
        for name, args in TOOL_RUNS.items():
            if name == "map_check_100":
                continue
            count = counter.count([counter.program("kubrel-map")] + args)
            print("  %-46s %7.2f M  %5.2fx  %5.2fx" % ("kubrel-map " + " ".join(args), count / 1e6,
                                                     count / utf8, count / plain))
        many = counter.count([counter.program("kubrel-map")] + TOOL_RUNS["map_check_100"])
        one = counter.count([counter.program("kubrel-map")] + TOOL_RUNS["map_check"])
        print("  %-46s %7.3f M" % ("each further map of a check", (many - one) / 99 / 1e6))
    finally:
        counter.close()
    return 0


def main():
    args = sys.argv[1:]
    if len(args) >= 4 and args[0] == "check":
        return check(args[1], args[2], args[3:])
    if len(args) == 3 and args[0] == "update":
        return update(args[1], args[2])
    if len(args) == 2 and args[0] == "tool":
        return tool(args[1])
    sys.exit(__doc__.strip().split("\n\n")[1])


if __name__ == "__main__":
    sys.exit(main())
