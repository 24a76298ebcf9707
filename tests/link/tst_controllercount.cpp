#include "controllercount.h"
#include "simconnection.h"
#include "testmain.h"

#include <climits>

// The shared count reader against the simulator: a count outside 0..limit
// is a failed read that leaves the caller's value alone, and an error reply
// stays the error it was.
class TestControllerCount : public QObject
{
    Q_OBJECT

private slots:
    void boundsEveryCount_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("count");
        // count: what the caller's variable holds afterwards (it starts at 7).
        QTest::newRow("-1") << "-1" << 99 << int(CountOutOfRange) << 7;
        QTest::newRow("0") << "0" << 99 << 0 << 0;
        QTest::newRow("99") << "99" << 99 << 0 << 99;
        QTest::newRow("100") << "100" << 99 << int(CountOutOfRange) << 7;
        QTest::newRow("INT_MAX") << "2147483647" << 99 << int(CountOutOfRange) << 7;
        QTest::newRow("INT_MIN") << "-2147483648" << 99 << int(CountOutOfRange) << 7;
        QTest::newRow("beyond int") << "600000000000" << 99 << int(CountOutOfRange) << 7;
        QTest::newRow("1000 within the id limit") << "1000" << int(CountLimit::Ids) << 0 << 1000;
        QTest::newRow("1001 beyond the id limit") << "1001" << int(CountLimit::Ids) << int(CountOutOfRange) << 7;
    }

    void boundsEveryCount()
    {
        QFETCH(QString, value);
        QFETCH(int, limit);
        QFETCH(int, result);
        QFETCH(int, count);
        SimConnection c;
        c.sim.setParameter("config number_of_configs", value);
        QVERIFY(c.connect());
        c.sim.clearReceived();
        int read = 7;
        QCOMPARE(getCount(c.io.get(), &read, limit, "config number_of_%s", "configs"), result);
        QCOMPARE(read, count);
        QCOMPARE(c.sim.commands(), QStringList{"milvor2 get config number_of_configs"});
        // A count out of range opens no error box: the caller reports it.
        QVERIFY(c.boxes.boxes().isEmpty());
    }

    void errorReplyStaysTheError()
    {
        SimConnection c;
        c.sim.overrideReply("milvor2 get camera number_of_cameras", "milvor2 err -5 unknown_parameter");
        QVERIFY(c.connect());
        int read = 3;
        const int result = getCount(c.io.get(), &read, CountLimit::Cameras, "camera number_of_cameras");
        QVERIFY(result < 0);
        QCOMPARE(read, 3);
    }

    // A progress bar counts a measurement's duration in ticks in an int
    // (tenths of a second for a tool's point, hundredths for the room
    // matching); a duration it cannot count is refused.
    void durationTicks_data()
    {
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("perSecond");
        QTest::addColumn<int>("ticks");   // -1: refused
        QTest::newRow("none") << 0.0 << 10 << 0;
        QTest::newRow("one second") << 1.0 << 10 << 10;
        QTest::newRow("part of a tenth dropped") << 0.25 << 10 << 2;
        QTest::newRow("longest counted") << 214748364.6 << 10 << 2147483646;
        QTest::newRow("too long to count") << 214748364.8 << 10 << -1;
        QTest::newRow("hundredths") << 1.5 << 100 << 150;
        QTest::newRow("too long in hundredths") << 21474836.48 << 100 << -1;
        QTest::newRow("huge") << 1e308 << 10 << -1;
        QTest::newRow("infinite") << qInf() << 10 << -1;
        QTest::newRow("not a number") << qQNaN() << 10 << -1;
        QTest::newRow("negative") << -0.1 << 10 << -1;
    }
    void durationTicks()
    {
        QFETCH(double, duration);
        QFETCH(int, perSecond);
        QFETCH(int, ticks);
        int counted = -1;
        QCOMPARE(::durationTicks(duration, perSecond, &counted), ticks >= 0);
        QCOMPARE(counted, ticks);
    }

    void limitsOfTheKinds()
    {
        // The wire numbers these kinds with two digits.
        QCOMPARE(int(CountLimit::Cameras), 99);
        QCOMPARE(int(CountLimit::Configurations), 99);
        QCOMPARE(int(CountLimit::Areas), 99);
        QCOMPARE(int(CountLimit::Markers), 99);
        // Sums are checked in 64 bits.
        QVERIFY(!countInRange(int64_t(INT_MAX) + INT_MAX, INT_MAX));
        QVERIFY(countInRange(int64_t(99) + 99, 2 * CountLimit::Cameras));
    }
};

MILVOR2_TEST_MAIN(TestControllerCount)
#include "tst_controllercount.moc"
