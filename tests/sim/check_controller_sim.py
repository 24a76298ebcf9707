#!/usr/bin/env python3
"""Runs the controller-sim program from outside: start, one TCP command, the
command log, and the ways it ends (SIGTERM, end of stdin, refused address).

Usage: check_controller_sim.py <path to controller-sim>
"""

import os
import signal
import socket
import subprocess
import sys
import tempfile

from simprocess import PORT, TIMEOUT, fail, start_sim


def ask(address, command):
    with socket.create_connection((address, PORT), timeout=TIMEOUT) as connection:
        connection.sendall(command + b"\0")
        reply = b""
        while not reply.endswith(b"\0"):
            chunk = connection.recv(256)
            if not chunk:
                break
            reply += chunk
        return reply


def wait_exit(process):
    try:
        return process.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("controller-sim did not end")


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        log_path = os.path.join(folder, "commands.log")

        process, address = start_sim(program, log_path)
        reply = ask(address, b"milvor2 get status active")
        if reply != b"milvor2 set status active none\0":
            fail("reply %r" % reply)
        with open(log_path, "rb") as log:
            if log.read() != b"tcp milvor2 get status active\n":
                fail("log does not hold the command")
        process.send_signal(signal.SIGTERM)
        if wait_exit(process) != 0:
            fail("exit code after SIGTERM: %d" % process.returncode)

        # Closing its stdin ends the program as well.
        process, address = start_sim(program, log_path)
        process.stdin.close()
        if wait_exit(process) != 0:
            fail("exit code after end of stdin: %d" % process.returncode)

    refused = subprocess.run([program, "--address", "10.1.2.3"], stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=TIMEOUT)
    if refused.returncode != 2 or b"loopback" not in refused.stderr:
        fail("non-loopback address: code %d, %r" % (refused.returncode, refused.stderr))
    print("controller-sim checks passed")


if __name__ == "__main__":
    main()
