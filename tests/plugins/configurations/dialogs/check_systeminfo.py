#!/usr/bin/env python3
"""Checks a system information file against the logs it should hold.

usage: check_systeminfo.py FILE VERSION [LOG FOLDERNAME]...

The file must be: the report between its banners and an empty line, then
for every log its banners around the log's lines, byte for byte, and an
empty line. Every banner is 80 characters of '*' around its text.
"""
import os
import sys


def banner(text):
    if len(text) >= 78:
        return text.encode('latin-1')
    before = (80 - len(text)) // 2
    return ('*' * before + text + '*' * (80 - len(text) - before)).encode('latin-1')


def fail(message):
    print(message)
    sys.exit(1)


def main():
    path, version = sys.argv[1], sys.argv[2]
    logs = list(zip(sys.argv[3::2], sys.argv[4::2]))
    data = open(path, 'rb').read()
    if not data.endswith(b'\n'):
        fail('the file does not end with a line end')
    lines = data[:-1].split(b'\n')
    if lines[0] != banner('<BOF> %s <BOF>' % version):
        fail('opening banner: %r' % lines[0])
    end = banner('<EOF> %s <EOF>' % version)
    if end not in lines:
        fail('no closing banner of the report')
    at = lines.index(end)
    if at < 3:
        fail('the report is missing')
    if lines[at + 1] != b'':
        fail('no empty line after the report')
    at += 2
    for log, folder in logs:
        name = os.path.basename(log)
        expected = open(log, 'rb').read().split(b'\n')
        if expected and expected[-1] == b'':
            expected.pop()
        part = [banner('<BOF> %s - %s <BOF>' % (name, folder))] + expected + \
               [banner('<EOF> %s - %s <EOF>' % (name, folder)), b'']
        got = lines[at:at + len(part)]
        if got != part:
            fail('log %s differs: %r' % (name, got[:3]))
        at += len(part)
    if at != len(lines):
        fail('%d lines after the last log' % (len(lines) - at))
    for line in lines:
        if line.startswith(b'*') and len(line) != 80:
            fail('banner of %d characters: %r' % (len(line), line))


if __name__ == '__main__':
    main()
