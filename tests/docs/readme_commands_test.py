#!/usr/bin/env python3
"""readme_commands_test.py SOURCE BUILD STAGE TRANSCRIPT [PROGRAM...]: every
command that a ```sh block of the README shows still exists and does what the
README says beside it, short of running the long ones:

- make: the Makefile has a rule for the target, and `make -n` (a dry run)
  prints the step the README's comment promises (PROMISES below: a make
  command the README shows that has no entry there fails, so a new one cannot
  go unchecked);
- cmake --preset/--build --preset/--workflow --preset, ctest --preset: the
  preset is listed by `--list-presets` of that tool;
- a .deb the README names is the one `make package` makes: a package of
  debian/control, the version of debian/changelog, this machine's
  architecture;
- kubrel-map, git, echo and find: run by the cram TRANSCRIPT.

Paths in the README's inline code are checked too: build/... in the build
folder BUILD (but build/bin/PROGRAM for a PROGRAM this build leaves out, as a
sanitizer build leaves out the benchmarks), build-NAME/ as preset NAME's
folder, share/... in the staged install STAGE (prefix /usr), any other
relative path in the checkout SOURCE.
"""
import json
import os
import re
import subprocess
import sys

# make command (arguments as the README writes them) -> a line its dry run must
# print, or a list of them: the steps that the README's words promise.
PROMISES = {
    "make run": r"^build/bin/kubrel-editor$",
    "make test": r"^ctest --preset default ",
    "make": r"^cmake --build --preset default ",
    "make install": [r"^DESTDIR='' cmake --install build --prefix '/usr/local'$",
                     r"update-mime-database '/usr/local/share/mime'"],
    "make install PREFIX=/usr DESTDIR=/tmp/stage":
        r"^DESTDIR='/tmp/stage' cmake --install build --prefix '/usr'$",
    "make package": r"packaging/build-deb\.sh \. build/deb$",
    "make autopkgtest": r"packaging/autopkgtest\.sh build/deb$",
    "make test PRESET=sanitize": r"^ctest --preset sanitize ",
    "make format": r"^tools/format\.sh fix$",
}
# Every make command also installs what is missing first.
DEPS_STEP = r"dpkg-query -W"
NOT_MAKING_DEPS = {"make format"}  # installs only clang-format and git


class Checker:
    def __init__(self, source, build, stage, transcript, not_built):
        self.source, self.build, self.stage = source, build, stage
        self.not_built = set(not_built)
        with open(transcript, encoding="utf-8") as f:
            self.transcript = {" ".join(line[4:].split()) for line in f if line.startswith("  $ ")}
        self.failures = 0
        self.commands = self.paths = 0
        self.presets = {}

    def fail(self, where, text):
        print(f"README.md:{where}: {text}")
        self.failures += 1

    def run(self, *args):
        # As at a fresh prompt: none of the variables of a make that runs this
        # test (make test PRESET=ci passes PRESET and MAKEFLAGS down) may steer it.
        clean = {name: os.environ[name] for name in ("PATH", "HOME") if name in os.environ}
        done = subprocess.run(args, cwd=self.source, capture_output=True, text=True,
                              env=dict(clean, LC_ALL="C"))
        return done.returncode, done.stdout + done.stderr

    def listed_presets(self, tool, kind):
        key = (tool, kind)
        if key not in self.presets:
            _, out = self.run(tool, *([kind] if kind else []), "--list-presets")
            self.presets[key] = set(re.findall(r'^\s+"([^"]+)"', out, re.M))
        return self.presets[key]

    def make(self, where, command):
        words = command.split()
        targets = [w for w in words[1:] if "=" not in w] or ["all"]
        with open(os.path.join(self.source, "Makefile"), encoding="utf-8") as f:
            rules = set(re.findall(r"^([a-z][a-z-]*):", f.read(), re.M))
        for target in targets:
            if target not in rules:
                self.fail(where, f"`{command}`: the Makefile has no rule for {target}")
        code, out = self.run("make", "-n", *words[1:])
        if code != 0:
            self.fail(where, f"`{command}` is not a make target: {out.strip()}")
            return
        promise = PROMISES.get(command)
        if promise is None:
            self.fail(where, f"`{command}`: no promise to check in readme_commands_test.py")
        # A promise is one step, or a list of steps that must all be run.
        for step in [promise] if isinstance(promise, str) else promise or []:
            if not re.search(step, out, re.M):
                self.fail(where, f"`{command}` does not run /{step}/; its dry run:\n{out}")
        if command not in NOT_MAKING_DEPS and not re.search(DEPS_STEP, out):
            self.fail(where, f"`{command}` does not install what is missing first")

    def preset(self, where, command):
        words = command.split()
        name = words[words.index("--preset") + 1]
        tool = words[0]
        kind = next((w for w in words[1:] if w in ("--build", "--workflow")), None)
        if name not in self.listed_presets(tool, kind):
            self.fail(where, f"`{command}`: {tool} {kind or ''} has no preset {name}")

    def package_file(self, where, path):
        name = os.path.basename(path)
        match = re.fullmatch(r"([a-z0-9.+-]+)_([^_]+)_([a-z0-9]+)\.deb", name)
        if not match:
            self.fail(where, f"{path} is not the name of a .deb")
            return
        package, version, arch = match.groups()
        with open(os.path.join(self.source, "debian/control"), encoding="utf-8") as f:
            packages = re.findall(r"^Package: (\S+)", f.read(), re.M)
        with open(os.path.join(self.source, "debian/changelog"), encoding="utf-8") as f:
            released = re.match(r"\S+ \(([^)]+)\)", f.readline()).group(1)
        machine = subprocess.run(["dpkg", "--print-architecture"], capture_output=True,
                                 text=True).stdout.strip()
        if package not in packages:
            self.fail(where, f"{name}: debian/control has no package {package}")
        if version != released:
            self.fail(where, f"{name}: the release is {released}")
        if arch != machine:
            self.fail(where, f"{name}: this machine builds {machine}")
        if not path.startswith(("build/deb/", "./build/deb/")):
            self.fail(where, f"{path}: make package puts packages into build/deb/")

    def command(self, where, command):
        self.commands += 1
        command = command.strip()
        if command.startswith("sudo "):
            command = command[5:]
        for path in re.findall(r"\S+\.deb\b", command):
            self.package_file(where, path)
        first = command.split()[0] if command else ""
        if first == "make":
            self.make(where, command)
        elif first in ("cmake", "ctest") and "--preset" in command.split():
            self.preset(where, command)
        elif first in ("kubrel-map", "git", "echo", "find"):
            if " ".join(command.split()) not in self.transcript:
                self.fail(where, f"`{command}` is not run by the kubrel-map transcript")
        elif first == "apt":
            pass  # the package name is checked above
        else:
            self.fail(where, f"`{command}`: no check for this kind of command")

    def preset_folder(self, where, folder):
        """A preset's build folder: the default's build/, another's build-NAME/."""
        with open(os.path.join(self.source, "CMakePresets.json"), encoding="utf-8") as f:
            presets = json.load(f)["configurePresets"]
        name = "default" if folder == "build" else folder[len("build-"):]
        folders = {p["name"]: p.get("binaryDir") for p in presets}
        if folders.get(name) != "${sourceDir}/" + folder:
            self.fail(where, f"{folder}/ is no preset's build folder")

    def path(self, where, path):
        self.paths += 1
        path = path.rstrip("/")
        if path == "build/deb" or path.startswith("build/deb/"):
            return  # made by make package, checked with the package's name
        if re.fullmatch(r"build(-[a-z]+)?", path):
            self.preset_folder(where, path)
            return
        if path.startswith("build/bin/") and os.path.basename(path) in self.not_built:
            return
        if path.startswith("build/"):
            full = os.path.join(self.build, path[len("build/"):])
        elif path.startswith("share/"):
            full = os.path.join(self.stage, "usr", path)
        else:
            full = os.path.join(self.source, path)
        if not os.path.exists(full):
            self.fail(where, f"{path} does not exist ({full})")


def main():
    source, build, stage, transcript = sys.argv[1:5]
    checker = Checker(source, build, stage, transcript, sys.argv[5:])
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        text = f.read()
    lines = text.split("\n")
    # The README is for newcomers and kept short; its length is shown here.
    print(f"README.md: {len(text.split())} words")
    in_sh = in_block = False
    paragraph = []
    for number, line in enumerate(lines, 1):
        if line.startswith("```"):
            in_block = not in_block
            in_sh = in_block and line[3:].strip() == "sh"
            continue
        if in_sh:
            for command in re.sub(r"\s+#\s.*$", "", line).split("&&"):
                if command.strip():
                    checker.command(number, command)
        elif not in_block:
            paragraph.append((number, line))
            if line.strip():
                continue
            text = " ".join(text for _, text in paragraph)
            for span in re.findall(r"`([^`]+)`", text):
                for word in span.split():
                    if re.fullmatch(r"\.?[A-Za-z0-9_-]+/[A-Za-z0-9_./-]*", word):
                        checker.path(paragraph[0][0], word)
            paragraph = []
    if checker.failures:
        print(f"{checker.failures} command(s) or path(s) of the README do not hold")
        return 1
    print(f"all {checker.commands} commands and {checker.paths} paths of the README hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
