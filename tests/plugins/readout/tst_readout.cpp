/*
 * Tests the Readout data display against a simulated controller. Each slot builds a
 * ReadoutFixture, sets simulator parameters or canned lines, starts the connection and constructs
 * a Readout. It then checks the commands sent (filtered by ReadoutFixture::commands), the events
 * reported, or the texts and colours of the body and marker tables. Lines reach the display either
 * from the simulator during a measurement or directly through feed and receiveData. draw calls the
 * two update slots by name, so the tables can be checked at a moment the test picks. init empties
 * the preferences folder before every slot.
 */
#include "readout.h"
#include "readoutfixture.h"
#include "testmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>

#include <memory>

namespace {

const QString Version = QStringLiteral("v2.2.2");

// Builds one body record with y and z derived from x, so one number fills three distinct columns:
// x = 100.5 shows as 100.50, 100.75 and -100.50.
SimReadoutBody pose(int id, int state, double x, double rx, double ry, double rz, double quality = 0.1)
{
    SimReadoutBody b;
    b.id = id;
    b.state = state;
    b.quality = quality;
    b.position[0] = x;
    b.position[1] = x + 0.25;
    b.position[2] = -x;
    b.angles[0] = rx;
    b.angles[1] = ry;
    b.angles[2] = rz;
    return b;
}

// Collects the texts of columns from through to inclusive, with cellText's "<no item>" wherever a
// cell has no item.
QStringList rowTexts(QTableWidget *t, int row, int from, int to)
{
    QStringList out;
    for (int c = from; c <= to; ++c)
        out << cellText(t, row, c);
    return out;
}

// The tables are looked up by object name among the Readout's children.
QTableWidget *table6d(Readout &r)
{
    return r.findChild<QTableWidget *>(QStringLiteral("tableWidget6d"));
}

QTableWidget *table3d(Readout &r)
{
    return r.findChild<QTableWidget *>(QStringLiteral("tableWidget3d"));
}

void feed(Readout &r, const QByteArray &line)
{
    // The kind is the text before the first blank, e.g. "6di"; with no blank, left(-1) yields the
    // whole line.
    const QByteArray kind = line.left(line.indexOf(' '));
    r.receiveData(kind.constData(), line.constData());
}

void draw(Readout &r)
{
    // The update slots are invoked by name through the meta-object, and QVERIFY fails the test if
    // either cannot be invoked.
    QVERIFY(QMetaObject::invokeMethod(&r, "updateView6d"));
    QVERIFY(QMetaObject::invokeMethod(&r, "updateView3d"));
}

// The palette's Base colour is the background expected on rows that are never drawn.
const QColor Base = QApplication::palette().color(QPalette::Base);

}

class TestReadout : public QObject
{
    Q_OBJECT

private slots:
    // Removes saved preferences before each slot, so nothing stored by one test reaches the next.
    void init() { freshPreferencesDir(); }

    // Each row sets the protocol minor version, the fixed-angle flag, whether every output is
    // already active, and 6di availability, along with the exact commands and events construction
    // must produce.
    void constructionActivatesTheLineKinds_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("fixedAngles");
        QTest::addColumn<QString>("alreadyActive");
        QTest::addColumn<QString>("available6di");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("events");
        const QString fixed = "milvor2 get standard fixed_angle_present";
        const QStringList threeD = {"milvor2 get output available 3d", "milvor2 get output active chmon 3d",
                                    "milvor2 set output active chmon 3d yes"};
        // With protocol 1.12 and no fixed angles the body kind is 6di. Fixed angles switch it to
        // 6d, and at 1.11 the kind is 6d without the fixed-angle query being sent.
        QTest::newRow("inertial lines") << 12 << "no" << "no" << "yes"
                                        << (QStringList{fixed, "milvor2 get output available 6di",
                                                        "milvor2 get output active chmon 6di",
                                                        "milvor2 set output active chmon 6di yes"}
                                            + threeD)
                                        << QStringList();
        // An output that already reads active gets only its get queries and no set.
        QTest::newRow("already active") << 12 << "no" << "yes" << "yes"
                                        << QStringList{fixed, "milvor2 get output available 6di",
                                                       "milvor2 get output active chmon 6di",
                                                       "milvor2 get output available 3d",
                                                       "milvor2 get output active chmon 3d"}
                                        << QStringList();
        QTest::newRow("fixed angles") << 12 << "yes" << "no" << "yes"
                                      << (QStringList{fixed, "milvor2 get output available 6d",
                                                      "milvor2 get output active chmon 6d",
                                                      "milvor2 set output active chmon 6d yes"}
                                          + threeD)
                                      << QStringList();
        QTest::newRow("protocol 1.11") << 11 << "no" << "no" << "yes"
                                       << (QStringList{"milvor2 get output available 6d",
                                                       "milvor2 get output active chmon 6d",
                                                       "milvor2 set output active chmon 6d yes"}
                                           + threeD)
                                       << QStringList();
        // If 6di is unavailable, its active query and set are skipped and an error event is
        // raised, while 3d is still handled in full.
        QTest::newRow("6di not available")
            << 12 << "no" << "no" << "no" << (QStringList{fixed, "milvor2 get output available 6di"} + threeD)
            << QStringList{"Error: Output format 6di is not available and cannot be activated"};
    }

    void constructionActivatesTheLineKinds()
    {
        QFETCH(int, minor);
        QFETCH(QString, fixedAngles);
        QFETCH(QString, alreadyActive);
        QFETCH(QString, available6di);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, events);
        ReadoutFixture f;
        f.setProtocol(1, minor);
        f.sim.setParameter("standard fixed_angle_present", fixedAngles);
        // All three kinds get the same active value, so a row is either all active or none active.
        for (const char *kind : {"6d", "6di", "3d"})
            f.sim.setParameter(QStringLiteral("output active chmon ") + kind, alreadyActive);
        f.sim.setParameter("output available 6di", available6di);
        QVERIFY(f.start());
        // Construction alone sends these queries; start() cleared the received list, so only the
        // Readout's commands are compared.
        Readout r(f.io.get(), nullptr, &f.versions, Version);
        QCOMPARE(f.commands(), commands);
        QCOMPARE(f.events.texts(), events);
    }

    // Two calibrated bodies, no MultiUser, no sensors: the queries of a
    // measurement start, then the simulator's poses, then empty tables.
    void measurementShowsThePosesAndStopEmptiesTheTables()
    {
        ReadoutFixture f;
        f.sim.setParameter("inertial available", "no");
        setReadoutLines(f.sim, "6di", {simInertialBodyLine({pose(0, 2, 100.5, 10, 20, 30), pose(1, 1, -7, -45, 5, 170)})});
        SimReadoutMarker m;
        m.id = 4;
        m.position[0] = 1.5;
        m.position[1] = -2.25;
        m.position[2] = 300;
        setReadoutLines(f.sim, "3d", {simMarkerLine({m})});
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, Version);
        r.show();
        // Clears what construction sent, so that the list below holds only the queries made at
        // measurement start.
        f.sim.clearReceived();
        QVERIFY(f.startMeasurement());
        // Bodies are queried as b01 and b02, numbered from one. Calibration is read for all bodies
        // first, then each body's description and filter flag, then the inertial sensors.
        QCOMPARE(f.commands(), (QStringList{
                                   "milvor2 get standard number_of_bodies",
                                   "milvor2 get hovrik multiuser_available",
                                   "milvor2 get standard fixed_angle_present",
                                   "milvor2 get output available 6di",
                                   "milvor2 get output active chmon 6di",
                                   "milvor2 get body calibrated standard b01",
                                   "milvor2 get body calibrated standard b02",
                                   "milvor2 get body desc standard b01",
                                   "milvor2 get body filter6d_enabled standard b01",
                                   "milvor2 get body desc standard b02",
                                   "milvor2 get body filter6d_enabled standard b02",
                                   "milvor2 get body inertial_sensor standard b01",
                                   "milvor2 get body inertial_sensor standard b02",
                                   "milvor2 get inertial available",
                               }));
        QCOMPARE(f.events.texts(), QStringList());

        QTableWidget *t6 = table6d(r), *t3 = table3d(r);
        QCOMPARE(t6->rowCount(), 2);
        // Column 0 is the one-based body number and column 1 the description from the simulator.
        QCOMPARE(rowTexts(t6, 0, 0, 2), (QStringList{"1", "Pointer", ""}));
        QCOMPARE(rowTexts(t6, 1, 0, 2), (QStringList{"2", "Head", ""}));
        // QTRY_COMPARE waits until the data thread's lines have been drawn. Columns 4 to 9 are the
        // three positions and three angles, each with two decimals.
        QTRY_COMPARE(rowTexts(t6, 0, 4, 9), (QStringList{"100.50", "100.75", "-100.50", "10.00", "20.00", "30.00"}));
        QTRY_COMPARE(rowTexts(t6, 1, 4, 9), (QStringList{"-7.00", "-6.75", "7.00", "-45.00", "5.00", "170.00"}));
        // State 2 draws green and state 1 draws yellow.
        QCOMPARE(cellBackground(t6, 0, 0), QColor(Qt::green));
        QCOMPARE(cellBackground(t6, 1, 0), QColor(Qt::yellow));
        QTRY_COMPARE(t3->rowCount(), 1);
        QCOMPARE(rowTexts(t3, 0, 0, 3), (QStringList{"4", "1.50", "-2.25", "300.00"}));

        QVERIFY(f.stopMeasurement());
        // Stopping empties both tables at once, so plain QCOMPARE is enough.
        QCOMPARE(t6->rowCount(), 0);
        QCOMPARE(t3->rowCount(), 0);
    }

    // Lines handed in directly, drawn by hand: the row colours and texts.
    void drawingFollowsStateAndQuality()
    {
        ReadoutFixture f;
        f.sim.setParameter("inertial available", "no");
        // Body C is not calibrated, so its row 2 stays blank whatever the lines carry.
        setTrackedBodies(f.sim, "standard", {standardBody("A"), standardBody("B"), standardBody("C", false),
                                             standardBody("D")});
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, Version);
        QVERIFY(f.startMeasurement());
        QTableWidget *t = table6d(r);
        QCOMPARE(t->rowCount(), 4);
        // The uncalibrated body: blanks, no name, Base background.
        QCOMPARE(rowTexts(t, 2, 1, 9), (QStringList{"", "", "", " ", " ", " ", " ", " ", " "}));

        // State 0 draws red, 1 yellow and 2 green. The uncalibrated row keeps the Base background
        // and single-space texts, even though the line has a pose for it.
        feed(r, simInertialBodyLine({pose(0, 0, 1, 0, 0, 0), pose(1, 1, 2, 0, 0, 0), pose(2, 2, 3, 0, 0, 0),
                                     pose(3, 2, 4, 0, 0, 0)}));
        draw(r);
        QCOMPARE(cellBackground(t, 0, 0), QColor(Qt::red));
        QCOMPARE(cellBackground(t, 1, 0), QColor(Qt::yellow));
        QCOMPARE(cellBackground(t, 2, 0), Base);
        QCOMPARE(rowTexts(t, 2, 4, 9), (QStringList{" ", " ", " ", " ", " ", " "}));
        QCOMPARE(cellBackground(t, 3, 0), QColor(Qt::green));
        QCOMPARE(cellText(t, 3, 4), QString("4.00"));

        // Body 4 lost: red, its last texts stay. A "6d" line is not for this
        // display while it reads "6di".
        feed(r, simInertialBodyLine({pose(0, 2, 1, 0, 0, 0), pose(1, 2, 2, 0, 0, 0), pose(2, 2, 3, 0, 0, 0),
                                     pose(3, 2, 9, 0, 0, 0, -1)}));
        // The 6d line returns 0 and is not applied, otherwise body 4 would show 50.00.
        QCOMPARE(r.receiveData("6d", simBodyLine({pose(3, 2, 50, 0, 0, 0, 1)}).constData()), 0);
        draw(r);
        // State 2 with quality -1 draws red and leaves the earlier texts, so 4.00 stays instead of
        // 9.00.
        QCOMPARE(cellBackground(t, 3, 0), QColor(Qt::red));
        QCOMPARE(cellText(t, 3, 4), QString("4.00"));
        QCOMPARE(cellBackground(t, 0, 0), QColor(Qt::green));

        // A malformed line: the bodies before the fault are drawn.
        QCOMPARE(r.receiveData("6di", "6di 4 [0 2 0.1][11 0 0][1 0 0 0 1 0 0 0 1] [1 2 0.1][x]"), -1);
        // Although receiveData returned -1 for the bad second record, body 1 from the first record
        // is drawn at 11.00, and body 2, now missing, turns red.
        draw(r);
        QCOMPARE(cellText(t, 0, 4), QString("11.00"));
        QCOMPARE(cellBackground(t, 1, 0), QColor(Qt::red));
    }

    // Between two draws a line kind is read once, and again only after the
    // parse interval: a malformed line tells by its result whether it was read.
    void linesBetweenDrawsAreReadOncePerInterval()
    {
        ReadoutFixture f;
        f.sim.setParameter("inertial available", "no");
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, Version);
        QVERIFY(f.startMeasurement());
        // The second marker's position is not a number, so every read of this line returns -1.
        const char malformed[] = "3d 2 [1 0.5][1 2 3] [2 0.5][x]";
        // A draw first, so that the next 3d line is read at once.
        draw(r);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(r.receiveData("3d", malformed), -1);
        // A second line before the next draw is skipped and returns 0; this is asserted only if
        // under 15 ms passed, since after the interval it would be read.
        const int again = r.receiveData("3d", malformed);
        if (clock.elapsed() < 15)
            QCOMPARE(again, 0);
        // The good marker of the read line is drawn.
        draw(r);
        QCOMPARE(table3d(r)->rowCount(), 2);
        QCOMPARE(table3d(r)->item(0, 1)->text(), QString("1.00"));
        // After a draw the next line is read at once; without one, once the
        // interval has passed.
        QCOMPARE(r.receiveData("3d", malformed), -1);
        bool readAgain = false;
        // readAgain latches the first -1, so QTRY_VERIFY stops feeding lines once a read has
        // happened after the interval.
        QTRY_VERIFY(readAgain || (readAgain = r.receiveData("3d", malformed) == -1));
        // Body lines take their own turn.
        draw(r);
        // A malformed 6di line returns -1 on its first offer, so the recent 3d reads did not hold
        // it back.
        QCOMPARE(r.receiveData("6di", "6di 1 [0 2 0.1][x]"), -1);
    }

    // "6d" lines (fixed angles): tracked bodies are green, and the angles
    // shown come from the rotation, not from the line's angle values.
    void bodyLinesDrawGreenWithAnglesFromTheRotation()
    {
        ReadoutFixture f;
        f.sim.setParameter("standard fixed_angle_present", "yes");
        f.sim.setParameter("inertial available", "no");
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, Version);
        QVERIFY(f.startMeasurement());
        // With fixed angles present the display reads 6d lines.
        QCOMPARE(r.bodyLineKind(), "6d");
        QByteArray line = simBodyLine({pose(0, 2, 5, 10, 20, 30, 1)});
        // The line's angle text is rewritten to 1, 2 and 3 while its rotation still holds 10, 20
        // and 30, so the shown values reveal their source.
        line.replace("10.000 20.000 30.000", "1.000 2.000 3.000");
        feed(r, line);
        draw(r);
        QTableWidget *t = table6d(r);
        QCOMPARE(cellBackground(t, 0, 0), QColor(Qt::green));
        QCOMPARE(rowTexts(t, 0, 7, 9), (QStringList{"10.00", "20.00", "30.00"}));
        QCOMPARE(cellBackground(t, 1, 0), QColor(Qt::red)); // body 2 not in the line
    }

    void headRow_data()
    {
        QTest::addColumn<QList<bool>>("headTargets");
        QTest::addColumn<bool>("drawn");
        // The head row is drawn only when every one of its head targets is calibrated.
        QTest::newRow("head targets calibrated") << QList<bool>{true, true} << true;
        QTest::newRow("one head target not calibrated") << QList<bool>{true, false} << false;
    }

    void headRow()
    {
        QFETCH(QList<bool>, headTargets);
        QFETCH(bool, drawn);
        ReadoutFixture f;
        f.sim.setParameter("inertial available", "no");
        // A MultiUser head adds a row named MUH above the two bodies, giving three rows.
        setMultiUserHead(f.sim, headTargets);
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, Version);
        QVERIFY(f.startMeasurement());
        QTableWidget *t = table6d(r);
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(rowTexts(t, 0, 0, 2), (QStringList{"MUH", "", ""}));
        // Below the head row the "body ID" is still the row number + 1.
        QCOMPARE(rowTexts(t, 1, 0, 1), (QStringList{"2", "Pointer"}));
        // The head row's colour before any line, for comparison when the row is not drawn.
        const QColor before = cellBackground(t, 0, 0);
        feed(r, simInertialBodyLine({pose(0, 1, 42, 0, 0, 0), pose(1, 2, 1, 0, 0, 0), pose(2, 2, 2, 0, 0, 0)}));
        draw(r);
        // Record 0 is the head: when drawn, it shows 42.00 in yellow for state 1; otherwise a
        // blank and its earlier colour.
        QCOMPARE(cellText(t, 0, 4), drawn ? QString("42.00") : QString(" "));
        QCOMPARE(cellBackground(t, 0, 0), drawn ? QColor(Qt::yellow) : before);
        // Row r shows the record with id r.
        QCOMPARE(cellText(t, 1, 4), QString("1.00"));
    }

    void failedQueriesAreReported_data()
    {
        QTest::addColumn<bool>("multiUser");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("event");
        // Each row names one query and the error event its failure must raise. The last two need a
        // MultiUser head so that their queries are sent at all.
        QTest::newRow("bodies") << false << "milvor2 get standard number_of_bodies"
                                << "Error: Unable to get number of bodies";
        QTest::newRow("multiuser available") << false << "milvor2 get hovrik multiuser_available"
                                             << "Error: Unable to get info multiuser hovrik available";
        QTest::newRow("fixed angles") << false << "milvor2 get standard fixed_angle_present"
                                      << "Error: Unable to get fixed angle present";
        QTest::newRow("output available") << false << "milvor2 get output available 6di"
                                          << "Error: Unable to get info output 6di available";
        QTest::newRow("output active") << false << "milvor2 get output active chmon 6di"
                                       << "Error: Unable to get info output 6di active";
        QTest::newRow("head targets") << true << "milvor2 get body number_of_bodies multiuserhovrik_head"
                                      << "Error: Unable to get number of multiuser head targets";
        QTest::newRow("head target calibrated") << true << "milvor2 get body calibrated multiuserhovrik_head"
                                                << "Error: Unable to get info multiuser head target is calibrated";
    }

    void failedQueriesAreReported()
    {
        QFETCH(bool, multiUser);
        QFETCH(QString, failing);
        QFETCH(QString, event);
        ReadoutFixture f;
        f.sim.setParameter("inertial available", "no");
        if (multiUser)
            setMultiUserHead(f.sim, {true});
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, Version);
        // The error reply is set after construction, so only the queries made at measurement start
        // fail.
        f.sim.overrideReply(failing, "milvor2 err -2 \"unknown parameter\"");
        QVERIFY(f.startMeasurement());
        QVERIFY2(f.events.texts().contains(event), qPrintable(f.events.texts().join('|')));
        // The first event must come from sender Milvor2 with type 1.
        QCOMPARE(f.events.messages().first().sender, QByteArray("Milvor2"));
        QCOMPARE(f.events.messages().first().type, 1);
    }

    void activationFailureIsReported()
    {
        ReadoutFixture f;
        // Only the set command is refused, so construction reports exactly one event, the
        // activation error.
        f.sim.overrideReply("milvor2 set output active chmon 6di", "milvor2 err -1 \"refused\"");
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, Version);
        QCOMPARE(f.events.texts(), QStringList{"Error: Unable to activate output 6di"});
    }

    // Subscriptions follow visibility; a display destroyed while shown
    // leaves none behind.
    void subscriptionsFollowVisibility()
    {
        ReadoutFixture f;
        f.sim.setParameter("inertial available", "no");
        setReadoutLines(f.sim, "6di", {simInertialBodyLine({pose(0, 2, 3, 0, 0, 0)})});
        QVERIFY(f.start());
        QVERIFY(f.startMeasurement());
        // A second subscriber on 6di, which must keep receiving after the display is gone.
        f.io->subscribeData("6di", &f.listener);
        {
            Readout r(f.io.get(), nullptr, &f.versions, Version);
            // subscribeData returns 0 for a new subscription and -1 for one already held, so each
            // call probes the display's state; a probe that succeeded is undone at once.
            QCOMPARE(f.io->subscribeData("6di", &r), 0); // not yet subscribed
            f.io->unsubscribeData("6di", &r);
            r.show();
            // While shown, the display holds both the 6di and the 3d subscriptions.
            QCOMPARE(f.io->subscribeData("6di", &r), -1);
            QCOMPARE(f.io->subscribeData("3d", &r), -1);
            r.hide();
            // Once hidden, it has dropped them.
            QCOMPARE(f.io->subscribeData("3d", &r), 0);
            f.io->unsubscribeData("3d", &r);
            // Shown again as the scope ends, so its destructor must remove its subscriptions while
            // the listener's continue.
            r.show();
        }
        // The data thread goes on delivering to the others.
        f.listener.clear();
        // The listener was cleared first, so only lines delivered after the display's destruction
        // count.
        QTRY_VERIFY(!f.listener.lines().isEmpty());
    }
};

MILVOR2_TEST_MAIN(TestReadout)
#include "tst_readout.moc"
