#include "iomanagerudp.h"
#include "scantestnetworks.h"
#include "testmain.h"

#include <QElapsedTimer>

#include <atomic>

namespace {

// A query connection whose receives fail with a socket error (-2) once the
// given number of exchanges has gone through.
std::atomic<int> g_exchangesBeforeFailure{0};
std::atomic<int> g_failures{0};

class FailingQuery : public IOManagerUdp
{
public:
    FailingQuery() : IOManagerUdp(nullptr) {}
    int transact(char *reply, const char *command) override
    {
        if (g_exchangesBeforeFailure.fetch_sub(1) > 0)
            return IOManagerUdp::transact(reply, command);
        reply[0] = '\0';
        ++g_failures;
        return -2;
    }
};

IOManagerUdp *failingQuery()
{
    return new FailingQuery;
}

} // namespace

// A receive that keeps failing ends the scan's collecting like silence does,
// instead of retrying at once for ever.
class TestScanReceiveFailure : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        TrackboxScanner::setQueryConnectionFactory(nullptr);
        TrackboxScanner::setLocalNetworkSource(nullptr);
    }

    void scanEndsWithinItsTime_data()
    {
        QTest::addColumn<int>("exchangesBeforeFailure");
        QTest::addColumn<int>("found");
        QTest::newRow("from the first receive") << 0 << 0;
        QTest::newRow("after one answer") << 1 << 1;
    }

    void scanEndsWithinItsTime()
    {
        QFETCH(int, exchangesBeforeFailure);
        QFETCH(int, found);

        ControllerSim sim;
        QVERIFY(sim.startOnFreeAddress());
        g_networks = {networkOf(sim)};
        TrackboxScanner::setLocalNetworkSource(testNetworks);
        g_exchangesBeforeFailure = exchangesBeforeFailure;
        g_failures = 0;
        TrackboxScanner::setQueryConnectionFactory(failingQuery);

        TrackboxScanner scanner(sim.port());
        QElapsedTimer clock;
        clock.start();
        const QList<ScannedController> controllers = scanner.scan(0);
        const qint64 ms = clock.elapsed();

        // 500 ms of failing receives, as of silence, then nothing more
        // (details that fail cost no waiting either).
        QVERIFY2(ms >= 450 && ms < 1500, QByteArray::number(ms));
        // It waited between the tries rather than spinning.
        QVERIFY2(g_failures < 200, QByteArray::number(g_failures));
        QCOMPARE(controllers.size(), found);
        if (found) {
            const ScannedController &c = controllers.first();
            QCOMPARE(QString::fromLatin1(c.ipText), sim.addressText());
            QCOMPARE(QString::fromLatin1(c.version), sim.parameter("system version").section(' ', 0, 0));
            QCOMPARE(QByteArray(c.hostName), QByteArray("unknown"));
            QCOMPARE(QByteArray(c.serial), QByteArray("unknown"));
            QCOMPARE(QByteArray(c.mac), QByteArray("unknown"));
        }
        QCOMPARE(sim.commands(), QStringList{Version});
    }
};

MILVOR2_TEST_MAIN(TestScanReceiveFailure)
#include "tst_scanreceivefailure.moc"
