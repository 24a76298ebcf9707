// The room scene of the Fine tab's 3D view without OpenGL: confirmed edits,
// undo and redo, the transformation read back, the camera distance.

#include "abcglcanvas.h"
#include "abcroom.h"
#include "testmain.h"

#include <QSignalSpy>
#include "testmain.h"

#include <cmath>

namespace tst_roomview {

// A rigid transform with both a turn and an offset, so a test can tell the matrix from its
// inverse: the turn comes from bsQuaternion(30, bsVector(1, 2, 3)), and column 3 carries (100,
// -50, 25), which originInRoom must hand back in loadedAdjustmentIsInverted.
bsMatrix turnedAndMoved()
{
    bsQuaternion q(30, bsVector(1, 2, 3));
    bsMatrix m = q.toMatrix();
    m.setColumn(3, bsVector(100, -50, 25), 1);
    return m;
}

// Compares all 16 entries of data() with an absolute tolerance of 1e-9 and stops at the first
// entry that lies further apart.
bool near(const bsMatrix &a, const bsMatrix &b)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.data()[i] - b.data()[i]) > 1e-9)
            return false;
    return true;
}

}

// Qt Test runs each private slot as one test; a slot ending in _data supplies rows that the slot
// of the same name reads with QFETCH.
class TestRoomView : public QObject
{
    Q_OBJECT

private slots:
    // A load followed by a save with the pose untouched is no edit: save returns false, the undo
    // stack stays empty and roomModified is never emitted.
    void untouchedSaveAddsNothing()
    {
        abcRoom room;
        room.load(RoomTransformation());
        QSignalSpy modified(&room, &abcRoom::roomModified);
        QVERIFY(!room.save());
        QCOMPARE(room.undoCount(), 0);
        QCOMPARE(modified.count(), 0);
    }

    void undoAndRedo()
    {
        abcRoom room;
        room.load(RoomTransformation());
        room.pose.orientation = bsQuaternion(90, bsVector(0, 0, 1));
        QVERIFY(room.save());
        QCOMPARE(room.undoCount(), 1);
        QCOMPARE(room.redoCount(), 0);
        const bsMatrix turned = room.roomTransform;
        // Element (1, 0) near 1 shows the turn was saved: a quarter turn about z takes the x axis
        // onto y.
        QVERIFY(std::fabs(turned.element(1, 0) - 1) < 1e-12);
        room.undo();
        QVERIFY(!(room.roomTransform != bsMatrix::identity()));
        QCOMPARE(room.undoCount(), 0);
        QCOMPARE(room.redoCount(), 1);
        room.redo();
        QVERIFY(!(room.roomTransform != turned));
        // Undo followed by a fresh save: the new edit must drop the redo entry that the undo left.
        room.undo();
        room.pose.position = bsVector(1, 0, 0);
        QVERIFY(room.save());
        QCOMPARE(room.redoCount(), 0); // a new edit after an undo
    }

    // getTrafo with true gives the rigid inverse of the saved pose matrix, and with false the
    // matrix itself.
    void poseReadBack()
    {
        abcRoom room;
        room.load(RoomTransformation());
        const bsMatrix m = tst_roomview::turnedAndMoved();
        room.pose = bsPose(m);
        QVERIFY(room.save());
        RoomTransformation inverse, plain;
        room.getTrafo(inverse, true);
        room.getTrafo(plain, false);
        QVERIFY(tst_roomview::near(recordMatrix(inverse), m.rigidInverse()));
        QVERIFY(tst_roomview::near(recordMatrix(plain), m));
    }

    // Loading a record built from matrix M stores the rigid inverse of M as adjustmentInverse.
    void loadedAdjustmentIsInverted()
    {
        RoomTransformation record;
        matrixToRecord(tst_roomview::turnedAndMoved(), record);
        abcRoom room;
        QSignalSpy loaded(&room, &abcRoom::roomLoaded);
        room.load(record);
        QCOMPARE(loaded.count(), 2); // reset, then loaded
        QVERIFY(loaded.last().at(0).toBool());
        QVERIFY(tst_roomview::near(room.adjustmentInverse, tst_roomview::turnedAndMoved().rigidInverse()));
        // "O" sits at B^-1 A^-1 = the loaded adjustment itself.
        const bsVector o = room.originInRoom();
        QVERIFY(std::fabs(o.x - 100) < 1e-9 && std::fabs(o.y + 50) < 1e-9 && std::fabs(o.z - 25) < 1e-9);
    }

    void cameraDistance()
    {
        // With false the translation does not count; with a zero translation the distance stays at
        // 900, the same as in the false case.
        QCOMPARE(bestZValue(false, bsVector(5000, 0, 0), 45, 800, 600), 900.0);
        QCOMPARE(bestZValue(true, bsVector(0, 0, 0), 45, 800, 600), 900.0);
        // 1000 mm at 45 degrees in an 800 x 600 window gives about 2874.4, which matches 1000 /
        // sin(pi/8) * 1.1, the formula of the first data row below.
        const double z = bestZValue(true, bsVector(1000, 0, 0), 45, 800, 600);
        QVERIFY2(std::fabs(z - 2874.4) < 0.5, qPrintable(QString::number(z)));
        // A tall window needs more distance.
        QVERIFY(bestZValue(true, bsVector(1000, 0, 0), 45, 600, 800) > z);
    }

    // The scene's scale follows the distance: frames only the controller
    // can place that far apart stop at the largest distance; the offset
    // boxes' own range stays below it.
    void cameraDistanceIsBounded_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("z");
        // The sine is taken of float(M_PI / 8), which is pi/8 rounded to float; 1e6 / sin(pi/8) *
        // 1.1 is about 2.874e6.
        QTest::newRow("offset boxes at their largest") << 1e6 << 1e6 / std::sin(float(M_PI / 8)) * 1.1;
        QTest::newRow("1e18 mm") << 1e18 << MaxBestZValue;
        QTest::newRow("1e308 mm: the distance overflows") << 1e308 << MaxBestZValue;
        // A NaN offset gives 900, the same value as a zero offset in cameraDistance.
        QTest::newRow("not a number") << qQNaN() << 900.0;
    }

    void cameraDistanceIsBounded()
    {
        QFETCH(double, x);
        QFETCH(double, z);
        const double got = bestZValue(true, bsVector(x, 0, 0), 45, 800, 600);
        // The tolerance is relative, 1e-9 of the expected distance, because the rows range from
        // 900 up to MaxBestZValue.
        QVERIFY2(std::fabs(got - z) <= 1e-9 * z, qPrintable(QString::number(got, 'g', 17)));
    }
};

MILVOR2_TEST_MAIN(TestRoomView)
#include "tst_roomview.moc"
