#!/usr/bin/env python3
"""The about dialog's open-source notices: the program folder holds
license/OXA_OSD.pdf, a PDF whose cross-reference table points at its
objects, whose pages show text, and which names the libraries the program
links.

Usage: check_open_source_notices.py <program folder>
"""

import os
import re
import sys

REQUIRED = ['Qt 5.15', 'Qwt 6.1', 'Mesa', 'GLU', 'zlib', 'libpng', 'FreeType', 'GNU C Library']


def fail(message):
    print('FAIL: ' + message)
    return 1


def text_of(pdf):
    """The strings shown by the pages' text operators, decoded as Latin-1."""
    shown = []
    for stream in re.findall(rb'stream\n(.*?)endstream', pdf, re.S):
        for literal in re.findall(rb'\(((?:\\.|[^\\)])*)\)', stream):
            text = re.sub(rb'\\([0-7]{3})', lambda m: bytes([int(m.group(1), 8)]), literal)
            text = re.sub(rb'\\(.)', rb'\1', text)
            shown.append(text.decode('latin-1'))
    return '\n'.join(shown)


def main():
    path = os.path.join(sys.argv[1], 'license', 'OXA_OSD.pdf')
    if not os.path.isfile(path):
        return fail(path + ' is missing')
    with open(path, 'rb') as f:
        pdf = f.read()
    if not pdf.startswith(b'%PDF-1.') or not pdf.rstrip().endswith(b'%%EOF'):
        return fail('not a PDF file')
    start = int(re.search(rb'startxref\s+(\d+)\s+%%EOF\s*$', pdf).group(1))
    if not pdf[start:].startswith(b'xref'):
        return fail('startxref does not point at the cross-reference table')
    header = re.match(rb'xref\s+0\s+(\d+)\s+', pdf[start:])
    count = int(header.group(1))
    entries = re.findall(rb'(\d{10}) (\d{5}) ([nf]) ?\r?\n', pdf[start + header.end():])[:count]
    if len(entries) != count:
        return fail('cross-reference table incomplete')
    for number, (offset, _, kind) in enumerate(entries):
        if kind == b'n' and not pdf[int(offset):].startswith(b'%d 0 obj' % number):
            return fail('object %d is not where the table says' % number)
    pages = int(re.search(rb'/Type /Pages .*?/Count (\d+)', pdf).group(1))
    if pages < 1 or len(re.findall(rb'/Type /Page\b', pdf)) != pages:
        return fail('page count does not match the pages')
    for length, body in re.findall(rb'/Length (\d+) >>\nstream\n(.*?)endstream', pdf, re.S):
        if int(length) != len(body):
            return fail('a stream length is wrong')
    text = text_of(pdf)
    missing = [name for name in REQUIRED if name not in text]
    if missing:
        return fail('not named: ' + ', '.join(missing))
    print('OK: %d pages' % pages)
    return 0


if __name__ == '__main__':
    sys.exit(main())
