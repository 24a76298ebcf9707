#!/usr/bin/env python3
"""Checks the last block of a room calibration log against the controller.

usage: check_spacelearn_log.py <log file> <cameras> <controller address>

The block is 2n + 4 lines for n cameras: the header with its date, the wand
line, one residual line per camera, the dashed rule, an empty line and one
command per camera. Each command must be "milvor2 set tracking room cNN"
followed by what the controller answers to "spacelearn new cNN" (asked over
UDP on port 50105).
"""
import re
import socket
import sys


def ask(address, command):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.settimeout(5)
        s.sendto(command.encode('latin-1') + b'\0', (address, 50105))
        reply, _ = s.recvfrom(4096)
    return reply.rstrip(b'\0').decode('latin-1')


def main():
    path, cameras, address = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(path, encoding='latin-1') as f:
        lines = f.read().split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    block = lines[-(2 * cameras + 4):]
    errors = []

    def expect(index, pattern):
        if not re.fullmatch(pattern, block[index]):
            errors.append('line %d %r does not match %r' % (index + 1, block[index], pattern))

    expect(0, r'# Roomcalibration  created \w{3} \w{3} +\d{1,2} \d\d:\d\d:\d\d \d{4}')
    expect(1, r'# Wand residual: \d+\.\d{3}   wand range \d+\.\d{3}')
    for c in range(1, cameras + 1):
        expect(1 + c, r'# Cam residual C%02d \(\S+ \d+\): \S+ \S+' % c)
    expect(cameras + 2, '#' + '-' * 69)
    expect(cameras + 3, '')
    for c in range(1, cameras + 1):
        prefix = 'milvor2 set spacelearn new c%02d ' % c
        reply = ask(address, 'milvor2 get spacelearn new c%02d' % c)
        if not reply.startswith(prefix):
            errors.append('controller reply %r' % reply)
            continue
        wanted = 'milvor2 set tracking room c%02d %s' % (c, reply[len(prefix):])
        if block[cameras + 3 + c] != wanted:
            errors.append('command %r, wanted %r' % (block[cameras + 3 + c], wanted))
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
