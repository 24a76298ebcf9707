#!/usr/bin/env python3
"""Checks the log entry of a new body calibration against the simulated
controller's values: write_calibration_log writes the entry into the log of a
fresh home folder and prints the values it took from the simulator."""
import os
import re
import subprocess
import sys
import tempfile

SEPARATOR = "#" + "-" * 69
FIELD = r"( {0,13}-?\d+\.\d{3})"  # right-aligned in 14 characters, 3 decimals


def fields(text, count):
    """Splits count 14-character fields with one blank between them; each
    must be right-aligned."""
    assert len(text) == 15 * count - 1, repr(text)
    assert all(text[i * 15 + 14] == " " for i in range(count - 1)), repr(text)
    parts = [text[i * 15:i * 15 + 14] for i in range(count)]
    for part in parts:
        assert re.fullmatch(FIELD, part), repr(part)
    return [float(p) for p in parts]


def check(writer, minor, target_type):
    with tempfile.TemporaryDirectory() as home:
        os.makedirs(os.path.join(home, ".OXA", "Milvor2"))
        env = dict(os.environ, HOME=home, QT_QPA_PLATFORM="offscreen", LC_ALL="C")
        values = subprocess.run([writer, str(minor), target_type], env=env, check=True,
                                capture_output=True, text=True, timeout=60).stdout.splitlines()
        with open(os.path.join(home, ".OXA", "Milvor2", "rigidlearn_out.txt"), encoding="latin-1") as log:
            lines = log.read().split("\n")

    markers = [[float(v) for v in line.split()[1:]] for line in values if line.startswith("marker ")]
    cylinders = [[float(v) for v in line.split()[1:]] for line in values if line.startswith("cylinder ")]
    with_shapes = minor >= 12
    with_cylinders = with_shapes and target_type in ("tt_5dof_cyl", "tt_2x5dof_cyl")

    i = 0
    assert re.fullmatch(r"#Bodycalibration standard b01 created \w{3} \w{3} \d{1,2} \d\d:\d\d:\d\d \d{4}",
                        lines[i]), lines[i]
    i += 1
    assert lines[i] == SEPARATOR, lines[i]
    i += 1
    assert lines[i] == "milvor2 set body number_of_marker standard b01 %d" % len(markers), lines[i]
    i += 1
    if with_shapes:
        assert lines[i] == "milvor2 set body target_type standard b01 " + target_type, lines[i]
        i += 1
    for m, position in enumerate(markers, start=1):
        head = "milvor2 set body marker standard b01 m%02d " % m
        assert lines[i].startswith(head), lines[i]
        got = fields(lines[i][len(head):], 3)
        assert all(abs(g - v) <= 0.0005 + 1e-9 for g, v in zip(got, position)), (lines[i], position)
        i += 1
        if with_cylinders:
            head = "milvor2 set body marker_cylinder standard b01 m%02d " % m
            assert lines[i].startswith(head), lines[i]
            got = fields(lines[i][len(head):], 4)
            assert all(abs(g - v) <= 0.0005 + 1e-9 for g, v in zip(got, cylinders[m - 1])), (lines[i], cylinders[m - 1])
            i += 1
    assert lines[i:] == [SEPARATOR, "", "", ""], lines[i:]


def main():
    writer = sys.argv[1]
    cases = [(12, "tt_std"), (12, "tt_5dof"), (12, "tt_5dof_cyl"), (12, "tt_2x5dof_cyl"), (11, "tt_5dof_cyl")]
    for minor, target_type in cases:
        check(writer, minor, target_type)
        print("ok  protocol 1.%d %s" % (minor, target_type))
    print("%d passed, 0 failed" % len(cases))


if __name__ == "__main__":
    main()
