#!/usr/bin/env python3
# Transfer text written from its definition alone: the bytes form one bit
# stream from bit 0 (least significant) of byte 0 upward; each character
# takes the next 6 bits, the first as its least significant bit; missing
# high bits are 0; no fill character.
# Reads hex lines on stdin, writes "<transfer text> <standard base64>" lines.
import base64
import sys

ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"


def encode(data):
    bits = [(byte >> k) & 1 for byte in data for k in range(8)]
    out = []
    for start in range(0, len(bits), 6):
        group = bits[start:start + 6]
        out.append(ALPHABET[sum(bit << k for k, bit in enumerate(group))])
    return "".join(out)


for line in sys.stdin:
    data = bytes.fromhex(line.strip())
    print(encode(data) + " " + base64.b64encode(data).decode("ascii"))
