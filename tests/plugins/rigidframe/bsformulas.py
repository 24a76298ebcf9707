"""The quaternion and matrix formulas of the geometry types, written again in
Python from their written definition, with the same order of evaluation.
Matrices are lists of 16 floats in column-major order (element (r, c) at
index 4*c + r). Used by check_roundtrip.py and for the expected values of
tst_bsmath."""

import math

DEG = 0.017453292519943295
TOL = 1e-7


def normalized_quaternion(x, y, z, w):
    n = math.sqrt(((y * y + x * x) + z * z) + w * w)
    if TOL > abs(n - 0.0):
        return (0.0, 0.0, 0.0, 1.0)
    r = 1.0 / n
    return (x * r, y * r, z * r, w * r)


def axis_angle(angle, axis):
    ax, ay, az = axis
    length = math.sqrt((ax * ax + ay * ay) + az * az)
    if not TOL > abs(length - 0.0):
        ax, ay, az = ax / length, ay / length, az / length
    h = (angle * DEG) * 0.5
    s = math.sin(h)
    return normalized_quaternion(ax * s, ay * s, az * s, math.cos(h))


def product(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return normalized_quaternion(((bx * aw + ax * bw) + bz * ay) - by * az,
                                 ((by * aw - bz * ax) + ay * bw) + az * bx,
                                 ((bz * aw + by * ax) - ay * bx) + az * bw,
                                 ((aw * bw - bx * ax) - by * ay) - az * bz)


def to_matrix(q):
    x, y, z, w = q
    m = [0.0] * 16

    def put(r, c, v):
        m[4 * c + r] = v

    put(0, 0, (1 - (y * y) * 2) - (z * z) * 2)
    put(0, 1, (y * x - w * z) * 2)
    put(0, 2, (w * y + z * x) * 2)
    put(1, 0, (w * z + y * x) * 2)
    put(1, 1, (1 - (x * x) * 2) - (z * z) * 2)
    put(1, 2, (z * y - w * x) * 2)
    put(2, 0, (z * x - w * y) * 2)
    put(2, 1, (w * x + z * y) * 2)
    put(2, 2, (1 - (x * x) * 2) - (y * y) * 2)
    put(3, 3, 1.0)
    return m


def from_matrix(matrix):
    def m(r, c):
        return matrix[4 * c + r]

    t = (m(2, 2) + (m(0, 0) + m(1, 1))) + 1
    if t > 0:
        s = 0.5 / math.sqrt(t)
        return ((m(2, 1) - m(1, 2)) * s, (m(0, 2) - m(2, 0)) * s, (m(1, 0) - m(0, 1)) * s, 0.25 / s)
    if m(0, 0) > m(1, 1) and m(0, 0) > m(2, 2):
        s = 0.5 / math.sqrt(((m(0, 0) + 1) - m(1, 1)) - m(2, 2))
        return (0.25 / s, (m(1, 0) + m(0, 1)) * s, (m(2, 0) + m(0, 2)) * s, (m(2, 1) - m(1, 2)) * s)
    if m(1, 1) > m(2, 2):
        s = 0.5 / math.sqrt((m(1, 1) + (1 - m(0, 0))) - m(2, 2))
        return ((m(1, 0) + m(0, 1)) * s, 0.25 / s, (m(2, 1) + m(1, 2)) * s, (m(0, 2) - m(2, 0)) * s)
    s = 0.5 / math.sqrt(m(2, 2) + ((1 - m(0, 0)) - m(1, 1)))
    return ((m(2, 0) + m(0, 2)) * s, (m(2, 1) + m(1, 2)) * s, 0.25 / s, (m(1, 0) - m(0, 1)) * s)


if __name__ == "__main__":
    # The expected values of tst_bsmath, printed to the last bit.
    q = axis_angle(90, (0, 0, 1))
    print("90 about z", [repr(v) for v in q])
    print("its matrix", [repr(v) for v in to_matrix(q)])
    print("90 about (0,0,5e-8)", [repr(v) for v in axis_angle(90, (0, 0, 5e-8))])
    print("360 about zero", axis_angle(360, (0, 0, 0)))
    print("x90 * y90", [repr(v) for v in product(axis_angle(90, (1, 0, 0)), axis_angle(90, (0, 1, 0)))])
    u = axis_angle(37, (1, 2, 3))
    print("q * conj q", [repr(v) for v in product(u, (-u[0], -u[1], -u[2], u[3]))])
    half = [0.0] * 16
    half[4 * 1 + 0] = 1.0
    half[4 * 0 + 1] = 1.0
    half[4 * 2 + 2] = -1.0
    half[15] = 1.0
    print("half turn (1,1,0)", [repr(v) for v in from_matrix(half)])
