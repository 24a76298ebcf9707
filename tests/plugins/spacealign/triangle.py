#!/usr/bin/env python3
"""Points of the fit and matching tests: a scalene triangle (and a fourth
point) in object coordinates, moved by a known rotation R (about the axis
(1, 2, 3), 40 degrees) and translation t. Prints C++ initialisers of the
source points, the target points R * p + t, R and t (row order).

Standard library only; run it again to check the numbers in the tests."""

import math

SOURCE = [(0.0, 0.0, 0.0), (100.0, 0.0, 0.0), (30.0, 70.0, 0.0), (55.0, 20.0, 40.0)]
AXIS = (1.0, 2.0, 3.0)
ANGLE = 40.0
T = (250.0, -120.5, 1800.25)


def rotation():
    n = math.sqrt(sum(a * a for a in AXIS))
    x, y, z = (a / n for a in AXIS)
    c, s = math.cos(math.radians(ANGLE)), math.sin(math.radians(ANGLE))
    C = 1 - c
    return [[c + x * x * C, x * y * C - z * s, x * z * C + y * s],
            [y * x * C + z * s, c + y * y * C, y * z * C - x * s],
            [z * x * C - y * s, z * y * C + x * s, c + z * z * C]]


def main():
    r = rotation()
    target = [tuple(sum(r[i][k] * p[k] for k in range(3)) + T[i] for i in range(3)) for p in SOURCE]
    fmt = lambda v: "%.17g" % v
    print("source:", ", ".join("{%s}" % ", ".join(fmt(v) for v in p) for p in SOURCE))
    print("target:", ", ".join("{%s}" % ", ".join(fmt(v) for v in p) for p in target))
    m = [r[0] + [T[0]], r[1] + [T[1]], r[2] + [T[2]], [0, 0, 0, 1]]
    print("rowOrder:", ", ".join(fmt(v) for row in m for v in row))


if __name__ == "__main__":
    main()
