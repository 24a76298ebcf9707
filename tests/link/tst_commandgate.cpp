#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "recording.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

struct Fixture
{
    ControllerSim sim;
    RecordingBoxProvider boxes;
    RecordingRequester listener;
    std::unique_ptr<IOManagerUdpTcp> io;

    bool connect()
    {
        if (!sim.startOnFreeAddress())
            return false;
        io.reset(new IOManagerUdpTcp(&boxes));
        io->addRequester(&listener);
        uint16_t dataPort = 0;
        const QByteArray host = sim.addressText().toLatin1();
        return io->connectToController(host.constData(), sim.port(), &dataPort) == 0;
    }
    ~Fixture()
    {
        if (io)
            io->removeRequester(&listener);
    }

    // The gate is free again: a prepared command of this thread runs.
    bool gateIsFree()
    {
        if (io->isBusy() || io->prepareNextCommand(false, -1, true) != 0)
            return false;
        char value[IOManager::TextSize];
        return io->getString(value, "system hostname") == 0
            && QString::fromLatin1(value) == sim.parameter("system hostname") && !io->isBusy();
    }
};

// What a second caller on the thread that holds the gate tries.
using Attempt = std::function<int(IOManager *io)>;

struct NamedAttempt
{
    const char *name;
    Attempt attempt;
    const char *warning; // the line on stderr
};

QList<NamedAttempt> attempts()
{
    return {
        {"prepareNextCommand", [](IOManager *io) { return io->prepareNextCommand(false, 1000, false); },
         "IOManager: prepareNextCommand refused: this thread already holds the command gate"},
        {"sendCommand",
         [](IOManager *io) {
             char reply[IOManager::TextSize] = "untouched";
             const int result = io->sendCommand(reply, "milvor2 get system hostname");
             return reply[0] == '\0' ? result : 99;
         },
         "IOManager: \"milvor2 get system hostname\" refused: this thread already holds the command gate"},
        {"tracking start",
         [](IOManager *io) {
             char reply[IOManager::TextSize];
             return io->sendCommand(reply, "milvor2 tracking start");
         },
         "IOManager: \"milvor2 tracking start\" refused: this thread already holds the command gate"},
        {"getInt",
         [](IOManager *io) {
             int value = 0;
             return io->getInt(&value, "body number_of_bodies %s", "standard");
         },
         "IOManager: \"milvor2 get body number_of_bodies standard\" refused: this thread already holds the command gate"},
        {"setParameter", [](IOManager *io) { return io->setParameter("system hostname other"); },
         "IOManager: \"milvor2 set system hostname other\" refused: this thread already holds the command gate"},
    };
}

} // namespace

// A caller that holds the command gate and asks for it again is refused at
// once instead of waiting for itself.
class TestCommandGate : public QObject
{
    Q_OBJECT

private slots:
    void aTimerInsideWaitAsyncReplyIsRefused_data();
    void aTimerInsideWaitAsyncReplyIsRefused();
    void aListenerThatPreparesInsideMeasurementStarted_data();
    void aListenerThatPreparesInsideMeasurementStarted();
};

void TestCommandGate::aTimerInsideWaitAsyncReplyIsRefused_data()
{
    QTest::addColumn<int>("index");
    const QList<NamedAttempt> all = attempts();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all.at(i).name) << i;
}

// The pending command's reply comes 300 ms late; a timer fires inside the
// wait and tries a command of its own.
void TestCommandGate::aTimerInsideWaitAsyncReplyIsRefused()
{
    QFETCH(int, index);
    const NamedAttempt attempt = attempts().at(index);

    Fixture f;
    QVERIFY(f.connect());
    f.sim.delayReply("milvor2 get body number_of_bodies", 300, 1);

    int nestedResult = 0;
    qint64 nestedMs = -1;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QElapsedTimer clock;
        clock.start();
        nestedResult = attempt.attempt(f.io.get());
        nestedMs = clock.elapsed();
    });

    QTest::ignoreMessage(QtWarningMsg, attempt.warning);
    int bodies = -1;
    QCOMPARE(f.io->prepareNextCommand(true, 3000, false), 0);
    QCOMPARE(f.io->getInt(&bodies, "body number_of_bodies standard"), 1);
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(f.io->waitAsyncReply(), 0);
    QVERIFY(clock.elapsed() < 1000);

    QCOMPARE(nestedResult, -1);
    QVERIFY2(nestedMs >= 0 && nestedMs < 1000, QByteArray::number(nestedMs));
    // The pending command was not disturbed, and nothing else was sent.
    QCOMPARE(QString::number(bodies), f.sim.parameter("body number_of_bodies standard"));
    QCOMPARE(f.sim.commands(), QStringList{"milvor2 get body number_of_bodies standard"});
    QVERIFY(f.gateIsFree());
}

void TestCommandGate::aListenerThatPreparesInsideMeasurementStarted_data()
{
    QTest::addColumn<bool>("startedByTrackingStart");
    QTest::addColumn<int>("prepareResult");
    // "milvor2 tracking start" is always a prepared command: it still holds
    // its preparation while the listeners run, so a listener cannot prepare.
    QTest::newRow("tracking start") << true << -1;
    // A status poll that sees another client's measurement holds nothing
    // then: the listener prepares as usual.
    QTest::newRow("status poll") << false << 0;
}

void TestCommandGate::aListenerThatPreparesInsideMeasurementStarted()
{
    QFETCH(bool, startedByTrackingStart);
    QFETCH(int, prepareResult);

    Fixture f;
    QVERIFY(f.connect());

    int prepared = 99;
    int listenerResult = 99;
    char listenerValue[IOManager::TextSize] = "";
    qint64 listenerMs = -1;
    f.listener.onStarted = [&] {
        QElapsedTimer clock;
        clock.start();
        prepared = f.io->prepareNextCommand(false, 1000, true);
        // Whether prepared or not, the listener's own command runs.
        listenerResult = f.io->getString(listenerValue, "system hostname");
        listenerMs = clock.elapsed();
    };

    if (prepareResult != 0)
        QTest::ignoreMessage(QtWarningMsg,
                             "IOManager: prepareNextCommand refused: this thread already holds the command gate");
    QElapsedTimer clock;
    clock.start();
    if (startedByTrackingStart) {
        char reply[IOManager::TextSize];
        QCOMPARE(f.io->sendCommand(reply, "milvor2 tracking start"), 0);
        QCOMPARE(QByteArray(reply), QByteArray("milvor2 ok"));
    } else {
        f.sim.setStatus("mea");
        char status[IOManager::TextSize];
        QCOMPARE(f.io->getString(status, "status active"), 0);
        QCOMPARE(QByteArray(status), QByteArray("mea"));
    }
    QVERIFY(clock.elapsed() < 1000);

    QCOMPARE(f.listener.started(), 1);
    QCOMPARE(prepared, prepareResult);
    QCOMPARE(listenerResult, 0);
    QCOMPARE(QString::fromLatin1(listenerValue), f.sim.parameter("system hostname"));
    QVERIFY2(listenerMs >= 0 && listenerMs < 1000, QByteArray::number(listenerMs));
    QVERIFY(f.io->isMeasurementActive());
    QVERIFY(f.gateIsFree());
}

MILVOR2_TEST_MAIN(TestCommandGate)
#include "tst_commandgate.moc"
