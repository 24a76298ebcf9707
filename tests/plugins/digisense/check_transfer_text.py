#!/usr/bin/env python3
"""Checks transfer texts against the bytes they should carry.

Transfer text: base64 alphabet, the bytes as one bit stream starting with
bit 0 of byte 0, each character carrying the next six bits least
significant first, no fill. Input lines: "<text> <hex of the bytes>".
Exit 0 when every line decodes to its bytes."""
import sys

ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def decode(text):
    bits = []
    for ch in text:
        value = ALPHABET.index(ch)
        bits.extend((value >> k) & 1 for k in range(6))
    out = bytearray()
    for i in range(len(bits) // 8):
        out.append(sum(bits[i * 8 + k] << k for k in range(8)))
    return bytes(out)


def main():
    assert decode("hJ2Y") == b"abc", "the alphabet or bit order is wrong"
    failures = 0
    for number, line in enumerate(open(sys.argv[1]), 1):
        text, hexbytes = line.split()
        if decode(text) != bytes.fromhex(hexbytes):
            print("line %d: %s does not carry %s" % (number, text, hexbytes))
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
