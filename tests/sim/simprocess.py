"""Starting the controller-sim program from scripted tests."""

import os
import select
import subprocess
import sys

PORT = 50105
TIMEOUT = 10


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def start_sim(program, log_path, extra=()):
    """Starts the program on the first free loopback address with the extra
    arguments; returns (process, address). Parallel runs start from different
    addresses."""
    first = os.getpid() % 200
    for i in range(200):
        address = "127.0.0.%d" % (30 + (first + i) % 200)
        process = subprocess.Popen(
            [program, "--address", address, "--port", str(PORT), "--log", log_path] + list(extra),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        ready, _, _ = select.select([process.stdout], [], [], TIMEOUT)
        line = process.stdout.readline().decode() if ready else ""
        if line == "controller-sim listening on %s:%d\n" % (address, PORT):
            return process, address
        process.kill()
        process.wait()
        if "cannot bind" not in process.stderr.read().decode():
            fail("unexpected start output %r" % line)
    fail("no free loopback address")
