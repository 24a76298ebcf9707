#!/usr/bin/env python3
"""Reads the magic packets that connect_wol_send sends and checks them against
bytes rebuilt here from the MAC text, independently of the program's code.

  check_wakeonlan.py WOL_SEND loopback   packet on the loopback broadcast
  check_wakeonlan.py WOL_SEND netns      real broadcast address and ports 7, 9
                                         between two network namespaces
                                         (root and `ip netns`; exit 77 = skip)
"""
import json
import os
import socket
import struct
import subprocess
import sys
import time

MAC = "00:1A:2b:3C:4d:5E"
IP_PKTINFO = getattr(socket, "IP_PKTINFO", 8)
# The sender is a Qt program without a window.
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")


def expected_packet(mac_text):
    mac = bytes(int(part, 16) for part in mac_text.split(":"))
    assert len(mac) == 6
    return b"\xff" * 6 + mac * 16


def receive(sockets, wanted, timeout):
    """Up to `wanted` datagrams as (port, destination, data)."""
    got = []
    deadline = time.monotonic() + timeout
    while len(got) < wanted and time.monotonic() < deadline:
        for s in sockets:
            s.settimeout(0.05)
            try:
                data, ancillary, _, _ = s.recvmsg(2048, socket.CMSG_SPACE(12))
            except socket.timeout:
                continue
            destination = None
            for level, kind, value in ancillary:
                if level == socket.IPPROTO_IP and kind == IP_PKTINFO:
                    # struct in_pktinfo: ifindex, local address, header destination
                    destination = socket.inet_ntoa(value[8:12])
            got.append((s.getsockname()[1], destination, data))
    return got


def listening_socket(address, port):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.IPPROTO_IP, IP_PKTINFO, 1)
    s.bind((address, port))
    return s


def check(got, expectations, packet):
    failures = []
    for port, destination, data in got:
        if data != packet:
            failures.append("port %d: %d bytes %s, expected %s" % (port, len(data), data.hex(), packet.hex()))
    seen = sorted((port, destination) for port, destination, _ in got)
    if seen != sorted(expectations):
        failures.append("received (port, destination) %s, expected %s" % (seen, sorted(expectations)))
    return failures


def loopback(wol_send):
    packet = expected_packet(MAC)
    sockets = [listening_socket("127.255.255.255", 0) for _ in range(2)]
    ports = [s.getsockname()[1] for s in sockets]
    run = subprocess.run([wol_send, MAC, "127.0.0.5", "--loopback"] + [str(p) for p in ports],
                         capture_output=True, text=True, timeout=30, env=ENV)
    if run.returncode != 0:
        return ["connect_wol_send exited %d: %s" % (run.returncode, run.stderr)]
    got = receive(sockets, 2, 5.0)
    return check(got, [(p, "127.255.255.255") for p in ports], packet)


LISTENER = r"""
import json, socket, sys, time
IP_PKTINFO = getattr(socket, "IP_PKTINFO", 8)
sockets = []
for port in (7, 9):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.IPPROTO_IP, IP_PKTINFO, 1)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    s.bind(("0.0.0.0", port))
    sockets.append(s)
print("ready", flush=True)
deadline = time.monotonic() + float(sys.argv[1])
wanted = int(sys.argv[2])
got = 0
while got < wanted and time.monotonic() < deadline:
    for s in sockets:
        s.settimeout(0.05)
        try:
            data, anc, _, _ = s.recvmsg(2048, socket.CMSG_SPACE(12))
        except socket.timeout:
            continue
        dst = None
        for level, kind, value in anc:
            if level == socket.IPPROTO_IP and kind == IP_PKTINFO:
                dst = socket.inet_ntoa(value[8:12])
        print(json.dumps([s.getsockname()[1], dst, data.hex()]), flush=True)
        got += 1
"""


def ip(*args):
    return subprocess.run(["ip"] + list(args), capture_output=True, text=True)


def netns(wol_send):
    if os.geteuid() != 0:
        print("SKIP: the broadcast check needs root for network namespaces (ip netns)")
        sys.exit(77)
    tag = "m2wol%d" % os.getpid()
    sender, hearer = tag + "s", tag + "h"
    if ip("netns", "add", sender).returncode != 0:
        print("SKIP: cannot create network namespaces (ip netns add failed)")
        sys.exit(77)
    try:
        setup = [
            ("netns", "add", hearer),
            ("-n", sender, "link", "add", "wol0", "type", "veth", "peer", "name", "wol1", "netns", hearer),
            ("-n", sender, "addr", "add", "10.77.0.1/24", "brd", "+", "dev", "wol0"),
            ("-n", hearer, "addr", "add", "10.77.0.2/24", "brd", "+", "dev", "wol1"),
            ("-n", sender, "link", "set", "lo", "up"),
            ("-n", sender, "link", "set", "wol0", "up"),
            ("-n", hearer, "link", "set", "lo", "up"),
            ("-n", hearer, "link", "set", "wol1", "up"),
            # 255.255.255.255 needs a route; in the sender's namespace it
            # leads to the peer only.
            ("-n", sender, "route", "add", "default", "dev", "wol0"),
        ]
        for step in setup:
            result = ip(*step)
            if result.returncode != 0:
                return ["ip %s: %s" % (" ".join(step), result.stderr.strip())]

        packet = expected_packet(MAC)
        failures = []
        cases = [("10.77.0.99", "10.77.0.255"),      # on the sender's network
                 ("172.16.0.1", "255.255.255.255")]  # on no local network
        for controller, destination in cases:
            listener = subprocess.Popen(["ip", "netns", "exec", hearer, sys.executable, "-c", LISTENER, "5", "2"],
                                        stdout=subprocess.PIPE, text=True)
            try:
                if listener.stdout.readline().strip() != "ready":
                    failures.append("listener did not start")
                    continue
                run = subprocess.run(["ip", "netns", "exec", sender, wol_send, MAC, controller],
                                     capture_output=True, text=True, timeout=30, env=ENV)
                if run.returncode != 0:
                    failures.append("connect_wol_send exited %d: %s" % (run.returncode, run.stderr))
                    continue
                if run.stdout.strip() != destination:
                    failures.append("controller %s: chose %s, expected %s"
                                    % (controller, run.stdout.strip(), destination))
                out, _ = listener.communicate(timeout=10)
            finally:
                if listener.poll() is None:
                    listener.kill()
                    listener.wait()
            got = []
            for line in out.splitlines():
                port, dst, data = json.loads(line)
                got.append((port, dst, bytes.fromhex(data)))
            failures += ["controller %s: %s" % (controller, f)
                         for f in check(got, [(7, destination), (9, destination)], packet)]
        return failures
    finally:
        ip("netns", "del", sender)
        ip("netns", "del", hearer)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("loopback", "netns"):
        print(__doc__)
        return 2
    wol_send = os.path.abspath(sys.argv[1])
    failures = loopback(wol_send) if sys.argv[2] == "loopback" else netns(wol_send)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("magic packet for %s checked (%s)" % (MAC, sys.argv[2]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
