// The coarse tab's quarter-turn tables checked against each other, and the
// fine tab's conversions between angles and the room transformation, and
// what Apply and Cancel send of it.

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
    // Types 0 to 3 and 5 are the codes coordinateTypeOf gives for the known names; 4 gets no row.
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
        // Each row's angles rx, ry, rz, applied to the default state, must yield exactly that
        // row's right, top and toward axes, and the other three sides must be their opposites, so
        // the rows and the turning function agree.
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

    // Right and top cannot both be "y", so lookup reports false, rewrites one of them and fills
    // toward. With true, top moves to x, giving row 8 (rx -90, rz -90). With false, right moves,
    // so x and -x become right y at row 9.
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

    // Each angle is tried once as rx and once as rz; the rows expect 89.01 and 180 to count as
    // quarter turns but -89.5 and 45 not to.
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
        // Turning by -90 must equal turning by 270 and differ from turning by 90; with 3 as the
        // last argument, a 90 turn leaves the state as it was.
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
        // The five names map to 0 to 3 and 5, while "first_camera" gives -1.
        QCOMPARE(coordinateTypeOf("first_camera"), -1);
    }

    void anglesCommitSnapped()
    {
        RoomTransformation record;
        FineFields f;
        f.rx = 90;
        // rx 90 must come out as the quarter-turn matrix printed to eight decimals: row by row,
        // the usual turn about x with cos 90 = 0 and sin 90 = 1. The signbit check requires +0
        // there, not -0.
        fieldsToRecord(f, record);
        QString text;
        for (double v : record.rotation)
            text += QString::asprintf("%.8f ", v);
        QCOMPARE(text.trimmed(), QStringLiteral("1.00000000 0.00000000 0.00000000 0.00000000 0.00000000 -1.00000000 "
                                                "0.00000000 1.00000000 0.00000000"));
        QVERIFY(!std::signbit(record.rotation[1]));
        f.rx = 30;
        // A 30 degree angle is not snapped: the middle entry is cos 30° (about 0.866), neither 0
        // nor 1.
        fieldsToRecord(f, record);
        QCOMPARE(record.rotation[4], std::cos(30 / RoomDegreesPerRadian));
        QVERIFY(record.rotation[4] != 0 && record.rotation[4] != 1);
        f = FineFields();
        f.x = 10;
        // The record's translation is the negated box value: x 10 is stored as -10, and
        // recordToFields turns it back into 10.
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
        // ry and rx come back from the matrix through trigonometry, so they are checked within
        // 1e-4 degree rather than compared.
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
        // A fixed seed makes the 1000 cases the same on every run.
        QRandomGenerator random(99);
        for (int i = 0; i < 1000; ++i) {
            FineFields f;
            // rx and rz are drawn from -178.99 to 179.01 and ry from -89 to 89, all rounded to
            // hundredths. This keeps them off ±180, where two numbers name one angle, and keeps ry
            // off ±90, where rx and rz cannot be told apart (see recordsToAngles).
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
        }
    }

    // Apply sends only what the operator changed (a box that differs from
    // what it showed), and in a sent translation a value the operator left
    // goes as the controller wrote it.
    void onlyEditsAreSent_data()
    {
        QTest::addColumn<QString>("translation"); // the controller's reply; "-": the query failed
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<QString>("scaling");
        QTest::addColumn<QString>("shown");       // x y z rx ry rz scaling, as the boxes showed them
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("sent");
        const QString identity = "1 0 0 0 1 0 0 0 1";
        // The box shows -1000000 for a reply of 1e18, the value negated and clipped; left alone,
        // nothing is sent.
        QTest::newRow("far offset untouched") << "1e18 0 0" << identity << "1.0000" << "-1000000 0 0 0 0 0 1"
                                              << "-1000000 0 0 0 0 0 1" << QStringList();
        // Only y was edited: it goes negated with three decimals, -3.000, while x and z go as the
        // controller wrote them, 1e18 and 0.
        QTest::newRow("far offset, y edited") << "1e18 0 0" << identity << "1.0000" << "-1000000 0 0 0 0 0 1"
                                              << "-1000000 3 0 0 0 0 1"
                                              << QStringList({"tracking extra_translation 1e18 -3.000 0"});
        QTest::newRow("far offset, x edited") << "1e18 0 0" << identity << "1.0000" << "-1000000 0 0 0 0 0 1"
                                              << "-5 0 0 0 0 0 1"
                                              << QStringList({"tracking extra_translation 5.000 0 0"});
        QTest::newRow("unreadable offset untouched") << "nan 0 5" << identity << "1.0000" << "0 0 0 0 0 0 1"
                                                     << "0 0 0 0 0 0 1" << QStringList();
        QTest::newRow("unreadable offset, y edited") << "nan 0 5" << identity << "1.0000" << "0 0 0 0 0 0 1"
                                                     << "0 3 0 0 0 0 1"
                                                     << QStringList({"tracking extra_translation nan -3.000 5"});
        // With no reply there is nothing to keep, so all three values go from the boxes, negated
        // and with three decimals.
        QTest::newRow("offset not read, x edited") << "-" << identity << "1.0000" << "0 0 0 0 0 0 1"
                                                   << "2 0 0 0 0 0 1"
                                                   << QStringList({"tracking extra_translation -2.000 0.000 0.000"});
        // Only a number goes back as the controller wrote it: nothing of a
        // reply becomes words of a command.
        QTest::newRow("not a number, y edited") << "5;x 0 0" << identity << "1.0000" << "0 0 0 0 0 0 1"
                                                << "0 3 0 0 0 0 1"
                                                << QStringList({"tracking extra_translation 0.000 -3.000 0"});
        // A reply of a single value is handled like no reply: all three values come from the
        // boxes.
        QTest::newRow("short reply, x edited") << "7" << identity << "1.0000" << "0 0 0 0 0 0 1" << "2 0 0 0 0 0 1"
                                               << QStringList({"tracking extra_translation -2.000 0.000 0.000"});
        // A scaling of 5 the box shows as 2: untouched, not sent, also
        // when an angle is.
        QTest::newRow("clipped scaling, rz edited")
            << "0 0 0" << identity << "5" << "0 0 0 0 0 0 2" << "0 0 0 0 0 90 2"
            << QStringList({"tracking extra_rotation 0.00000000 -1.00000000 0.00000000 1.00000000 0.00000000 "
                            "0.00000000 0.00000000 0.00000000 1.00000000"});
        // Scaling goes with five decimals.
        QTest::newRow("scaling edited") << "0 0 0" << identity << "1.0000" << "0 0 0 0 0 0 1" << "0 0 0 0 0 0 1.02"
                                        << QStringList({"tracking extra_scaling 1.02000"});
        // rx -179.5 lies below the box's -179; rz edited: rx goes as the
        // controller has it, not as the box clipped it.
        double r[9];
        // The reply is the matrix for rx -179.5, written with 17 significant digits so it reads
        // back as the same doubles; r is then recomputed with rz 10 to give the expected command.
        anglesToMatrix(-179.5, 0, 0, r);
        QStringList rotation;
        for (double v : r)
            rotation << QString::number(v, 'g', 17);
        anglesToMatrix(-179.5, 0, 10, r);
        QTest::newRow("clipped angle, rz edited")
            << "0 0 0" << rotation.join(' ') << "1.0000" << "0 0 0 -179 0 0 1" << "0 0 0 -179 0 10 1"
            << QStringList({QString::fromLatin1(rotationParameter(r))});
        QTest::newRow("clipped angle untouched") << "0 0 0" << rotation.join(' ') << "1.0000" << "0 0 0 -179 0 0 1"
                                                 << "0 0 0 -179 0 0 1" << QStringList();
    }

    void onlyEditsAreSent()
    {
        QFETCH(QString, translation);
        QFETCH(QString, rotation);
        QFETCH(QString, scaling);
        QFETCH(QString, shown);
        QFETCH(QString, now);
        QFETCH(QStringList, sent);
        // Splits "x y z rx ry rz scaling" at single spaces into the seven fields, in that order.
        const auto fieldsOf = [](const QString &text) {
            const QStringList v = text.split(' ');
            FineFields f;
            f.x = v[0].toDouble();
            f.y = v[1].toDouble();
            f.z = v[2].toDouble();
            f.rx = v[3].toDouble();
            f.ry = v[4].toDouble();
            f.rz = v[5].toDouble();
            f.scaling = v[6].toDouble();
            return f;
        };
        RoomReplies replies;
        // "-" leaves the translation reply unset, as when the query failed.
        if (translation != "-")
            replies.translation = translation.toLatin1();
        replies.rotation = rotation.toLatin1();
        replies.scaling = scaling.toLatin1();
        RoomAdjustmentBase base;
        // load keeps the replies and the values the boxes showed; writes then compares the boxes'
        // current values with those and gives one command per changed parameter, empty for the
        // others.
        base.load(replies, fieldsOf(shown));
        const RoomWrites writes = base.writes(fieldsOf(now));
        QStringList out;
        // Collected as rotation, translation, scaling, leaving out empty ones; each row expects at
        // most one.
        for (const QByteArray &w : {writes.rotation, writes.translation, writes.scaling})
            if (!w.isEmpty())
                out << QString::fromLatin1(w);
        QCOMPARE(out, sent);
        // Scaling edits do not count for Cancel's question.
        const FineFields a = fieldsOf(shown), b = fieldsOf(now);
        const bool moved = a.x != b.x || a.y != b.y || a.z != b.z || a.rx != b.rx || a.ry != b.ry || a.rz != b.rz;
        QCOMPARE(base.offsetOrAnglesEdited(b), moved);
        // Once acknowledged, the same fields are no edit; a later edit of
        // another value still leaves the kept one as the controller has it.
        base.written(writes, b);
        QVERIFY(base.writes(b).isEmpty());
        QVERIFY(!base.offsetOrAnglesEdited(b));
    }

    void laterEditKeepsTheControllersValue()
    {
        RoomReplies replies;
        replies.translation = QByteArray("nan 0 5");
        RoomAdjustmentBase base;
        FineFields f;
        base.load(replies, f);
        f.y = 3;
        // Only y was edited, so the unreadable x stays as the controller's nan text and z as its
        // 5.
        RoomWrites w = base.writes(f);
        QCOMPARE(w.translation, QByteArray("tracking extra_translation nan -3.000 5"));
        base.written(w, f);
        f.z = 1;
        // Once the write of y is acknowledged, a z edit sends y as it was written, -3.000, and x
        // still as nan.
        QCOMPARE(base.writes(f).translation, QByteArray("tracking extra_translation nan -3.000 -1.000"));
        // A write the controller refused leaves the edit pending.
        base.written(RoomWrites(), f);
        QVERIFY(base.offsetOrAnglesEdited(f));
    }

    // Cancel puts back the parameters whose replies changed, as the
    // controller wrote them at the opening; numbers are compared as numbers.
    void undoPutsBackTheOpeningReplies_data()
    {
        QTest::addColumn<QString>("opening"); // rotation|translation|scaling; "-": the query failed
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("sent");
        const QString identity = "1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 1.000000";
        QTest::newRow("nothing changed") << identity + "|nan 0 5|1.0000" << identity + "|nan 0 5|1.0000"
                                         << QStringList();
        // The same numbers in another format still match, so nothing is undone.
        QTest::newRow("written back in another format")
            << identity + "|1.5 0 0|1.0000"
            << "1.00000000 0.00000000 0.00000000 0.00000000 1.00000000 0.00000000 0.00000000 0.00000000 1.00000000"
               "|1.500 0.000 0.000|1.00000"
            << QStringList();
        // The changed translation goes back as the text read at the opening, nan included.
        QTest::newRow("translation applied") << identity + "|nan 0 5|1.0000" << identity + "|nan -3.000 5|1.0000"
                                             << QStringList({"tracking extra_translation nan 0 5"});
        QTest::newRow("far translation applied") << identity + "|1e18 0 0|7" << identity + "|1e18 -3.000 0|7"
                                                 << QStringList({"tracking extra_translation 1e18 0 0"});
        // The opening text has words after its three numbers; only the numbers go back,
        // reformatted with three decimals.
        QTest::newRow("more values than the parameter has")
            << identity + "|1 2 3 set x|1.0000" << identity + "|0 0 0|1.0000"
            << QStringList({"tracking extra_translation 1.000 2.000 3.000"});
        // With no rotation read at the opening, the identity goes back.
        QTest::newRow("rotation not read at the opening")
            << "-|0 0 0|1.0000" << "0 -1 0 1 0 0 0 0 1|0 0 0|1.0000"
            << QStringList({QString::fromLatin1("tracking extra_rotation ") + "1.00000000 0.00000000 0.00000000 "
                            "0.00000000 1.00000000 0.00000000 0.00000000 0.00000000 1.00000000"});
    }

    void undoPutsBackTheOpeningReplies()
    {
        QFETCH(QString, opening);
        QFETCH(QString, now);
        QFETCH(QStringList, sent);
        // Builds replies from "rotation|translation|scaling"; "-" leaves that optional empty.
        const auto repliesOf = [](const QString &text) {
            const QStringList p = text.split('|');
            RoomReplies r;
            std::optional<QByteArray> *fields[] = {&r.rotation, &r.translation, &r.scaling};
            for (int i = 0; i < 3; ++i)
                if (p[i] != "-")
                    *fields[i] = p[i].toLatin1();
            return r;
        };
        // undoWrites compares the opening replies with the current ones and gives the commands
        // that put back those that changed.
        const RoomWrites writes = undoWrites(repliesOf(opening), repliesOf(now));
        QStringList out;
        for (const QByteArray &w : {writes.rotation, writes.translation, writes.scaling})
            if (!w.isEmpty())
                out << QString::fromLatin1(w);
        QCOMPARE(out, sent);
    }

    void identityValueByValue()
    {
        RoomTransformation t;
        // A default RoomTransformation counts as the identity.
        QVERIFY(isIdentityTransform(t));
        t.translation[0] = 100;
        t.translation[1] = -100; // sums to 0, still not the identity
        QVERIFY(!isIdentityTransform(t));
        t = RoomTransformation();
        t.rotation[1] = 0.5;
        // Equal and opposite off-diagonal entries are not the identity either.
        t.rotation[3] = -0.5;
        QVERIFY(!isIdentityTransform(t));
        t = RoomTransformation();
        // An entry 5e-7 off still counts, so the check allows a small tolerance; a scaling of 1.2
        // does not pass.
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
        // The failed read leaves r as the identity, not the earlier matrix whose r[1] was -1.
        QCOMPARE(r[0], 1.0);
        QCOMPARE(r[1], 0.0);
        QVERIFY(!readRotationText("1 0 0", r));
        double t[3];
        QVERIFY(readTranslationText("10.5 -3 0", t));
        QCOMPARE(t[0], 10.5);
        QVERIFY(!readTranslationText("10.5 abc 0", t));
        // Likewise, a failed translation read leaves 0, not the 10.5 read before.
        QCOMPARE(t[0], 0.0);
        // A scaling of 1.2 needs the wide range, while 1.02 does not.
        QVERIFY(scalingNeedsWideRange(1.2));
        QVERIFY(!scalingNeedsWideRange(1.02));
    }
};

MILVOR2_TEST_MAIN(TestSpacealignTables)
#include "tst_spacealigntables.moc"
