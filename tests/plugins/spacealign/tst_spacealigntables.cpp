// The coarse tab's quarter-turn tables checked against each other, and the
// fine tab's conversions between angles and the room transformation.

#include "axesorientation.h"
#include "roomconversions.h"
#include "testmain.h"

#include <QRandomGenerator>
#include "testmain.h"

#include <cmath>

class TestSpacealignTables : public QObject
{
    Q_OBJECT

private slots:
    void everyRowTurnsTheDefaultState_data()
    {
        QTest::addColumn<int>("type");
        for (int type : {0, 1, 2, 3, 5})
            QTest::newRow(qPrintable(QString::number(type))) << type;
    }

    void everyRowTurnsTheDefaultState()
    {
        QFETCH(int, type);
        AxesOrientationTable table;
        table.setType(type);
        for (int row = 0; row < AxesOrientationTable::Rows; ++row) {
            const AxesOrientationTable::Entry &e = table.entry(row);
            const AxesState s = rotateState(table.defaultState(), e.rx, e.ry, e.rz);
            QVERIFY2(s.right == e.right && s.top == e.top && s.toward == e.toward,
                     qPrintable(QStringLiteral("row %1: %2 %3 %4").arg(row).arg(axisText(s.right), axisText(s.top),
                                                                                axisText(s.toward))));
            QCOMPARE(s.left, oppositeAxis(s.right));
            QCOMPARE(s.bottom, oppositeAxis(s.top));
            QCOMPARE(s.away, oppositeAxis(s.toward));
        }
        // The unturned room is row 0's orientation for every type but
        // "normal", whose row 2 has the angles 0, 0, 0.
        const AxesState d = table.defaultState();
        QCOMPARE(table.find(d.right, d.top, d.toward), type == 0 ? 2 : 0);
    }

    void parallelAxesAreCorrected()
    {
        AxesOrientationTable table;
        table.setType(0);
        int right = axisCode("y"), top = axisCode("y"), toward = -1;
        QVERIFY(!table.lookup(right, top, true, &toward));
        QCOMPARE(axisText(top), QStringLiteral("x"));
        QCOMPARE(table.find(right, top, toward), 8);
        QCOMPARE(table.entry(8).rx, -90);
        QCOMPARE(table.entry(8).rz, -90);

        right = axisCode("x");
        top = axisCode("-x");
        QVERIFY(!table.lookup(right, top, false, &toward));
        QCOMPARE(axisText(right), QStringLiteral("y"));
        QCOMPARE(table.find(right, top, toward), 9);
    }

    void quarterTurnAngles_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<bool>("quarter");
        QTest::newRow("90") << 90.0 << true;
        QTest::newRow("-90") << -90.0 << true;
        QTest::newRow("89.01 counts as 90") << 89.01 << true;
        QTest::newRow("-89.5 counts as -89") << -89.5 << false;
        QTest::newRow("45") << 45.0 << false;
        QTest::newRow("180") << 180.0 << true;
    }

    void quarterTurnAngles()
    {
        QFETCH(double, angle);
        QFETCH(bool, quarter);
        QCOMPARE(anglesAreQuarterTurns(angle, 0, 0), quarter);
        QCOMPARE(anglesAreQuarterTurns(0, 0, angle), quarter);
    }

    void minusNinetyIsThreeQuarterTurns()
    {
        const AxesState s;
        QCOMPARE(quarterTurns(s, -90, 4), quarterTurns(s, 270, 4));
        QVERIFY(!(quarterTurns(s, 90, 4) == quarterTurns(s, 270, 4)));
        QCOMPARE(quarterTurns(s, 90, 3), s);
    }

    void coordinateTypes()
    {
        QCOMPARE(coordinateTypeOf("normal"), 0);
        QCOMPARE(coordinateTypeOf("powerwall"), 1);
        QCOMPARE(coordinateTypeOf("powerwall_standing"), 2);
        QCOMPARE(coordinateTypeOf("mid_camera"), 3);
        QCOMPARE(coordinateTypeOf("none"), 5);
        QCOMPARE(coordinateTypeOf("first_camera"), -1);
    }

    void anglesCommitSnapped()
    {
        RoomTransformation record;
        FineFields f;
        f.rx = 90;
        fieldsToRecord(f, record);
        QString text;
        for (double v : record.rotation)
            text += QString::asprintf("%.8f ", v);
        QCOMPARE(text.trimmed(), QStringLiteral("1.00000000 0.00000000 0.00000000 0.00000000 0.00000000 -1.00000000 "
                                                "0.00000000 1.00000000 0.00000000"));
        QVERIFY(!std::signbit(record.rotation[1]));
        f.rx = 30;
        fieldsToRecord(f, record);
        QCOMPARE(record.rotation[4], std::cos(30 / RoomDegreesPerRadian));
        QVERIFY(record.rotation[4] != 0 && record.rotation[4] != 1);
        f = FineFields();
        f.x = 10;
        fieldsToRecord(f, record);
        QCOMPARE(record.translation[0], -10.0);
        QCOMPARE(recordToFields(record).x, 10.0);
    }

    void recordsToAngles()
    {
        RoomTransformation record;
        // ry = 90: r2 = 1, r0 = r1 = 0: the rest of the rotation goes to rx.
        const double turned[9] = {0, 0, 1, 0.5, 0.8660254037844386, 0, -0.8660254037844386, 0.5, 0};
        std::copy(turned, turned + 9, record.rotation);
        FineFields f = recordToFields(record);
        QCOMPARE(f.rz, 0.0);
        QVERIFY(std::fabs(f.ry - 90) < 1e-4);
        QVERIFY(std::fabs(f.rx - 30) < 1e-4);
        // A half turn about x: -atan2(0, -1) * 57.29579143313326 is
        // -180.0000478, a hair below -180, and is shown as 180.
        const double halfTurn[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
        std::copy(halfTurn, halfTurn + 9, record.rotation);
        f = recordToFields(record);
        QCOMPARE(f.rx, 180.0);
        QCOMPARE(f.rz, 0.0);
    }

    void randomAnglesSurvive()
    {
        QRandomGenerator random(99);
        for (int i = 0; i < 1000; ++i) {
            FineFields f;
            f.rx = std::round((random.generateDouble() * 358 - 178.99) * 100) / 100;
            f.ry = std::round((random.generateDouble() * 178 - 89) * 100) / 100;
            f.rz = std::round((random.generateDouble() * 358 - 178.99) * 100) / 100;
            RoomTransformation record;
            fieldsToRecord(f, record);
            const FineFields back = recordToFields(record);
            // Two decimals, as the boxes show them.
            QCOMPARE(QString::number(back.rx, 'f', 2), QString::number(f.rx, 'f', 2));
            QCOMPARE(QString::number(back.ry, 'f', 2), QString::number(f.ry, 'f', 2));
            QCOMPARE(QString::number(back.rz, 'f', 2), QString::number(f.rz, 'f', 2));
            QVERIFY(recordMatchesFields(record, f));
        }
    }

    void scalingIsNotCompared()
    {
        RoomTransformation record;
        FineFields f;
        fieldsToRecord(f, record);
        f.scaling = 1.02;
        QVERIFY(recordMatchesFields(record, f));
        f.rx = 0.01;
        QVERIFY(!recordMatchesFields(record, f));
    }

    void identityValueByValue()
    {
        RoomTransformation t;
        QVERIFY(isIdentityTransform(t));
        t.translation[0] = 100;
        t.translation[1] = -100; // sums to 0, still not the identity
        QVERIFY(!isIdentityTransform(t));
        t = RoomTransformation();
        t.rotation[1] = 0.5;
        t.rotation[3] = -0.5;
        QVERIFY(!isIdentityTransform(t));
        t = RoomTransformation();
        t.rotation[0] = 1 + 5e-7;
        QVERIFY(isIdentityTransform(t));
        t.scaling = 1.2;
        QVERIFY(!isIdentityTransform(t));
    }

    void replies()
    {
        double r[9];
        QVERIFY(readRotationText("0 -1 0 1 0 0 0 0 1", r));
        QCOMPARE(r[1], -1.0);
        QVERIFY(!readRotationText("0 -1 0 1 0 0 0 0 x", r));
        QCOMPARE(r[0], 1.0);
        QCOMPARE(r[1], 0.0);
        QVERIFY(!readRotationText("1 0 0", r));
        double t[3];
        QVERIFY(readTranslationText("10.5 -3 0", t));
        QCOMPARE(t[0], 10.5);
        QVERIFY(!readTranslationText("10.5 abc 0", t));
        QCOMPARE(t[0], 0.0);
        QVERIFY(scalingNeedsWideRange(1.2));
        QVERIFY(!scalingNeedsWideRange(1.02));
    }
};

MILVOR2_TEST_MAIN(TestSpacealignTables)
#include "tst_spacealigntables.moc"
