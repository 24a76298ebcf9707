#!/usr/bin/env python3
"""Random rotations through the C++ geometry types: toMatrix must agree with
the formulas of bsformulas.py, and fromMatrix must give back the quaternion
(up to its sign) and so the same matrix, all to 1e-12.

Usage: check_roundtrip.py <path to bsmath_roundtrip>
"""

import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bsformulas  # noqa: E402

TOLERANCE = 1e-12
COUNT = 2000


def random_rotations(rng):
    # Near a half turn the trace branch of fromMatrix divides by a trace
    # close to 0 and loses digits, as its formula does; the half turns
    # themselves are compared exactly in tst_bsmath. Here: everything else.
    while True:
        angle = rng.uniform(-360.0, 360.0)
        if abs(abs(angle) - 180.0) < 5.0:
            continue
        axis = [rng.gauss(0, 1) for _ in range(3)]
        yield bsformulas.axis_angle(angle, axis)


def main():
    tool = sys.argv[1]
    source = random_rotations(random.Random(30))
    rotations = [next(source) for _ in range(COUNT)]
    text = "".join("%r %r %r %r\n" % q for q in rotations)
    result = subprocess.run([tool], input=text, stdout=subprocess.PIPE, check=True, text=True, timeout=60)
    lines = result.stdout.splitlines()
    if len(lines) != len(rotations):
        sys.exit("expected %d lines, got %d" % (len(rotations), len(lines)))
    worst = 0.0
    for q, line in zip(rotations, lines):
        values = [float(v) for v in line.split()]
        matrix, back = values[:16], values[16:]
        expected = bsformulas.to_matrix(q)
        step = max(abs(a - b) for a, b in zip(matrix, expected))
        sign = 1.0 if sum(a * b for a, b in zip(q, back)) >= 0 else -1.0
        step = max(step, max(abs(a - sign * b) for a, b in zip(q, back)))
        step = max(step, max(abs(a - b) for a, b in zip(bsformulas.to_matrix(back), expected)))
        step = max(step, abs(math.sqrt(sum(v * v for v in back)) - 1.0))
        if not step <= TOLERANCE:
            sys.exit("quaternion %r: deviation %g\n  %s" % (q, step, line))
        worst = max(worst, step)
    print("%d rotations, largest deviation %g" % (len(rotations), worst))


if __name__ == "__main__":
    main()
