#!/usr/bin/env python3
"""Reads a measured point export by its fixed widths and prints one line per
point: the point ID and the four numbers. Fails on anything that does not
keep the format: the header, the 5-character ID field, the 14-character
right-aligned fields with two decimals, one line end after the last line."""
import re
import sys

HEADER = "index         x[mm]         y[mm]         z[mm]      distance"
FIELD = re.compile(r" *-?\d+\.\d\d")


def main(path):
    data = open(path, "rb").read()
    assert data.endswith(b"\n") and not data.endswith(b"\n\n"), repr(data[-3:])
    assert b"\r" not in data
    lines = data.decode("ascii").split("\n")[:-1]
    assert lines[0] == HEADER, repr(lines[0])
    for line in lines[1:]:
        assert len(line) >= 5 + 4 * 14, repr(line)
        ident = line[:len(line) - 4 * 14]
        assert len(ident) >= 5 and ident == ident.strip() + " " * (len(ident) - len(ident.strip())), repr(ident)
        fields = [line[len(ident) + 14 * i:len(ident) + 14 * (i + 1)] for i in range(4)]
        for field in fields:
            assert len(field) == 14 and FIELD.fullmatch(field), repr(field)
        print(ident.strip(), *(f"{float(f):.2f}" for f in fields))


if __name__ == "__main__":
    main(sys.argv[1])
