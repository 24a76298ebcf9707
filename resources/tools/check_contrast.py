#!/usr/bin/env python3
"""Checks that the connect dialog's black texts stay readable on its
background picture: in every text's rectangle even the darkest pixel gives
black text a contrast ratio of at least 4.5:1 (relative luminance as for
sRGB). The rectangles are the dialog's label and button geometries
(link/connect/ipdialog.cpp); a picture smaller than the dialog tiles.

Usage: check_contrast.py [picture]   (default: images/oxa_menue_intro.png)
Exit code 0 when every text passes, 1 otherwise; prints each ratio.
"""

import os
import struct
import sys
import zlib

DIALOG_SIZE = (550, 343)
TEXTS = {
    "label (title)": (20, 16, 300, 28),
    "label_title (version)": (20, 46, 300, 18),
    "textEdit": (20, 150, 262, 100),
    "label_lumacam .. label_4": (286, 150, 259, 77),
    "buttons": (250, 280, 282, 22),
    "label_copyright": (20, 316, 510, 16),
}
MINIMUM = 4.5


def read_png(path):
    """8-bit RGB or RGBA, not interlaced: (width, height, rows of pixels)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("only 8-bit RGB or RGBA without interlacing")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def luminance(rgb):
    def linear(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "images", "oxa_menue_intro.png")
    width, height, rows = read_png(path)
    ok = True
    print("picture %dx%d, dialog %dx%d" % (width, height, DIALOG_SIZE[0], DIALOG_SIZE[1]))
    for name, (x, y, w, h) in TEXTS.items():
        darkest = min(luminance(rows[j % height][i % width]) for j in range(y, y + h) for i in range(x, x + w))
        ratio = (darkest + 0.05) / 0.05   # black text: luminance 0
        passed = ratio >= MINIMUM
        ok = ok and passed
        print("%-26s %5.1f:1%s" % (name, ratio, "" if passed else "  FAIL"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
