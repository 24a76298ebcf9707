#!/usr/bin/env python3
"""Checks one entry of the body calibration log written for a hand.

Arguments: log file, body ("digisense b01"), target type, marker count.
Exit 0 when the entry reads: the header with its date, a separator, the
marker count, the target type, one marker line per marker with x, y, z
right-aligned in 14 characters with three decimals, a cylinder line after
each marker line exactly for the cylinder target types, and the closing
separator followed by two empty lines."""
import re
import sys

SEPARATOR = "#" + "-" * 69
FIELD = r" {0,13}-?\d+\.\d{3}"
CYLINDER_TYPES = ("tt_5dof_cyl", "tt_2x5dof_cyl")


def fields(text, count):
    assert len(text) == 15 * count - 1, repr(text)
    parts = [text[i * 15:i * 15 + 14] for i in range(count)]
    assert all(text[i * 15 + 14] == " " for i in range(count - 1)), repr(text)
    for part in parts:
        assert re.fullmatch(FIELD, part), repr(part)


def main():
    path, body, target_type, markers = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    text = open(path, encoding="latin-1").read()
    assert text.endswith(SEPARATOR + "\n\n\n"), repr(text[-80:])
    lines = text.split("\n")
    assert re.fullmatch(r"#Bodycalibration %s created \w{3} \w{3} +\d+ \d\d:\d\d:\d\d \d{4}" % body, lines[0]), lines[0]
    assert lines[1] == SEPARATOR
    assert lines[2] == "milvor2 set body number_of_marker %s %d" % (body, markers)
    assert lines[3] == "milvor2 set body target_type %s %s" % (body, target_type)
    at = 4
    for m in range(1, markers + 1):
        prefix = "milvor2 set body marker %s m%02d " % (body, m)
        assert lines[at].startswith(prefix), lines[at]
        fields(lines[at][len(prefix):], 3)
        at += 1
        if target_type in CYLINDER_TYPES:
            prefix = "milvor2 set body marker_cylinder %s m%02d " % (body, m)
            assert lines[at].startswith(prefix), lines[at]
            fields(lines[at][len(prefix):], 4)
            at += 1
    assert lines[at] == SEPARATOR, lines[at]
    assert lines[at + 1:] == ["", "", ""], lines[at + 1:]
    return 0


if __name__ == "__main__":
    sys.exit(main())
