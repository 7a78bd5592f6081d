#!/usr/bin/env python3
"""no_session_bus_test.py EDITOR: on an X server of its own (DISPLAY, started
by on_xvfb.sh) and with no session bus, neither named nor at
$XDG_RUNTIME_DIR/bus, the editor starts no bus: when it has ended no process
it started is left, and its HOME is as empty as it was given. It is ended
with QUIT. This test is a subreaper, so that a daemon that leaves the editor
comes to it. Exits 77 (skipped) only where dbus-launch or xdotool is missing:
without dbus-launch no bus could be started anyway."""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_CHILD_SUBREAPER = 36


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def children():
    found = []
    for task in os.listdir("/proc/self/task"):
        with open(f"/proc/self/task/{task}/children") as listed:
            found += [int(pid) for pid in listed.read().split()]
    return found


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            return cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def main():
    editor = sys.argv[1]
    for tool in ("dbus-launch", "xdotool"):
        if shutil.which(tool) is None:
            print(f"SKIP: {tool} is not installed")
            sys.exit(77)
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        fail("cannot become a subreaper")

    with tempfile.TemporaryDirectory() as work:
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        os.mkdir(home, 0o700)
        os.mkdir(runtime, 0o700)
        environment = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime,
                           ASAN_OPTIONS="detect_leaks=0")
        environment.pop("DBUS_SESSION_BUS_ADDRESS", None)
        process = subprocess.Popen([editor], env=environment)
        found = subprocess.run(
            ["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--pid",
             str(process.pid), "--name", "^Kubrel Viverezitor$"],
            capture_output=True, text=True).stdout.split()
        if not found:
            process.kill()
            fail("the editor's window did not show")
        time.sleep(1.5)
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", found[0]],
                                  capture_output=True, text=True).stdout
        place = dict(line.split("=") for line in geometry.split())
        subprocess.run(["xdotool", "mousemove", str(int(place["X"]) + 208 + 28),
                        str(int(place["Y"]) + 304 + 12), "click", "1"], check=True)
        try:
            status = process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            fail("QUIT did not end the editor")
        if status != 0:
            fail(f"the editor ended with status {status}")

        time.sleep(0.5)
        left = children()
        for pid in left:
            print(f"left running: {pid} {command_line(pid)}")
            os.kill(pid, signal.SIGKILL)
        for pid in left:
            os.waitpid(pid, 0)
        written = [os.path.relpath(os.path.join(folder, name), home)
                   for folder, folders, files in os.walk(home) for name in folders + files]
        if left:
            fail(f"{len(left)} processes outlived the editor")
        if written:
            fail("the editor wrote in HOME: " + ", ".join(sorted(written)))
    print("PASS")


main()
