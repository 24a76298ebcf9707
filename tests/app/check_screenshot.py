#!/usr/bin/env python3
"""Starts milvor2 -host <address> against the controller-sim program on a
virtual X display of its own, waits until the main window is on the screen,
takes a picture of the screen and checks that it is not blank. The picture
stays in the given folder as milvor2-main.png.

Usage: check_screenshot.py <path to milvor2> <path to controller-sim> <picture folder>
Exit code 77 (skipped) when Xvfb is not installed.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "sim"))
from simprocess import fail, start_sim  # noqa: E402

SKIP = 77
CONVERT = "/usr/bin/convert"  # /usr/local/bin/convert may be a stand-in


def launch_xvfb():
    """One Xvfb on a display it chooses itself: (process, ":N"), or None when
    it reported no display within 15 s. Without -noreset the server resets
    whenever its last client leaves, and a client that comes meanwhile (the
    program right after the probe below) cannot connect."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.time() + 15
    try:
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.time()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                stop(process)
                return None
            number += chunk
    finally:
        os.close(read_end)
    return process, ":" + number.decode().strip()


def answers(process, display, seconds):
    """True once a client gets through to the server on display within the
    given time; False when the server ended or kept silent."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if process.poll() is not None:
            return False
        try:
            probe = subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, timeout=max(1, deadline - time.time()))
            if probe.returncode == 0:
                return True
        except subprocess.TimeoutExpired:
            pass
        time.sleep(0.1)
    return False


def start_xvfb():
    """Starts Xvfb on a display it chooses itself; returns (process, ":N")
    once a client can connect to it. The display it reports may not take
    connections yet, or at all, on a busy machine (another server starting
    beside it): such a server is replaced by a new one, once.
    The screen is as wide as the one the program's default layout was saved
    on: Qt refuses a saved geometry from a much wider or narrower screen."""
    if not shutil.which("xdpyinfo"):
        fail("xdpyinfo is missing")
    for attempt in (1, 2):
        started = launch_xvfb()
        if started:
            process, display = started
            if answers(process, display, 20):
                return process, display
            stop(process)
            print("Xvfb on %s took no connection (attempt %d)" % (display, attempt))
    fail("Xvfb did not start a display that takes connections")


def window_title():
    """The title the window takes: the controller's full name, unquoted."""
    with open(os.path.join(HERE, "..", "sim", "default-state.txt")) as state:
        for line in state:
            name, _, value = line.partition("=")
            if name.strip() == "system full_name":
                return value.strip().strip('"')
    fail("no system full_name in the simulator's state")


def window_viewable(display, title):
    result = subprocess.run(["xwininfo", "-display", display, "-name", title],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return result.returncode == 0 and "Map State: IsViewable" in result.stdout


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    program, simulator, pictures = sys.argv[1], sys.argv[2], sys.argv[3]
    if not shutil.which("Xvfb"):
        print("SKIP: Xvfb is not installed")
        sys.exit(SKIP)
    for tool in ("xwininfo", "import", CONVERT):
        if not shutil.which(tool):
            fail("%s is missing" % tool)
    os.makedirs(pictures, exist_ok=True)
    picture = os.path.join(pictures, "milvor2-main.png")
    if os.path.exists(picture):
        os.remove(picture)
    title = window_title()

    with tempfile.TemporaryDirectory() as folder:
        xvfb, display = start_xvfb()
        sim = app = None
        try:
            sim, address = start_sim(simulator, os.path.join(folder, "commands.log"))
            runtime = os.path.join(folder, "runtime")
            os.mkdir(runtime, 0o700)
            env = dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=runtime, DISPLAY=display,
                       QT_QPA_PLATFORM="xcb", LC_ALL="C")
            app = subprocess.Popen([program, "-host", address], env=env, cwd=folder,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            deadline = time.time() + 30
            while not window_viewable(display, title):
                if app.poll() is not None:
                    fail("milvor2 ended with code %d: %s" % (app.returncode, app.stderr.read().decode()))
                if time.time() > deadline:
                    fail("no window %r on %s" % (title, display))
                time.sleep(0.1)
            # Mapped is not yet painted.
            time.sleep(1.5)
            subprocess.run(["import", "-display", display, "-window", "root", picture], check=True)
        finally:
            for process in (app, sim, xvfb):
                if process:
                    stop(process)

    spread = subprocess.run([CONVERT, picture, "-format", "%[fx:standard_deviation]", "info:"],
                            stdout=subprocess.PIPE, check=True, text=True).stdout.strip()
    colours = subprocess.run([CONVERT, picture, "-format", "%k", "info:"],
                             stdout=subprocess.PIPE, check=True, text=True).stdout.strip()
    if float(spread) <= 0.01 or int(colours) < 16:
        fail("the picture is blank: standard deviation %s, %s colours" % (spread, colours))
    print("screenshot %s: standard deviation %s, %s colours" % (picture, spread, colours))


if __name__ == "__main__":
    main()
