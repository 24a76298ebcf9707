/*
 * Implements the vector, 4x4 matrix, quaternion and pose arithmetic declared in the header, with
 * every sum written in a fixed grouping. Matrices are reached only through at and element, which
 * map (row, column) to index 4*column + row. A pose keeps a position and a quaternion and passes
 * through toMatrix and fromMatrix whenever it is built from a matrix, copied or assigned.
 */
#include "bsmath.h"

#include <cmath>

static_assert(sizeof(bsVector) == 3 * sizeof(double), "a vector is handed to OpenGL as three doubles");
static_assert(sizeof(bsMatrix) == 16 * sizeof(double), "a matrix is handed to OpenGL as sixteen doubles");

// The parentheses below fix the order of evaluation; keep them.

bsVector &bsVector::operator+=(const bsVector &b)
{
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
}

bsVector &bsVector::operator*=(double s)
{
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

bsVector &bsVector::operator/=(double s)
{
    x /= s;
    y /= s;
    z /= s;
    return *this;
}

double bsVector::length() const
{
    return std::sqrt((x * x + y * y) + z * z);
}

bsVector &bsVector::normalize()
{
    const double l = length();
    // Only a length within 1e-7 of 0, e.g. the zero vector, is left alone; other vectors are
    // divided by their length.
    if (bsTolerance > std::fabs(l - 0.0))
        return *this;
    x /= l;
    y /= l;
    z /= l;
    return *this;
}

bsVector cross(const bsVector &a, const bsVector &b)
{
    // The usual a x b: a = (1, 0, 0) and b = (0, 1, 0) give (0, 0, 1).
    return bsVector(b.z * a.y - b.y * a.z,
                    b.x * a.z - a.x * b.z,
                    a.x * b.y - b.x * a.y);
}

bsMatrix::bsMatrix()
{
    for (double &e : m)
        e = 0.0;
}

bsMatrix &bsMatrix::setIdentity()
{
    for (double &e : m)
        e = 0.0;
    // Indices 0, 5, 10 and 15 are the diagonal entries (r, r) under 4*c + r.
    m[0] = m[5] = m[10] = m[15] = 1.0;
    return *this;
}

const bsMatrix &bsMatrix::identity()
{
    // Built once on the first call; C++ initialises a function-local static only once, even with
    // concurrent callers.
    static const bsMatrix shared = bsMatrix().setIdentity();
    return shared;
}

bsVector bsMatrix::column(int i) const
{
    // Row 3 of the column is dropped.
    return bsVector(element(0, i), element(1, i), element(2, i));
}

void bsMatrix::setColumn(int i, const bsVector &v, double w)
{
    at(0, i) = v.x;
    at(1, i) = v.y;
    at(2, i) = v.z;
    at(3, i) = w;
}

bsMatrix bsMatrix::operator*(const bsMatrix &b) const
{
    // c starts at zero and only this and b are read, so every entry is a fresh sum of row i of
    // this times column j of b.
    bsMatrix c;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum = sum + element(i, k) * b.element(k, j);
            c.at(i, j) = sum;
        }
    }
    return c;
}

bsMatrix &bsMatrix::operator*=(const bsMatrix &b)
{
    // The product goes into a temporary before assignment, which is why b may be this matrix.
    const bsMatrix product = *this * b;
    *this = product;
    return *this;
}

bsVector bsMatrix::transformPoint(const bsVector &p) const
{
    bsVector r(((p.x * element(0, 0) + p.y * element(0, 1)) + p.z * element(0, 2)) + element(0, 3),
               ((p.x * element(1, 0) + p.y * element(1, 1)) + p.z * element(1, 2)) + element(1, 3),
               ((p.x * element(2, 0) + p.y * element(2, 1)) + p.z * element(2, 2)) + element(2, 3));
    const double w = ((p.y * element(3, 1) + p.x * element(3, 0)) + p.z * element(3, 2)) + element(3, 3);
    if (w != 0.0) // NaN divides too
        r /= w;
    return r;
}

bsMatrix bsMatrix::rigidInverse() const
{
    bsMatrix r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.at(row, col) = element(col, row);
    // The translation is column 3 of the original; each new entry is minus the dot product of t
    // with row k of the transposed rotation, e.g. the pure translation (1, 2, 3) inverts to (-1,
    // -2, -3).
    const bsVector t = column(3);
    for (int k = 0; k < 3; ++k)
        r.at(k, 3) = ((-(t.x * r.element(k, 0))) - t.y * r.element(k, 1)) - t.z * r.element(k, 2);
    r.at(3, 0) = r.at(3, 1) = r.at(3, 2) = 0.0;
    r.at(3, 3) = element(3, 3);
    return r;
}

bsMatrix &bsMatrix::invertRigid()
{
    *this = rigidInverse();
    return *this;
}

bool bsMatrix::operator!=(const bsMatrix &b) const
{
    for (int i = 0; i < 16; ++i) {
        // Written as not-less-than so that a NaN element compares as different.
        if (!(std::fabs(m[i] - b.m[i]) < bsTolerance))
            return true;
    }
    return false;
}

bsQuaternion::bsQuaternion(double angleDegrees, const bsVector &axis)
{
    setAxisAngle(angleDegrees, axis);
}

bsQuaternion &bsQuaternion::normalizeOrIdentity()
{
    const double n = std::sqrt(((y * y + x * x) + z * z) + w * w);
    // A norm within 1e-7 of 0 becomes the identity (0, 0, 0, 1) instead of dividing by nearly
    // nothing.
    if (bsTolerance > std::fabs(n - 0.0)) {
        x = y = z = 0.0;
        w = 1.0;
        return *this;
    }
    const double r = 1.0 / n;
    x *= r;
    y *= r;
    z *= r;
    w *= r;
    return *this;
}

bsQuaternion &bsQuaternion::setAxisAngle(double angleDegrees, bsVector axis)
{
    // axis is a copy, so the caller's vector is not normalised.
    axis.normalize();
    const double a = angleDegrees * bsDegToRad;
    // A quaternion holds half the angle: 90 degrees about z gives sin 45 and cos 45, (0, 0,
    // 0.7071, 0.7071).
    const double h = a * 0.5;
    const double s = std::sin(h);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = std::cos(h);
    return normalizeOrIdentity();
}

bsQuaternion bsQuaternion::operator*(const bsQuaternion &b) const
{
    const bsQuaternion &a = *this;
    bsQuaternion q(((b.x * a.w + a.x * b.w) + b.z * a.y) - b.y * a.z,
                   ((b.y * a.w - b.z * a.x) + a.y * b.w) + a.z * b.x,
                   ((b.z * a.w + b.y * a.x) - a.y * b.x) + a.z * b.w,
                   ((a.w * b.w - b.x * a.x) - b.y * a.y) - a.z * b.z);
    return q.normalizeOrIdentity();
}

bsQuaternion &bsQuaternion::fromMatrix(const bsMatrix &matrix)
{
    auto m = [&matrix](int r, int c) { return matrix.element(r, c); };
    const double t = (m(2, 2) + (m(0, 0) + m(1, 1))) + 1;
    // With trace + 1 positive, w is derived from it; otherwise the largest diagonal element picks
    // the component computed first, keeping the square root away from zero. The identity gives t =
    // 4, s = 0.25, w = 1 and x = y = z = 0.
    if (t > 0) {
        const double s = 0.5 / std::sqrt(t);
        w = 0.25 / s;
        x = (m(2, 1) - m(1, 2)) * s;
        y = (m(0, 2) - m(2, 0)) * s;
        z = (m(1, 0) - m(0, 1)) * s;
    } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
        const double s = 0.5 / std::sqrt(((m(0, 0) + 1) - m(1, 1)) - m(2, 2));
        x = 0.25 / s;
        y = (m(1, 0) + m(0, 1)) * s;
        z = (m(2, 0) + m(0, 2)) * s;
        w = (m(2, 1) - m(1, 2)) * s;
    } else if (m(1, 1) > m(2, 2)) {
        const double s = 0.5 / std::sqrt((m(1, 1) + (1 - m(0, 0))) - m(2, 2));
        x = (m(1, 0) + m(0, 1)) * s;
        y = 0.25 / s;
        z = (m(2, 1) + m(1, 2)) * s;
        w = (m(0, 2) - m(2, 0)) * s;
    } else {
        const double s = 0.5 / std::sqrt(m(2, 2) + ((1 - m(0, 0)) - m(1, 1)));
        x = (m(2, 0) + m(0, 2)) * s;
        y = (m(2, 1) + m(1, 2)) * s;
        z = 0.25 / s;
        w = (m(1, 0) - m(0, 1)) * s;
    }
    return *this;
}

bsMatrix bsQuaternion::toMatrix() const
{
    bsMatrix r;
    r.at(0, 0) = (1 - (y * y) * 2) - (z * z) * 2;
    r.at(0, 1) = (y * x - w * z) * 2;
    r.at(0, 2) = (w * y + z * x) * 2;
    r.at(1, 0) = (w * z + y * x) * 2;
    r.at(1, 1) = (1 - (x * x) * 2) - (z * z) * 2;
    r.at(1, 2) = (z * y - w * x) * 2;
    r.at(2, 0) = (z * x - w * y) * 2;
    r.at(2, 1) = (w * x + z * y) * 2;
    r.at(2, 2) = (1 - (x * x) * 2) - (y * y) * 2;
    // Column 3 and row 3 stay zero from the constructor apart from this 1, so the matrix has no
    // translation.
    r.at(3, 3) = 1;
    return r;
}

bsPose::bsPose(const bsMatrix &matrix, void *userData)
    : position(matrix.column(3)), userData(userData)
{
    orientation.fromMatrix(matrix);
}

bsPose::bsPose(const bsPose &other)
    : bsPose(other.toMatrix(), other.userData)
{
}

bsPose &bsPose::operator=(const bsPose &other)
{
    // The matrix is built from other before any field changes, so assigning a pose to itself keeps
    // its values.
    const bsMatrix matrix = other.toMatrix();
    position = matrix.column(3);
    orientation.fromMatrix(matrix);
    userData = other.userData;
    return *this;
}

bsMatrix bsPose::toMatrix() const
{
    bsMatrix m = orientation.toMatrix();
    // Row 3 of column 3 is set to 1 so transformPoint divides by 1.
    m.setColumn(3, position, 1.0);
    return m;
}
