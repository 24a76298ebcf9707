/*
 * Tests the inertial sensor columns of the 6d table and the timer that polls sensor state during a
 * measurement. The simulator is given two sensors before the fixture starts. Starting the
 * measurement shows the sensor columns, and each poll is run directly through the timer's slot
 * instead of waiting. The interval follows a fixed schedule, which restarts when a watched row
 * reports state 1 or 3. The tests also cover the fixed-angle warning, older protocols and sensors
 * with no body.
 */
#include "readout.h"
#include "readoutfixture.h"
#include "sensorbars.h"
#include "testmain.h"

namespace {

// Column indexes in the 6d table for the sensor name, the battery bar and the temperature bar.
const int Sensor = 3, Battery = 10, Temperature = 11;

QTableWidget *sensorTable6d(Readout &r)
{
    return r.findChild<QTableWidget *>(QStringLiteral("tableWidget6d"));
}

// Calls the timer slot by name straight away, so a poll runs without waiting out the interval.
void poll(Readout &r)
{
    QVERIFY(QMetaObject::invokeMethod(&r, "timerUpdateInertialSensorInfo"));
}

// qobject_cast gives null if the cell holds no BatteryBar.
BatteryBar *battery(QTableWidget *t, int row)
{
    return qobject_cast<BatteryBar *>(t->cellWidget(row, Battery));
}

TemperatureBar *temperature(QTableWidget *t, int row)
{
    return qobject_cast<TemperatureBar *>(t->cellWidget(row, Temperature));
}

// Body 1 carries sensor A (battery 0.5, 36.4 degrees at level 0.953), body 2
// sensor B (battery 0.15, 20 degrees at level 0.5).
QList<SimReadoutSensor> twoSensors(bool bPresent = true)
{
    // Sensor a keeps the simulator defaults apart from its body; b overrides its text, presence
    // and readings.
    SimReadoutSensor a;
    a.body = 1;
    SimReadoutSensor b;
    b.text = "oxa imu3 '00C0FFEE'";
    b.body = 2;
    b.present = bPresent;
    b.battery = 0.15;
    b.temperature = 20;
    b.level = 0.5;
    return {a, b};
}

}

class TestReadoutSensors : public QObject
{
    Q_OBJECT

private slots:
    void init() { freshPreferencesDir(); }

    // The poll at measurement start marks every sensor red and shows no
    // bars, whatever the controller answers; the next one shows the values.
    void firstPollMarksAllRedThenValuesShow()
    {
        ReadoutFixture f;
        setReadoutSensors(f.sim, twoSensors());
        QVERIFY(f.start());
        // Not shown: a shown view lays its cell widgets out and shows them
        // again, and the hidden state is what is checked here.
        Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
        QTableWidget *t = sensorTable6d(r);
        QVERIFY(t->isColumnHidden(Sensor));
        QVERIFY(f.startMeasurement());
        for (int c : {Sensor, Battery, Temperature})
            QVERIFY(!t->isColumnHidden(c));
        // The cell shows the serial between the quotes; the full sensor text is kept under
        // Qt::UserRole.
        QCOMPARE(cellText(t, 0, Sensor), QString("00B4417A"));
        QCOMPARE(cellText(t, 1, Sensor), QString("00C0FFEE"));
        QCOMPARE(t->item(0, Sensor)->data(Qt::UserRole).toString(), QString("oxa imu3 '00B4417A'"));
        QCOMPARE(r.sensorPollTimer().interval(), 1000);
        QVERIFY(r.sensorPollTimer().isActive());
        for (int row : {0, 1}) {
            QCOMPARE(cellBackground(t, row, Sensor), QColor(Qt::red));
            QVERIFY(battery(t, row)->isHidden());
            QCOMPARE(battery(t, row)->value(), 0);
            QVERIFY(battery(t, row)->styleSheet().startsWith("BatteryBar{color:white;"));
            QVERIFY(temperature(t, row)->isHidden());
            QVERIFY(temperature(t, row)->styleSheet().startsWith("TemperatureBar{color:white;"));
        }

        poll(r);
        for (int row : {0, 1}) {
            QCOMPARE(cellBackground(t, row, Sensor), QColor(Qt::transparent));
            QVERIFY(!battery(t, row)->isHidden());
            QVERIFY(!temperature(t, row)->isHidden());
        }
        // Battery 0.5 shows as 50 with the green chunk, and 0.15 as 15 with the red one.
        QCOMPARE(battery(t, 0)->value(), 50);
        QVERIFY(battery(t, 0)->styleSheet().endsWith("BatteryBar::chunk {background-color: #4CFF00;}"));
        QCOMPARE(battery(t, 1)->value(), 15);
        QVERIFY(battery(t, 1)->styleSheet().endsWith("BatteryBar::chunk { background-color: #FF0000; }"));
        QCOMPARE(temperature(t, 0)->text(), QString::fromUtf8("36.4\xc2\xb0" "C"));
        // Level 0.953 gives 95, and level 0.5 gives 50.
        QCOMPARE(temperature(t, 0)->value(), 95);
        QVERIFY(temperature(t, 0)->styleSheet().endsWith("QProgressBar::chunk {background-color: #4CFF00;}"));
        QCOMPARE(temperature(t, 1)->value(), 50);

        QVERIFY(f.stopMeasurement());
        QVERIFY(!r.sensorPollTimer().isActive());
    }

    void pollSchedule()
    {
        ReadoutFixture f;
        setReadoutSensors(f.sim, twoSensors());
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
        QVERIFY(f.startMeasurement());
        QList<int> intervals{r.sensorPollTimer().interval()};
        // 59 polls record 60 intervals, counting the starting 1000.
        for (int i = 0; i < 59; ++i) {
            poll(r);
            intervals << r.sensorPollTimer().interval();
        }
        QList<int> expected{1000};
        // 1 + 29 + 15 + 8 + 4 + 3 = 60 values. The interval doubles from 2000 to 16000 and then
        // stays at 30000.
        for (const auto &step : {std::pair<int, int>{29, 2000}, {15, 4000}, {8, 8000}, {4, 16000}, {3, 30000}})
            for (int i = 0; i < step.first; ++i)
                expected << step.second;
        QCOMPARE(intervals, expected);
        // The last recorded interval lies beyond the 58 schedule entries, so the interval stays at
        // 30000 once they are used up.
        QCOMPARE(Readout::sensorPollSchedule().size(), 58);
    }

    // Sensor B stays not ready, so its row stays watched.
    void watchedSensorReportingRestartsTheSchedule_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("interval");
        QTest::newRow("watched row, state 1") << 1 << 1 << 2000;
        QTest::newRow("watched row, state 3") << 3 << 1 << 2000;
        QTest::newRow("watched row, state 2") << 2 << 1 << 4000;
        QTest::newRow("ready row, state 1") << 1 << 0 << 4000;
    }

    void watchedSensorReportingRestartsTheSchedule()
    {
        QFETCH(int, state);
        QFETCH(int, row);
        QFETCH(int, interval);
        ReadoutFixture f;
        // Sensor B is absent, so its row stays red and watched.
        setReadoutSensors(f.sim, twoSensors(false));
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
        QVERIFY(f.startMeasurement());
        // After 30 polls the schedule has passed its 29 steps of 2000 and stands at 4000.
        for (int i = 0; i < 30; ++i)
            poll(r);
        QCOMPARE(r.sensorPollTimer().interval(), 4000);
        QCOMPARE(cellBackground(sensorTable6d(r), 1, Sensor), QColor(Qt::red));
        SimReadoutBody a, b;
        a.id = 0;
        b.id = 1;
        (row == 0 ? a : b).state = state;
        // The line is handed to receiveData directly, as the data connection would deliver it.
        r.receiveData("6di", simInertialBodyLine({a, b}).constData());
        poll(r);
        // A restart makes the next poll use 2000 again; otherwise the interval stays at 4000.
        QCOMPARE(r.sensorPollTimer().interval(), interval);
    }

    void fixedAnglesWithSensorsWarn()
    {
        ReadoutFixture f;
        setReadoutSensors(f.sim, twoSensors());
        // Fixed angles together with the sensors make the measurement start report a single
        // warning.
        f.sim.setParameter("standard fixed_angle_present", "yes");
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
        QVERIFY(f.startMeasurement());
        QCOMPARE(f.events.texts(), QStringList{"WARNING: Fixed angles are not compatible with inertial sensors! Mixed "
                                               "setups may cause wrong results!!"});
    }

    void noSensorQueriesBeforeProtocol112()
    {
        ReadoutFixture f;
        setReadoutSensors(f.sim, twoSensors());
        // With protocol 1, 11 set, no command containing "inertial" is sent, the sensor cells hold
        // "none" and no poll runs.
        f.setProtocol(1, 11);
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
        QVERIFY(f.startMeasurement());
        QCOMPARE(f.commands().filter("inertial"), QStringList());
        QTableWidget *t = sensorTable6d(r);
        QVERIFY(t->isColumnHidden(Sensor));
        QCOMPARE(t->item(1, Sensor)->data(Qt::UserRole).toString(), QString("none"));
        QVERIFY(!r.sensorPollTimer().isActive());
    }

    // Sensors that belong to no body: the columns stay hidden, no poll.
    void unassignedSensorsShowNothing()
    {
        ReadoutFixture f;
        QList<SimReadoutSensor> sensors = twoSensors();
        // Body 0 marks a sensor as belonging to no body.
        sensors[0].body = 0;
        sensors[1].body = 0;
        setReadoutSensors(f.sim, sensors);
        QVERIFY(f.start());
        Readout r(f.io.get(), nullptr, &f.versions, "v2.2.2");
        QVERIFY(f.startMeasurement());
        QVERIFY(sensorTable6d(r)->isColumnHidden(Sensor));
        QVERIFY(!r.sensorPollTimer().isActive());
        // Each sensor is still asked for its body: two queries for two sensors.
        QCOMPARE(f.commands().filter("inertial body_of_sensor").size(), 2);
    }
};

MILVOR2_TEST_MAIN(TestReadoutSensors)
#include "tst_readoutsensors.moc"
