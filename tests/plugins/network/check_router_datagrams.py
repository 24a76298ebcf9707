#!/usr/bin/env python3
"""Receives the router's datagrams on a loopback UDP socket and compares them
byte by byte with what the router must send. Usage:
    check_router_datagrams.py <routerdriver>
Sends nothing itself and only to 127.0.0.x."""

import os
import socket
import subprocess
import sys

CASES = [
    # name, divisor, types, lines as delivered, datagrams expected
    ("frames run from fr to fr", 1, "fr,6d",
     [b"fr 100", b"6d 1 [0 1.000][1 2 3 4 5 6]", b"fr 101", b"6d 0", b"fr 102"],
     [b"fr 100\r\n6d 1 [0 1.000][1 2 3 4 5 6]\r\n", b"fr 101\r\n6d 0\r\n"]),
    ("one CR LF whatever a line ends in", 1, "fr,ts,6d",
     [b"fr 7\r\n", b"ts 12.5\n", b"6d 0\r\r\n\n", b"fr 8"],
     [b"fr 7\r\nts 12.5\r\n6d 0\r\n"]),
    ("divisor 2 sends 100 and 102", 2, "fr,6d",
     [b"fr 100", b"6d 0", b"fr 101", b"6d 0", b"fr 102", b"6d 0", b"fr 103"],
     [b"fr 100\r\n6d 0\r\n", b"fr 102\r\n6d 0\r\n"]),
    ("fr unselected sends nothing", 1, "6d",
     [b"fr 100", b"6d 0", b"fr 101", b"6d 0", b"fr 102"],
     []),
    ("unselected kinds are left out", 1, "fr,3d",
     [b"fr 5", b"6d 0", b"3d 1 [1 1.000][1 2 3]", b"fr 6"],
     [b"fr 5\r\n3d 1 [1 1.000][1 2 3]\r\n"]),
    ("switched on mid-frame: 6d to 6d", 1, "fr,6d,3d",
     [b"6d 0", b"3d 0", b"fr 100", b"6d 1", b"fr 101", b"6d 2"],
     [b"6d 0\r\n3d 0\r\nfr 100\r\n", b"6d 1\r\nfr 101\r\n"]),
]


def receiver():
    base = 2 + (os.getpid() + 91) % 250
    for i in range(250):
        address = "127.0.0.%d" % (2 + (base + i) % 250)
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        try:
            s.bind((address, 0))
            return s
        except OSError:
            s.close()
    raise SystemExit("no free loopback address")


def run(driver, host, port, divisor, types, lines):
    data = b"".join(line.hex().encode() + b"\n" for line in lines)
    done = subprocess.run([driver, host, str(port), str(divisor), types], input=data,
                          stdout=subprocess.PIPE, timeout=30, check=True)
    return done.stdout.decode().strip()


def drain(s):
    out = []
    s.settimeout(0.3)
    while True:
        try:
            out.append(s.recv(65536))
        except socket.timeout:
            return out


def main():
    driver = sys.argv[1]
    failures = 0
    s = receiver()
    host, port = s.getsockname()
    for name, divisor, types, lines, expected in CASES:
        run(driver, host, port, divisor, types, lines)
        got = drain(s)
        if got != expected:
            failures += 1
            print("FAIL %s:\n  expected %r\n  received %r" % (name, expected, got))
        else:
            print("PASS %s" % name)
    # A channel whose host does not resolve (address 0) queues nothing.
    queued = run(driver, "bad..name", port, 1, "fr,6d", [b"fr 1", b"6d 0", b"fr 2", b"fr 3"])
    got = drain(s)
    if queued != "queued 0" or got:
        failures += 1
        print("FAIL address 0: %s, received %r" % (queued, got))
    else:
        print("PASS address 0 queues nothing")
    print("%d passed, %d failed" % (len(CASES) + 1 - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
