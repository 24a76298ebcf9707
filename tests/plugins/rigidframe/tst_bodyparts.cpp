// Frames built from axes and from points, and the geometry of the drawable
// body parts that needs no OpenGL context.

#include "abcobjects.h"
#include "bodyframes.h"
#include "mathprint.h"
#include "testmain.h"

#include <cmath>

namespace {
// Dot product used to test perpendicularity and which side a column lies on.
double dot(const bsVector &a, const bsVector &b)
{
    return (a.x * b.x + a.y * b.y) + a.z * b.z;
}

// The last setColumn argument fills row 3: 0 under the three axes and 1 under the translation
// column, giving (0, 0, 0, 1) there.
bsMatrix rotationFromColumns(const bsVector &x, const bsVector &y, const bsVector &z)
{
    bsMatrix m;
    m.setColumn(0, x, 0);
    m.setColumn(1, y, 0);
    m.setColumn(2, z, 0);
    m.setColumn(3, bsVector(), 1);
    return m;
}
}

class TestBodyParts : public QObject
{
    Q_OBJECT
private slots:
    void frameFromAxesExamples();
    void frameFromAxesRightHanded_data();
    void frameFromAxesRightHanded();
    void frameFromPointsExamples();
    void degenerateFramesRefused_data();
    void degenerateFramesRefused();
    void emissionShape_data();
    void emissionShape();
    void partDefaults();
};

// X is set along (2, 0, 0), normalised to (1, 0, 0), and Y is kept from (0.1, 1, 0) with its x
// part removed, giving (0, 1, 0). Z then follows, and the result is the identity.
void TestBodyParts::frameFromAxesExamples()
{
    COMPARE_MATRIX(frameFromAxes(bsVector(2, 0, 0), bsVector(0.1, 1, 0), AxisX, AxisY), bsMatrix::identity());
    // Sets z, keeps x: y follows as z x x.
    const bsMatrix m = frameFromAxes(bsVector(0, 0, 1), bsVector(1, 0, 0), AxisZ, AxisX);
    QCOMPARE(m.column(0), bsVector(1, 0, 0));
    QCOMPARE(m.column(1), bsVector(0, 1, 0));
    QCOMPARE(m.column(2), bsVector(0, 0, 1));
    QCOMPARE(m.column(3), bsVector(0, 0, 0));
    QCOMPARE(m.element(3, 3), 1.0);
}

// Six rows, one for every ordered pair of distinct axes, named like "set x keep y".
void TestBodyParts::frameFromAxesRightHanded_data()
{
    QTest::addColumn<int>("setIndex");
    QTest::addColumn<int>("keepIndex");
    const char *names = "xyz";
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != j)
                QTest::addRow("set %c keep %c", names[i], names[j]) << i << j;
}

// A skewed direction and keep vector test the general rules. The set column is the unit direction,
// and the kept column is perpendicular to it and has a positive dot product with keep. All columns
// are unit length and right-handed.
void TestBodyParts::frameFromAxesRightHanded()
{
    QFETCH(int, setIndex);
    QFETCH(int, keepIndex);
    const bsVector direction(3, -1, 2);
    const bsVector keep(0.5, 2, -1);
    const bsMatrix m = frameFromAxes(direction, keep, setIndex, keepIndex);
    bsVector unit = direction;
    unit.normalize();
    QVERIFY(nearVector(m.column(setIndex), unit, 1e-12));
    // The kept axis: perpendicular to the set one, on the side of keep.
    QVERIFY(qAbs(dot(m.column(keepIndex), unit)) < 1e-12);
    QVERIFY(dot(m.column(keepIndex), keep) > 0);
    for (int c = 0; c < 3; ++c)
        QVERIFY(qAbs(m.column(c).length() - 1) < 1e-12);
    // Right-handed: x cross y is z.
    QVERIFY(nearVector(cross(m.column(0), m.column(1)), m.column(2), 1e-12));
}

// X runs along b − a, and c decides the side of y: c at (3, 5, 0) gives the identity, while (3,
// −5, 0) flips y, and z = x × y flips with it. For the off-origin case, x = (0, 0, 20)/20 and c −
// a = (0, 3, 2) leaves (0, 1, 0) as y. Then z = (0, 0, 1) × (0, 1, 0) = (−1, 0, 0).
void TestBodyParts::frameFromPointsExamples()
{
    COMPARE_MATRIX(frameFromPoints(bsVector(0, 0, 0), bsVector(10, 0, 0), bsVector(3, 5, 0)), bsMatrix::identity());
    COMPARE_MATRIX(frameFromPoints(bsVector(0, 0, 0), bsVector(10, 0, 0), bsVector(3, -5, 0)),
                   rotationFromColumns(bsVector(1, 0, 0), bsVector(0, -1, 0), bsVector(0, 0, -1)));
    // Off the origin: only the directions count.
    const bsMatrix m = frameFromPoints(bsVector(5, 5, 5), bsVector(5, 5, 25), bsVector(5, 8, 7));
    QCOMPARE(m.column(0), bsVector(0, 0, 1));
    QCOMPARE(m.column(1), bsVector(0, 1, 0));
    QCOMPARE(m.column(2), bsVector(-1, 0, 0));
}

// canFrameFromAxes takes c as a direction and canFrameFromPoints takes it as a point. That is why
// (0, 0, 1) is parallel to the markers' axis yet lies off the line through them. Coincident
// markers fail both, and a keep vector 1e-5 off parallel still passes.
void TestBodyParts::degenerateFramesRefused_data()
{
    QTest::addColumn<bsVector>("a");
    QTest::addColumn<bsVector>("b");
    QTest::addColumn<bsVector>("c");
    QTest::addColumn<bool>("axesPossible");  // set direction b - a, keep c
    QTest::addColumn<bool>("pointsPossible"); // points a, b, c
    const bsVector o(1, 2, 3);
    QTest::newRow("general") << o << o + bsVector(0, 0, 100) << o + bsVector(0, 1, 0) << true << true;
    QTest::newRow("coincident markers") << o << o << o + bsVector(0, 1, 0) << false << false;
    QTest::newRow("kept axis along markers") << o << o + bsVector(0, 0, 100) << bsVector(0, 0, 1) << false << true;
    QTest::newRow("kept axis against markers") << o << o + bsVector(0, 0, 100) << bsVector(0, 0, -3) << false
                                                << true;
    QTest::newRow("collinear points") << o << o + bsVector(10, 10, 0) << o + bsVector(-5, -5, 0) << true
                                      << false;
    QTest::newRow("third point on first") << o << o + bsVector(10, 0, 0) << o << true << false;
    QTest::newRow("slightly off parallel") << o << o + bsVector(100, 0, 0) << bsVector(1, 1e-5, 0) << true
                                           << true;
}

void TestBodyParts::degenerateFramesRefused()
{
    QFETCH(bsVector, a);
    QFETCH(bsVector, b);
    QFETCH(bsVector, c);
    QFETCH(bool, axesPossible);
    QFETCH(bool, pointsPossible);
    QCOMPARE(canFrameFromAxes(b - a, c), axesPossible);
    QCOMPARE(canFrameFromPoints(a, b, c), pointsPossible);
}

// The cone length is 25.8, or 15 when small; the height is length·cos(opening) and the radius is
// length·sin(opening). At 120° the cone opens behind, with height 25.8·sin 30 and radius 25.8·cos
// 30. −z tilts by −180, +y by −90, and +x turns 90 about y.
void TestBodyParts::emissionShape_data()
{
    QTest::addColumn<bsVector>("direction");
    QTest::addColumn<double>("opening");
    QTest::addColumn<bool>("small");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<double>("tiltX");
    QTest::addColumn<double>("turnY");
    QTest::addColumn<bool>("behind");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("radius");
    const double c30 = std::cos(30 * 3.141592653589793 / 180);
    const double s30 = std::sin(30 * 3.141592653589793 / 180);
    // A zero direction means no emission: nothing is drawn and the other columns are not checked.
    QTest::newRow("no emission") << bsVector() << 30.0 << false << false << 0.0 << 0.0 << false << 0.0 << 0.0;
    QTest::newRow("+z, 30 degrees") << bsVector(0, 0, 1) << 30.0 << false << true << 0.0 << 0.0 << false
                                    << 25.8 * c30 << 25.8 * s30;
    QTest::newRow("+z, small") << bsVector(0, 0, 1) << 30.0 << true << true << 0.0 << 0.0 << false << 15 * c30
                               << 15 * s30;
    QTest::newRow("-z turns by -180") << bsVector(0, 0, -1) << 30.0 << false << true << -180.0 << 0.0 << false
                                      << 25.8 * c30 << 25.8 * s30;
    QTest::newRow("120 degrees opens behind") << bsVector(0, 0, 1) << 120.0 << false << true << 0.0 << 0.0 << true
                                              << 25.8 * s30 << 25.8 * c30;
    QTest::newRow("+y tilts up") << bsVector(0, 1, 0) << 90.0 << false << true << -90.0 << 0.0 << false << 0.0
                                 << 25.8;
    QTest::newRow("+x turns about y") << bsVector(1, 0, 0) << 0.0 << false << true << 0.0 << 90.0 << false << 25.8
                                      << 0.0;
    // Longer than 1: normalised first, so the arc sine stays defined.
    QTest::newRow("(0, 2, 0) as (0, 1, 0)") << bsVector(0, 2, 0) << 90.0 << false << true << -90.0 << 0.0 << false
                                            << 0.0 << 25.8;
}

// The arrow is 4.5 longer than the cone in both sizes; height and radius come from trigonometry,
// so they are compared within 1e-12.
void TestBodyParts::emissionShape()
{
    QFETCH(bsVector, direction);
    QFETCH(double, opening);
    QFETCH(bool, small);
    QFETCH(bool, drawn);
    QFETCH(double, tiltX);
    QFETCH(double, turnY);
    QFETCH(bool, behind);
    QFETCH(double, height);
    QFETCH(double, radius);
    abcMarker marker(0, bsVector(1, 2, 3));
    marker.setEmission(direction.x, direction.y, direction.z, opening);
    const EmissionShape shape = marker.emissionShape(small);
    QCOMPARE(shape.drawn, drawn);
    if (!drawn)
        return;
    QCOMPARE(shape.tiltX, tiltX);
    QVERIFY(!std::signbit(shape.tiltX) || tiltX < 0); // no negative zero
    QCOMPARE(shape.turnY, turnY);
    QCOMPARE(shape.arrowLength, (small ? 15.0 : 25.8) + 4.5);
    QCOMPARE(shape.coneBehind, behind);
    QVERIFY(qAbs(shape.coneHeight - height) < 1e-12);
    QVERIFY(qAbs(shape.coneRadius - radius) < 1e-12);
}

// A default MarkerInfo has id −1, size 10 and small size 3. Markers are white and lines grey.
// connects ignores the order of its ends but needs both, so m1 to itself is refused.
void TestBodyParts::partDefaults()
{
    const MarkerInfo none;
    QCOMPARE(none.id, -1);
    QCOMPARE(none.size, 10.0);
    QCOMPARE(none.smallSize, 3.0);

    abcMarker m1(3, bsVector(1, 2, 3));
    abcMarker m2(4, bsVector(4, 5, 6));
    abcMarker m3(5, bsVector(7, 8, 9));
    QCOMPARE(m1.kind, int(abcObject::Marker));
    QCOMPARE(m1.info().id, 3);
    QCOMPARE(m1.info().position, bsVector(1, 2, 3));
    QCOMPARE(m1.info().size, 10.0);
    QCOMPARE(m1.colour, QColor(255, 255, 255));

    const abcLine line(&m1, &m2);
    QCOMPARE(line.kind, int(abcObject::Line));
    QCOMPARE(line.colour, QColor(100, 100, 100));
    QVERIFY(line.connects(&m1, &m2));
    QVERIFY(line.connects(&m2, &m1));
    QVERIFY(!line.connects(&m1, &m3));
    QVERIFY(!line.connects(&m1, &m1));
}

MILVOR2_TEST_MAIN(TestBodyParts)
#include "tst_bodyparts.moc"
