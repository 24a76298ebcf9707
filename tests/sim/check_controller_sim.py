#!/usr/bin/env python3
"""Runs the controller-sim program from outside: start, one TCP command, the
command log, the areas' answers (calibration, bodies, status values of the
data lines), the reply faults of its flags, the update images it writes, and
the ways it ends (SIGTERM, end of stdin, refused address).

Usage: check_controller_sim.py <path to controller-sim>
"""

import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

from simprocess import PORT, TIMEOUT, fail, start_sim


class Client:
    """One TCP connection; remembers how many receives each reply took."""

    def __init__(self, address):
        self.connection = socket.create_connection((address, PORT), timeout=TIMEOUT)
        self.receives = 0

    def ask(self, command):
        self.connection.sendall(command + b"\0")
        reply = b""
        self.receives = 0
        while not reply.endswith(b"\0"):
            chunk = self.connection.recv(65536)
            self.receives += 1
            if not chunk:
                break
            reply += chunk
        return reply

    def close(self):
        self.connection.close()


def ask(address, command):
    client = Client(address)
    try:
        return client.ask(command)
    finally:
        client.close()


def expect(client, command, reply):
    got = client.ask(command)
    if got != reply + b"\0":
        fail("%r: reply %r, expected %r" % (command, got, reply))


def check_areas(address):
    """The calibration, body and status areas answer as in the in-process
    simulator with every area installed (tst_controllersim)."""
    client = Client(address)
    expect(client, b"milvor2 get cal available body", b"milvor2 set cal available body yes")
    expect(client, b"milvor2 get body number_of_types", b"milvor2 set body number_of_types 5")
    expect(client, b"milvor2 get body type t05", b"milvor2 set body type t05 digisense")
    expect(client, b"milvor2 get body calibrated standard b01", b"milvor2 set body calibrated standard b01 yes")
    expect(client, b"milvor2 get status output_frequency", b"milvor2 set status output_frequency 250")
    expect(client, b"milvor2 get status number_of_bodies", b"milvor2 set status number_of_bodies 0")

    # A body calibration runs to its end: "cal 1", then idle again.
    expect(client, b"milvor2 cal body start", b"milvor2 ok")
    expect(client, b"milvor2 get status active", b"milvor2 set status active cal")
    expect(client, b"milvor2 get status step_active", b"milvor2 set status step_active cal 1")
    deadline = time.monotonic() + TIMEOUT
    while client.ask(b"milvor2 get status step_active") != b"milvor2 set status step_active none\0":
        if time.monotonic() > deadline:
            fail("the body calibration did not end")
        time.sleep(0.1)
    expect(client, b"milvor2 get status progress", b"milvor2 set status progress 1.000000")

    # While measuring, the polled counts are those of --bodies.
    expect(client, b"milvor2 tracking start", b"milvor2 ok")
    expect(client, b"milvor2 get status number_of_bodies", b"milvor2 set status number_of_bodies 3")
    expect(client, b"milvor2 tracking stop", b"milvor2 ok")
    client.close()


def wait_exit(process):
    try:
        return process.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        fail("controller-sim did not end")


def check_reply_faults(program, log_path):
    process, address = start_sim(program, log_path,
                                 ["--split-replies", "--long-reply", "milvor2 get system hostname"])
    client = Client(address)
    reply = client.ask(b"milvor2 get system hostname")
    if len(reply) != 10241 or not reply.startswith(b"milvor2 set system hostname tracker-simxx"):
        fail("long reply of %d bytes: %r" % (len(reply), reply[:60]))
    # Only the first such command; the others come in two segments.
    expect(client, b"milvor2 get system hostname", b"milvor2 set system hostname tracker-sim")
    if client.receives != 2:
        fail("a split reply came in %d receives" % client.receives)
    client.close()
    process.send_signal(signal.SIGTERM)
    wait_exit(process)


def check_update_images(program, log_path, folder):
    """--update-images writes the images an operator tries the update with
    and names the cameras' models as the images do."""
    images = os.path.join(folder, "controller_update")
    process, address = start_sim(program, log_path, ["--update-images", images])
    names = sorted(os.listdir(images))
    if names != ["Milvor2_v2.14.2.mv2img", "cameras_v2.4.0.MV2mximg"]:
        fail("update images %r" % names)
    with open(os.path.join(images, "cameras_v2.4.0.MV2mximg"), "rb") as image:
        if image.read(2) != b"\x09\xd2":
            fail("camera image magic")
    client = Client(address)
    expect(client, b"milvor2 get camera camera c01", b"milvor2 set camera camera c01 0x0401 30411")
    expect(client, b"milvor2 get system version", b"milvor2 set system version v2.14.1")
    client.close()
    process.send_signal(signal.SIGTERM)
    wait_exit(process)


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        log_path = os.path.join(folder, "commands.log")

        process, address = start_sim(program, log_path, ["--rate", "250", "--bodies", "3"])
        reply = ask(address, b"milvor2 get status active")
        if reply != b"milvor2 set status active none\0":
            fail("reply %r" % reply)
        with open(log_path, "rb") as log:
            if log.read() != b"tcp milvor2 get status active\n":
                fail("log does not hold the command")
        check_areas(address)
        process.send_signal(signal.SIGTERM)
        if wait_exit(process) != 0:
            fail("exit code after SIGTERM: %d" % process.returncode)

        check_reply_faults(program, log_path)
        check_update_images(program, log_path, folder)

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
