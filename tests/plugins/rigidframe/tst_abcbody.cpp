// The body model: loading, the two-layer adjustment (committed transform and
// pending pose), commit, undo and redo, lines and the marker list.

#include "abcbody.h"
#include "mathprint.h"
#include "modalanswerer.h"
#include "testmain.h"

#include <QSignalSpy>

namespace {
// The origin and one point 100 along each axis, so their centre of gravity is (25, 25, 25).
const QVector<bsVector> fourMarkers = {bsVector(0, 0, 0), bsVector(100, 0, 0), bsVector(0, 100, 0),
                                       bsVector(0, 0, 100)};

// Identity with the last column set to (x, y, z, 1).
bsMatrix translation(double x, double y, double z)
{
    bsMatrix m;
    m.setIdentity();
    m.setColumn(3, bsVector(x, y, z), 1.0);
    return m;
}

// Commits a pending translation by (x, y, z).
void commitShift(abcBody &body, double x, double y, double z)
{
    // Only the position is set, so the pending pose is a pure translation; a failed QVERIFY here
    // leaves only this helper, but the test is still marked failed.
    body.pose.position = bsVector(x, y, z);
    QVERIFY(body.commit());
}
}

class TestAbcBody : public QObject
{
    Q_OBJECT
private slots:
    void loadSetsCogAndColours();
    void refusedLoads_data();
    void refusedLoads();
    void commitOfIdentityRefused();
    void setOriginGivesPointMinusTranslation();
    void undoRedoHistory();
    void undoKeepsPendingPose();
    void setAxesOrientationShowsRequestedAxes();
    void markerInfosInAdjustedFrame();
    void setEmissionsWhereBothExist();
    void lines();
};

// The four markers are coloured red, green, blue and yellow; the eight-marker load shows that the
// seventh is white and the eighth red again. Its centre is (0 + 1 + ... + 7) / 8 = 3.5.
void TestAbcBody::loadSetsCogAndColours()
{
    abcBody body;
    QSignalSpy loaded(&body, &abcBody::bodyLoaded);
    QVERIFY(body.load(fourMarkers));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.at(0).at(0).toBool(), true);
    QVERIFY(body.isLoaded());
    QVERIFY(!body.isModified());
    QCOMPARE(body.cog(), bsVector(25, 25, 25));
    QCOMPARE(body.markerCount(), 4);
    QCOMPARE(body.markerPositions(), fourMarkers);
    const QColor expected[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(body.markers()[i]->colour, expected[i]);
        QCOMPARE(body.markers()[i]->info().id, i);
    }
    COMPARE_MATRIX(body.transformMatrix(), bsMatrix::identity());

    // A second load starts afresh; the eighth marker is red again.
    QVector<bsVector> eight;
    for (int i = 0; i < 8; ++i)
        eight << bsVector(i, 0, 0);
    QVERIFY(body.load(eight));
    QCOMPARE(body.markerCount(), 8);
    QCOMPARE(body.markers()[7]->colour, QColor(Qt::red));
    QCOMPARE(body.markers()[6]->colour, QColor(Qt::white));
    QCOMPARE(body.cog(), bsVector(3.5, 0, 0));
}

// An empty list is refused silently; a single position is refused with a message box.
void TestAbcBody::refusedLoads_data()
{
    QTest::addColumn<QVector<bsVector>>("positions");
    QTest::addColumn<bool>("box");
    QTest::newRow("no position") << QVector<bsVector>() << false;
    QTest::newRow("one position") << QVector<bsVector>{bsVector(1, 2, 3)} << true;
}

void TestAbcBody::refusedLoads()
{
    QFETCH(QVector<bsVector>, positions);
    QFETCH(bool, box);
    ModalAnswerer answerer;
    // Closes every message box with OK, so the refused load does not block the test.
    answerer.answerAlways("OK");
    abcBody body;
    QVERIFY(!body.load(positions));
    QCOMPARE(body.markerCount(), 0);
    QVERIFY(!body.isLoaded());

    // Refused after a loaded body: that body is gone.
    QVERIFY(body.load(fourMarkers));
    commitShift(body, 1, 0, 0);
    QVERIFY(!body.load(positions));
    QCOMPARE(body.markerCount(), 0);
    QVERIFY(!body.isLoaded());
    COMPARE_MATRIX(body.transformMatrix(), bsMatrix::identity());
    QVERIFY(body.undoHistory().isEmpty());

    // Two boxes in the one-position case, one for each refused load.
    QCOMPARE(answerer.seenTitles().size(), box ? 2 : 0);
    if (box) {
        QCOMPARE(answerer.seenTitles().at(0), QString("Error loading body"));
        QCOMPARE(answerer.seenTexts().at(0),
                 QString("Error : Number of markers = 1 (is it a body file ?).\nBody not loaded."));
    }
}

// An identity pose, and a position of 0.9e-7 within the tolerance, are both refused: no history,
// no modification, no signal.
void TestAbcBody::commitOfIdentityRefused()
{
    abcBody body;
    QVERIFY(body.load(fourMarkers));
    QSignalSpy modified(&body, &abcBody::bodyModified);
    QVERIFY(!body.commit());
    body.pose.position = bsVector(0, 0, 0.9e-7); // within the tolerance
    QVERIFY(!body.commit());
    QVERIFY(body.undoHistory().isEmpty());
    QVERIFY(body.redoHistory().isEmpty());
    QVERIFY(!body.isModified());
    QCOMPARE(modified.count(), 0);
}

// With (10, 20, 30) committed, the new origin (100, 0, 0) becomes the pending position (90, -20,
// -30); the commit then composes to a pure translation by (100, 0, 0) and resets the pose to
// identity.
void TestAbcBody::setOriginGivesPointMinusTranslation()
{
    abcBody body;
    QVERIFY(body.load(fourMarkers));
    commitShift(body, 10, 20, 30);
    body.setOrigin(bsVector(100, 0, 0));
    QCOMPARE(body.pose.position, bsVector(90, -20, -30));
    QVERIFY(body.commit());
    COMPARE_MATRIX(body.transformMatrix(), translation(100, 0, 0));
    COMPARE_MATRIX(body.pose.toMatrix(), bsMatrix::identity());
}

void TestAbcBody::undoRedoHistory()
{
    abcBody body;
    QVERIFY(body.load(fourMarkers));
    QSignalSpy modified(&body, &abcBody::bodyModified);
    commitShift(body, 1, 0, 0);
    commitShift(body, 0, 2, 0);
    COMPARE_MATRIX(body.transformMatrix(), translation(1, 2, 0));
    QCOMPARE(body.undoHistory().size(), 2);
    body.undo();
    COMPARE_MATRIX(body.transformMatrix(), translation(1, 0, 0));
    body.undo();
    COMPARE_MATRIX(body.transformMatrix(), bsMatrix::identity());
    QVERIFY(body.undoHistory().isEmpty());
    QCOMPARE(body.redoHistory().size(), 2);
    QVERIFY(body.isModified());
    body.undo(); // nothing left: no change, no signal
    // Four signals: two commits and two undos; the third undo, with nothing left, adds none. The
    // body still counts as modified after undoing everything.
    QCOMPARE(modified.count(), 4);
    QVERIFY(modified.last().at(0).toBool());

    body.redo();
    COMPARE_MATRIX(body.transformMatrix(), translation(1, 0, 0));
    QCOMPARE(body.redoHistory().size(), 1);
    QCOMPARE(body.undoHistory().size(), 1);

    // A new commit clears the redo history.
    commitShift(body, 0, 0, 3);
    QVERIFY(body.redoHistory().isEmpty());
    COMPARE_MATRIX(body.transformMatrix(), translation(1, 0, 3));

    // reset clears the history, drops the modified state and emits bodyModified with false.
    body.reset();
    QVERIFY(!body.isModified());
    QVERIFY(body.undoHistory().isEmpty());
    QCOMPARE(modified.last().at(0).toBool(), false);
}

// undo restores the previous committed transform and leaves the pending pose alone.
void TestAbcBody::undoKeepsPendingPose()
{
    abcBody body;
    QVERIFY(body.load(fourMarkers));
    commitShift(body, 5, 0, 0);
    body.pose.position = bsVector(0, 7, 0);
    body.undo();
    COMPARE_MATRIX(body.transformMatrix(), bsMatrix::identity());
    QCOMPARE(body.pose.position, bsVector(0, 7, 0));
}

// setAxesOrientation changes the pending pose so that the committed transform times the pose has
// the requested axes; only the three rotation columns are compared, not the position.
void TestAbcBody::setAxesOrientationShowsRequestedAxes()
{
    abcBody body;
    QVERIFY(body.load(fourMarkers));
    body.pose.orientation = bsQuaternion(40, bsVector(1, 1, 0));
    body.pose.position = bsVector(3, 4, 5);
    QVERIFY(body.commit());
    const bsQuaternion wanted(-70, bsVector(0, 2, 1));
    body.setAxesOrientation(wanted);
    bsMatrix shown = body.transformMatrix() * body.pose.toMatrix();
    for (int c = 0; c < 3; ++c)
        QVERIFY(nearVector(shown.column(c), wanted.toMatrix().column(c), 1e-12));
}

// Positions come from the committed transform only, so each is shifted by (-10, 0, 0) while the
// pending (0, 50, 0) is left out; markerPositions still returns the loaded positions.
void TestAbcBody::markerInfosInAdjustedFrame()
{
    abcBody body;
    QVERIFY(body.load(fourMarkers));
    commitShift(body, 10, 0, 0);
    body.pose.position = bsVector(0, 50, 0); // pending: not included
    const QList<MarkerInfo> infos = body.markerInfos();
    QCOMPARE(infos.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(infos[i].id, i);
        QCOMPARE(infos[i].position, fourMarkers[i] - bsVector(10, 0, 0));
        QCOMPARE(infos[i].size, 10.0);
        QCOMPARE(infos[i].smallSize, 3.0);
    }
    QCOMPARE(body.markerPositions(), fourMarkers);
}

// Each record is read as ex, ey, ez and opening angle; the first three markers get one each, the
// last two keep zeros.
void TestAbcBody::setEmissionsWhereBothExist()
{
    abcBody body;
    QVERIFY(body.load({bsVector(0, 0, 0), bsVector(1, 0, 0), bsVector(2, 0, 0), bsVector(3, 0, 0),
                       bsVector(4, 0, 0)}));
    body.setEmissions({{0, 0, 1, 30}, {0, 1, 0, 40}, {1, 0, 0, 50}});
    const QList<MarkerInfo> infos = body.markerInfos();
    QCOMPARE(infos[0].ez, 1.0);
    QCOMPARE(infos[0].openingAngle, 30.0);
    QCOMPARE(infos[1].ey, 1.0);
    QCOMPARE(infos[2].ex, 1.0);
    QCOMPARE(infos[2].openingAngle, 50.0);
    for (int i = 3; i < 5; ++i)
        QVERIFY(infos[i].ex == 0 && infos[i].ey == 0 && infos[i].ez == 0 && infos[i].openingAngle == 0);
    // More records than markers: the extra ones are left out.
    body.setEmissions({{1, 0, 0, 1}, {1, 0, 0, 2}, {1, 0, 0, 3}, {1, 0, 0, 4}, {1, 0, 0, 5}, {1, 0, 0, 6}});
    // The fifth marker takes the fifth record, and the sixth record is dropped.
    QCOMPARE(body.markerInfos()[4].openingAngle, 5.0);
}

// hasLine ignores the order of its ends, and removeLine keeps the remaining lines in order.
void TestAbcBody::lines()
{
    abcBody body;
    QVERIFY(body.load(fourMarkers));
    abcMarker *m0 = body.markers()[0], *m1 = body.markers()[1], *m2 = body.markers()[2];
    body.addLine(m0, m1);
    body.addLine(m1, m2);
    body.addLine(m2, m0);
    QVERIFY(body.hasLine(m1, m0));
    QVERIFY(!body.hasLine(m0, body.markers()[3]));
    abcLine *middle = body.lines()[1];
    abcLine *last = body.lines()[2];
    body.removeLine(middle);
    QCOMPARE(body.lines().size(), 2);
    QCOMPARE(body.lines()[1], last);
    QVERIFY(!body.hasLine(m1, m2));
    // Same ends as the removed line but not in the body's list, so removing it changes nothing.
    abcLine stranger(m1, m2);
    body.removeLine(&stranger);
    QCOMPARE(body.lines().size(), 2);
    // reset removes the lines together with the markers.
    body.reset();
    QVERIFY(body.lines().isEmpty());
    QCOMPARE(body.markerCount(), 0);
}

MILVOR2_TEST_MAIN(TestAbcBody)
#include "tst_abcbody.moc"
