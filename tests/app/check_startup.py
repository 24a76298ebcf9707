#!/usr/bin/env python3
"""Starts milvor2 -host <address> against the controller-sim program and
checks the commands the simulator logged, in order, and that the data port
the program gave the controller is a UDP port the program itself holds.

Usage: check_startup.py <path to milvor2> <path to controller-sim>
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sim"))
from simprocess import fail, start_sim  # noqa: E402

STARTUP_COMMANDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "startup-commands.txt")


def expected_tcp():
    """The start-up sequence, shared with tst_startup; {port} is the data port."""
    with open(STARTUP_COMMANDS) as listing:
        return [line.rstrip("\n") for line in listing if line.strip() and not line.startswith("#")]


def udp_ports_of(pid):
    """Local UDP ports of the sockets that process pid holds open."""
    inodes = set()
    fd_folder = "/proc/%d/fd" % pid
    for fd in os.listdir(fd_folder):
        try:
            target = os.readlink(os.path.join(fd_folder, fd))
        except OSError:
            continue
        match = re.match(r"socket:\[(\d+)\]", target)
        if match:
            inodes.add(match.group(1))
    ports = set()
    with open("/proc/net/udp") as table:
        next(table)
        for row in table:
            fields = row.split()
            if fields[9] in inodes:
                ports.add(int(fields[1].split(":")[1], 16))
    return ports


def tcp_commands(log_path):
    with open(log_path) as log:
        lines = [line.rstrip("\n") for line in log]
    return [line[4:] for line in lines if line.startswith("tcp ")], [line[4:] for line in lines if line.startswith("udp ")]


def main():
    program, simulator = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        log_path = os.path.join(folder, "commands.log")
        sim, address = start_sim(simulator, log_path)
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="offscreen", LC_ALL="C")
        app = subprocess.Popen([program, "-host", address], env=env, cwd=folder,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            deadline = time.time() + 30
            while True:
                tcp, udp = tcp_commands(log_path)
                if tcp.count("milvor2 get system version") >= 2:
                    break
                if app.poll() is not None:
                    fail("milvor2 ended during start-up with code %d: %s" % (app.returncode, app.stderr.read()))
                if time.time() > deadline:
                    fail("start-up incomplete; commands so far: %r" % tcp)
                time.sleep(0.05)
            ports = udp_ports_of(app.pid)
        finally:
            app.send_signal(signal.SIGTERM)
            app.wait(10)
            sim.send_signal(signal.SIGTERM)
            sim.wait(10)

        if "milvor2 get system access" not in udp:
            fail("no connection test over UDP before connecting: %r" % udp)
        first_poll = tcp.index("milvor2 getmsg")
        tcp = [c for i, c in enumerate(tcp) if c != "milvor2 getmsg" or i == first_poll]
        chmon = [c for c in tcp if c.startswith("milvor2 set output net chmon udp my_ip ")]
        if len(chmon) != 1:
            fail("chmon destination set %d times" % len(chmon))
        port = int(chmon[0].rsplit(" ", 1)[1])
        expected = [c.format(port=port) for c in expected_tcp()]
        if tcp[:len(expected)] != expected:
            fail("start-up sequence differs:\n  got      %r\n  expected %r" % (tcp[:len(expected)], expected))
        if port not in ports:
            fail("data port %d is not held by milvor2 (its UDP ports: %r)" % (port, sorted(ports)))
    print("start-up sequence as expected")


if __name__ == "__main__":
    main()
