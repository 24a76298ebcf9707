#!/usr/bin/env python3
"""Runs one test program on a virtual X display of its own (the xcb
platform: the offscreen one has no OpenGL here) and returns its exit code.

Usage: run_under_xvfb.py <time limit in seconds> <program> [arguments]
Exit code 77 (skipped) when Xvfb is not installed.
"""

import os
import shutil
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "app"))
from check_screenshot import start_xvfb, stop  # noqa: E402

SKIP = 77


def main():
    limit, command = float(sys.argv[1]), sys.argv[2:]
    if not shutil.which("Xvfb"):
        print("SKIP: Xvfb is not installed")
        sys.exit(SKIP)
    xvfb, display = start_xvfb()
    try:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", LC_ALL="C")
        program = subprocess.Popen(command, env=env)
        try:
            code = program.wait(limit)
        except subprocess.TimeoutExpired:
            program.send_signal(signal.SIGABRT)
            program.wait()
            print("FAIL: %s did not end within %g s" % (command[0], limit))
            code = 1
    finally:
        stop(xvfb)
    sys.exit(code)


if __name__ == "__main__":
    main()
