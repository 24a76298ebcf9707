#!/usr/bin/env python3
"""Decodes the update block commands a controller received, apart from the
program's encoder, and compares each section with the bytes it should carry.

Usage: decode_blocks.py COMMANDS EXPECTED...
COMMANDS holds one received command per line; the block commands among them
("milvor2 set system update|ctupdt N n TEXT", "milvor2 set camera update
cNN N n TEXT") are put together into sections in order, and section i must
equal the bytes of the file EXPECTED[i]. Exits 0 when all match.
"""
import sys

ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def decode(text):
    bits, held, out = 0, 0, bytearray()
    for c in text:
        bits |= ALPHABET.index(c) << held
        held += 6
        if held >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            held -= 8
    return bytes(out)


def fail(message):
    print(message)
    sys.exit(1)


def main():
    if decode("hJ2Y") != b"abc":
        fail("decoder: hJ2Y is not abc")
    sections = []
    with open(sys.argv[1]) as f:
        for line in f:
            words = line.split()
            if line.startswith("milvor2 set system update ") or line.startswith("milvor2 set system ctupdt "):
                count, number, text = words[4], words[5], words[6] if len(words) > 6 else ""
            elif line.startswith("milvor2 set camera update c"):
                count, number, text = words[5], words[6], words[7] if len(words) > 7 else ""
            else:
                continue
            block = decode(text)
            if len(text) != (len(block) * 8 + 5) // 6:
                fail("block text of the wrong length: " + text)
            if number == "1":
                sections.append([int(count), b""])
            if int(count) != sections[-1][0] or int(number) > int(count):
                fail("block out of order: " + line)
            sections[-1][1] += block
    expected = []
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            expected.append(f.read())
    if [s[1] for s in sections] != expected:
        fail("sections differ: %d received, %d expected" % (len(sections), len(expected)))


if __name__ == "__main__":
    main()
