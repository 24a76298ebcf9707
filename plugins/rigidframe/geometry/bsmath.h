#ifndef MILVOR2_BSMATH_H
#define MILVOR2_BSMATH_H

// Geometry value types of the body and room adjustments. Lengths are
// millimetres and angles degrees at every interface.
//
// What callers may rely on:
// - No operation allocates, throws or reports: a degenerate input has a
//   fixed, quiet outcome (written at each operation).
// - Storage is what OpenGL reads: three contiguous doubles for a vector,
//   sixteen contiguous doubles in column-major order for a matrix (element
//   (r, c) at index 4*c + r, column 3 the translation).
// - The order of evaluation of every formula is fixed, so results agree to
//   the last bit with the values the adjustment dialogs were tuned on.
// - The geometric tolerance is 1e-7 (normalising, matrix inequality,
//   quaternion normalisation).

constexpr double bsDegToRad = 0.017453292519943295;
constexpr double bsTolerance = 1e-7;

class bsVector
{
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    bsVector() = default;
    bsVector(double x, double y, double z) : x(x), y(y), z(z) {}

    bsVector operator-(const bsVector &b) const { return bsVector(x - b.x, y - b.y, z - b.z); }
    bsVector operator+(const bsVector &b) const { return bsVector(x + b.x, y + b.y, z + b.z); }
    bsVector operator-() const { return bsVector(-x, -y, -z); }
    bsVector &operator+=(const bsVector &b);
    bsVector &operator*=(double s);
    bsVector &operator/=(double s); // a true division per component; s = 0 is not checked

    // Scales to length 1 unless the length lies within 1e-7 of 0; then the
    // vector stays as it is.
    bsVector &normalize();
    double length() const;

    double *data() { return &x; }
    const double *data() const { return &x; }
};

bsVector cross(const bsVector &a, const bsVector &b);

class bsMatrix
{
public:
    bsMatrix(); // the zero matrix, not the identity

    bsMatrix &setIdentity();
    // One shared identity matrix, built on first use.
    static const bsMatrix &identity();

    double &at(int row, int column) { return m[4 * column + row]; }
    double element(int row, int column) const { return m[4 * column + row]; }
    bsVector column(int i) const;
    void setColumn(int i, const bsVector &v, double w);

    // A * B: B acts first on a point.
    bsMatrix operator*(const bsMatrix &b) const;
    bsMatrix &operator*=(const bsMatrix &b); // safe when b is this matrix

    // (p, 1) through the matrix, divided by the resulting w unless w is
    // exactly 0.
    bsVector transformPoint(const bsVector &p) const;

    // The inverse of a rotation plus translation: transposed rotation,
    // translation -R^T t, row 3 (0, 0, 0, element (3, 3)). For any other
    // matrix the same formula applies and the result is not an inverse.
    bsMatrix &invertRigid();
    bsMatrix rigidInverse() const;

    // True when any element pair differs by 1e-7 or more, or by NaN.
    bool operator!=(const bsMatrix &b) const;

    double *data() { return m; }
    const double *data() const { return m; }

private:
    double m[16];
};

class bsQuaternion
{
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;

    bsQuaternion() = default;
    bsQuaternion(double x, double y, double z, double w) : x(x), y(y), z(z), w(w) {}
    bsQuaternion(double angleDegrees, const bsVector &axis);

    // Rotation by the angle about the axis, normalised. An axis shorter than
    // 1e-7 is used as it is; a result shorter than 1e-7 is the identity.
    bsQuaternion &setAxisAngle(double angleDegrees, bsVector axis);
    // The rotation b followed by this one, normalised.
    bsQuaternion operator*(const bsQuaternion &b) const;
    // From the upper-left 3x3 block; not normalised.
    bsQuaternion &fromMatrix(const bsMatrix &matrix);
    // The rotation with zero translation; the quaternion is taken as it is.
    bsMatrix toMatrix() const;

private:
    bsQuaternion &normalizeOrIdentity();
};

class bsPose
{
public:
    bsVector position;
    bsQuaternion orientation;
    void *userData = nullptr; // carried along, never read or freed

    bsPose() = default;
    bsPose(const bsMatrix &matrix, void *userData = nullptr);
    // A copy passes through a matrix: the rotation survives, its sign may
    // not (0, 0, 0, -1 arrives as 0, 0, 0, 1).
    bsPose(const bsPose &other);
    bsPose &operator=(const bsPose &other);

    bsMatrix toMatrix() const;
};

#endif
