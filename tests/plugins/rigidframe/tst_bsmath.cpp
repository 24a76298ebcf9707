// The geometry value types, compared to the last bit: the expected values
// come from bsformulas.py, which evaluates the same formulas in the same
// order.

#include "mathprint.h"
#include "testmain.h"

#include <cmath>
#include <limits>

namespace {
// Used to check that != treats NaN as different.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
// Comparisons here are exact, so expected components use whichever of these two adjacent doubles
// the formulas produce.
const double rootHalfLow = 0.7071067811865475;
const double rootHalfHigh = 0.7071067811865476;

// Identity with column 3 set to (x, y, z, 1).
bsMatrix bsTranslation(double x, double y, double z)
{
    bsMatrix m;
    m.setIdentity();
    m.setColumn(3, bsVector(x, y, z), 1.0);
    return m;
}
}

class TestBsMath : public QObject
{
    Q_OBJECT
private slots:
    void normalize_data();
    void normalize();
    void crossIsRightHanded();
    void axisAngle_data();
    void axisAngle();
    void quarterTurnMatrix();
    void product_data();
    void product();
    void fromMatrix_data();
    void fromMatrix();
    void productAppliesRightFactorFirst();
    void inequality_data();
    void inequality();
    void transformPoint_data();
    void transformPoint();
    void rigidInverse();
    void poseCopyPassesThroughMatrix();
    void identityAndZero();
};

// A vector shorter than the tolerance is returned unchanged (5e-8 stays), so zero is never divided
// by its length.
void TestBsMath::normalize_data()
{
    QTest::addColumn<bsVector>("input");
    QTest::addColumn<bsVector>("expected");
    QTest::newRow("zero stays") << bsVector() << bsVector();
    QTest::newRow("shorter than tolerance stays") << bsVector(0, 0, 5e-8) << bsVector(0, 0, 5e-8);
    QTest::newRow("(0, 0, 2)") << bsVector(0, 0, 2) << bsVector(0, 0, 1);
    QTest::newRow("(3, 4, 0)") << bsVector(3, 4, 0) << bsVector(0.6, 0.8, 0);
}

void TestBsMath::normalize()
{
    QFETCH(bsVector, input);
    QFETCH(bsVector, expected);
    bsVector v = input;
    // normalize returns the vector itself, checked by address.
    QCOMPARE(&v.normalize(), &v);
    QCOMPARE(v, expected);
}

void TestBsMath::crossIsRightHanded()
{
    QCOMPARE(cross(bsVector(1, 0, 0), bsVector(0, 1, 0)), bsVector(0, 0, 1));
    QCOMPARE(cross(bsVector(0, 1, 0), bsVector(0, 0, 1)), bsVector(1, 0, 0));
    QCOMPARE(cross(bsVector(0, 0, 1), bsVector(1, 0, 0)), bsVector(0, 1, 0));
    // (1,2,3) × (4,5,6) = (2·6 − 3·5, 3·1·4 − 6, 1·5 − 2·4) = (−3, 6, −3).
    QCOMPARE(cross(bsVector(1, 2, 3), bsVector(4, 5, 6)), bsVector(-3, 6, -3));
}

// Components are (x, y, z, w): 90° about z gives (0, 0, √½, √½), and an axis of length 2 gives the
// same. A zero axis yields (0, 0, 0, 1) at 180° and (0, 0, 0, −1) at 360°.
void TestBsMath::axisAngle_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<bsVector>("axis");
    QTest::addColumn<bsQuaternion>("expected");
    const bsQuaternion quarterZ(0, 0, rootHalfLow, rootHalfHigh);
    QTest::newRow("90 about z") << 90.0 << bsVector(0, 0, 1) << quarterZ;
    QTest::newRow("axis length does not matter") << 90.0 << bsVector(0, 0, 2) << quarterZ;
    QTest::newRow("axis too short to normalise")
        << 90.0 << bsVector(0, 0, 5e-8) << bsQuaternion(0, 0, 4.9999999999999925e-08, 0.9999999999999988);
    QTest::newRow("180 about zero axis is identity") << 180.0 << bsVector() << bsQuaternion(0, 0, 0, 1);
    QTest::newRow("360 about zero axis") << 360.0 << bsVector() << bsQuaternion(0, 0, 0, -1);
}

void TestBsMath::axisAngle()
{
    QFETCH(double, angle);
    QFETCH(bsVector, axis);
    QFETCH(bsQuaternion, expected);
    // The copy verifies that the caller's axis is not normalised in place.
    const bsVector callersAxis = axis;
    QCOMPARE(bsQuaternion(angle, axis), expected);
    bsQuaternion q(1, 2, 3, 4);
    // setAxisAngle overwrites (1, 2, 3, 4) completely and returns the quaternion itself.
    QCOMPARE(&q.setAxisAngle(angle, axis), &q);
    QCOMPARE(q, expected);
    QCOMPARE(axis, callersAxis);
}

void TestBsMath::quarterTurnMatrix()
{
    // With components of √½ the diagonal keeps a residue of the double epsilon instead of the
    // exact zero of a quarter turn.
    const double tiny = 2.220446049250313e-16;
    COMPARE_MATRIX(bsQuaternion(90, bsVector(0, 0, 1)).toMatrix(),
                   matrixFromRows({tiny, -1, 0, 0, //
                                   1, tiny, 0, 0,  //
                                   0, 0, 1, 0,     //
                                   0, 0, 0, 1}));
}

void TestBsMath::product_data()
{
    QTest::addColumn<bsQuaternion>("a");
    QTest::addColumn<bsQuaternion>("b");
    QTest::addColumn<bsQuaternion>("expected");
    QTest::newRow("90 about x times 90 about y")
        << bsQuaternion(90, bsVector(1, 0, 0)) << bsQuaternion(90, bsVector(0, 1, 0))
        << bsQuaternion(0.5, 0.5, 0.4999999999999999, 0.5000000000000001);
    // Two zero quaternions multiply to the identity, not to zero.
    QTest::newRow("zero times zero is identity")
        << bsQuaternion(0, 0, 0, 0) << bsQuaternion(0, 0, 0, 0) << bsQuaternion(0, 0, 0, 1);
    const bsQuaternion u(37, bsVector(1, 2, 3));
    // A unit quaternion times its conjugate is the identity up to 1.4e-17 in y.
    QTest::newRow("unit times conjugate")
        << u << bsQuaternion(-u.x, -u.y, -u.z, u.w) << bsQuaternion(0, 1.3877787807814457e-17, 0, 1);
}

void TestBsMath::product()
{
    QFETCH(bsQuaternion, a);
    QFETCH(bsQuaternion, b);
    QFETCH(bsQuaternion, expected);
    QCOMPARE(a * b, expected);
}

void TestBsMath::fromMatrix_data()
{
    QTest::addColumn<bsMatrix>("matrix");
    QTest::addColumn<bsQuaternion>("expected");
    // The translation 7, 8, 9 is present to show that fromMatrix ignores column 3.
    auto diagonal = [](double a, double b, double c) {
        return matrixFromRows({a, 0, 0, 7, 0, b, 0, 8, 0, 0, c, 9, 0, 0, 0, 1});
    };
    // Half turns have w = 0 and a unit axis part; the matrix of a half turn about (1, 1, 0) gives
    // x and y of √½.
    QTest::newRow("half turn about x") << diagonal(1, -1, -1) << bsQuaternion(1, 0, 0, 0);
    QTest::newRow("half turn about y") << diagonal(-1, 1, -1) << bsQuaternion(0, 1, 0, 0);
    QTest::newRow("half turn about z") << diagonal(-1, -1, 1) << bsQuaternion(0, 0, 1, 0);
    QTest::newRow("half turn about (1, 1, 0)")
        << matrixFromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1})
        << bsQuaternion(rootHalfLow, rootHalfHigh, 0, 0);
    QTest::newRow("identity ignores translation and row 3")
        << matrixFromRows({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 3, 3, 3, 3}) << bsQuaternion(0, 0, 0, 1);
}

void TestBsMath::fromMatrix()
{
    QFETCH(bsMatrix, matrix);
    QFETCH(bsQuaternion, expected);
    // Presetting every component to 9 makes sure fromMatrix writes all four.
    bsQuaternion q(9, 9, 9, 9);
    QCOMPARE(&q.fromMatrix(matrix), &q);
    QCOMPARE(q, expected);
}

void TestBsMath::productAppliesRightFactorFirst()
{
    const bsMatrix turn = bsQuaternion(90, bsVector(0, 0, 1)).toMatrix();
    const bsMatrix shift = bsTranslation(1, 2, 3);
    // Turn first, then shift: (1, 0, 0) -> (0, 1, 0) -> (1, 3, 3).
    QVERIFY(nearVector((shift * turn).transformPoint(bsVector(1, 0, 0)), bsVector(1, 3, 3)));
    // Shift first, then turn: (1, 0, 0) -> (2, 2, 3) -> (-2, 2, 3).
    QVERIFY(nearVector((turn * shift).transformPoint(bsVector(1, 0, 0)), bsVector(-2, 2, 3)));

    // Squaring through *= with itself as operand must not be disturbed by the aliasing: two shifts
    // of (1, 2, 3) add up to (2, 4, 6).
    bsMatrix squared = shift;
    squared *= squared;
    COMPARE_MATRIX(squared, bsTranslation(2, 4, 6));
    bsMatrix m = turn;
    m *= shift;
    // m *= shift equals turn * shift, so *= multiplies on the right.
    COMPARE_MATRIX(m, turn * shift);
}

void TestBsMath::inequality_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("difference");
    QTest::addColumn<bool>("different");
    // The first, a middle and the last storage index all show the same threshold: 0.99e-7 compares
    // equal, 1e-7 different, and NaN different.
    for (int index : {0, 7, 15}) {
        const QByteArray at = " at " + QByteArray::number(index);
        QTest::newRow("0.99e-7" + at) << index << 0.99e-7 << false;
        QTest::newRow("-0.99e-7" + at) << index << -0.99e-7 << false;
        QTest::newRow("1e-7" + at) << index << 1e-7 << true;
        QTest::newRow("-1e-7" + at) << index << -1e-7 << true;
        QTest::newRow("NaN" + at) << index << notANumber << true;
    }
}

void TestBsMath::inequality()
{
    QFETCH(int, index);
    QFETCH(double, difference);
    QFETCH(bool, different);
    const bsMatrix a; // all zero: the difference is exactly the value set
    bsMatrix b;
    b.data()[index] = difference;
    // Both operand orders are checked, so != must be symmetric.
    QCOMPARE(a != b, different);
    QCOMPARE(b != a, different);
    QCOMPARE(a != a, false);
}

// The result is divided by the w from row 3 unless w is 0. For example, (1, 2, 3) + (10, 20, 30) =
// (11, 22, 33), halved gives (5.5, 11, 16.5). A row 3 of (1, 0, 0, 1) gives w = 1·1 + 1 = 2.
void TestBsMath::transformPoint_data()
{
    QTest::addColumn<bsMatrix>("matrix");
    QTest::addColumn<bsVector>("expected");
    QTest::newRow("w = 2 halves")
        << matrixFromRows({1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 2}) << bsVector(5.5, 11, 16.5);
    QTest::newRow("w = 0 stays undivided")
        << matrixFromRows({1, 0, 0, 10, 0, 1, 0, 20, 0, 0, 1, 30, 0, 0, 0, 0}) << bsVector(11, 22, 33);
    QTest::newRow("zero matrix maps to origin") << bsMatrix() << bsVector(0, 0, 0);
    QTest::newRow("w from row 3") << matrixFromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1})
                                  << bsVector(0.5, 1, 1.5);
}

void TestBsMath::transformPoint()
{
    QFETCH(bsMatrix, matrix);
    QFETCH(bsVector, expected);
    QCOMPARE(matrix.transformPoint(bsVector(1, 2, 3)), expected);
}

// For a pure shift the inverse negates the translation and keeps element (3, 3), here 5.
// rigidInverse leaves its source alone, while invertRigid works in place and returns the matrix
// itself.
void TestBsMath::rigidInverse()
{
    bsMatrix shift = bsTranslation(1, 2, 3);
    shift.at(3, 3) = 5;
    const bsMatrix before = shift;
    bsMatrix expected = bsTranslation(-1, -2, -3);
    expected.at(3, 3) = 5;
    COMPARE_MATRIX(shift.rigidInverse(), expected);
    COMPARE_MATRIX(shift, before);
    QCOMPARE(&shift.invertRigid(), &shift);
    COMPARE_MATRIX(shift, expected);

    // A rigid matrix times its inverse is the identity; row 3 is cleared.
    bsMatrix rigid = bsQuaternion(33, bsVector(1, -2, 0.5)).toMatrix();
    rigid.setColumn(3, bsVector(10, -20, 30), 1.0);
    rigid.at(3, 0) = 4;
    const bsMatrix inverse = rigid.rigidInverse();
    // The rotation block is transposed, as the (0, 0), (0, 1) and (1, 0) checks show, and the 4
    // written into row 3 comes back as 0.
    QCOMPARE(inverse.column(0).x, rigid.element(0, 0));
    QCOMPARE(inverse.element(0, 1), rigid.element(1, 0));
    QCOMPARE(inverse.element(3, 0), 0.0);
    // Row 3 is reset before the product so that rigid·inverse can equal the identity within the !=
    // tolerance.
    rigid.at(3, 0) = 0;
    QVERIFY(!(rigid * inverse != bsMatrix::identity()));
    QVERIFY(nearVector(inverse.transformPoint(rigid.transformPoint(bsVector(7, 8, 9))), bsVector(7, 8, 9)));
}

// Copy and assignment both turn w = −1 into +1, the same rotation with the other sign. userData is
// carried over as the same pointer, but a pose built from a matrix has none.
void TestBsMath::poseCopyPassesThroughMatrix()
{
    int marker = 0;
    bsPose source;
    source.position = bsVector(1, 2, 3);
    source.orientation = bsQuaternion(0, 0, 0, -1);
    source.userData = &marker;

    const bsPose copy(source);
    QCOMPARE(copy.orientation, bsQuaternion(0, 0, 0, 1));
    QCOMPARE(copy.position, bsVector(1, 2, 3));
    QCOMPARE(copy.userData, static_cast<void *>(&marker));

    bsPose assigned;
    assigned = source;
    QCOMPARE(assigned.orientation, bsQuaternion(0, 0, 0, 1));
    QCOMPARE(assigned.position, bsVector(1, 2, 3));
    QCOMPARE(assigned.userData, static_cast<void *>(&marker));

    const bsMatrix m = source.toMatrix();
    COMPARE_MATRIX(m, bsTranslation(1, 2, 3));
    const bsPose fromMatrix(m);
    QCOMPARE(fromMatrix.userData, nullptr);
    QCOMPARE(fromMatrix.position, bsVector(1, 2, 3));
}

void TestBsMath::identityAndZero()
{
    COMPARE_MATRIX(bsMatrix(), matrixFromRows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const bsMatrix unit = matrixFromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    COMPARE_MATRIX(bsMatrix::identity(), unit);
    // identity() hands back the same object on every call.
    QCOMPARE(&bsMatrix::identity(), &bsMatrix::identity());
    bsMatrix m = bsTranslation(4, 5, 6);
    COMPARE_MATRIX(m.setIdentity(), unit);
    // Column-major storage, as OpenGL reads it.
    m.at(1, 3) = 42;
    QCOMPARE(m.data()[13], 42.0);
    QCOMPARE(m.column(3), bsVector(0, 42, 0));
    const bsPose defaultPose;
    COMPARE_MATRIX(defaultPose.toMatrix(), unit);
}

MILVOR2_TEST_MAIN(TestBsMath)
#include "tst_bsmath.moc"
