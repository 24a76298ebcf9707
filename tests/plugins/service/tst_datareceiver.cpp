/*
 * Tests the receiver against a simulated controller whose log sender listens on loopback, each
 * test through a Fixture that starts the simulator, connects, builds the receiver over the
 * fixture's own connection and versions, points it at a log file in a temporary folder and sends
 * it the main program's version. startLogging then runs the steps in the order the dialog uses:
 * firewall unlock, log connection, thread start. The checks cover the commands the simulator
 * received, the texts recorded from the event display, the file's content while the thread runs
 * and after it stops, and how long a stop takes.
 */
#include "datareceiver.h"
#include "servicefixture.h"
#include "sockio.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <ctime>

// The receiver against the simulated controller's log sender on loopback:
// the firewall unlock, the log connection, the thread writing the file, and
// how it stops.
namespace tst_datareceiver {

// This file's own log port, below the range handed to outgoing connections; the failure rows give
// "31171" as the port the simulator answers with, matching it.
const quint16 Port = 31171;
// A second port the test itself listens on, so that the receiver's own listen there fails.
const quint16 HeldPort = 31179;
// Sent as the main program's version, and it also names the preferences folder the tests write to
// and remove.
const char Version[] = "v2.14.1";

// A connection that knows no controller address, as the UDP query one.
struct NoAddressIo : IOManagerUdpTcp
{
    using IOManagerUdpTcp::IOManagerUdpTcp;
    // With the connection giving an empty address, the receiver has to find the controller
    // elsewhere; addressFromThePreferences checks that it takes it from the preferences.
    const char *controllerIpAddress(char *buffer) override
    {
        buffer[0] = '\0';
        return buffer;
    }
};

// Io lets a test swap in NoAddressIo while everything else stays the same.
template <typename Io = IOManagerUdpTcp>
struct Fixture : ServiceSimFixture<Io>
{
    QTemporaryDir dir;
    // Initialised after dir, since members are built in declaration order, so the path is inside
    // the temporary folder.
    QString logName = dir.path() + QStringLiteral("/logging.txt");
    std::unique_ptr<DataReceiver> receiver;

    Fixture() : ServiceSimFixture<Io>(Port) {}

    bool start(int protocolMinor = 12)
    {
        // protocolMinor reaches the simulated controller's versions; 4 gives the old-controller
        // case.
        if (!this->connect(protocolMinor))
            return false;
        // With automatic lines off, the file holds only the header and what the test sends itself,
        // so exact comparisons are possible.
        this->log->setAutomaticLines(false);
        // The receiver keeps pointers to the fixture's connection and versions, so it must be gone
        // before they are; the destructor resets it first.
        receiver.reset(new DataReceiver(nullptr, this->io.get(), &this->versions));
        receiver->setLogFileName(logName);
        // The main program tells its version at start-up.
        this->io->sendMessage("ServiceModule", "Milvor2", 1, Version);
        // Succeeds only once the receiver has taken in the version message, so the preferences
        // path built from it is known.
        return receiver->frontEndVersion() == QLatin1String(Version);
    }

    // Unlock, connect and run; true when the sender has the connection.
    bool startLogging()
    {
        receiver->unlockFirewall();
        // Counted before connecting, so the wait looks for a new connection and not one left from
        // an earlier step.
        const int before = this->log->connectionCount();
        receiver->connectLogOutput();
        receiver->start();
        return receiver->hasLogConnection() && this->log->waitForConnection(before, 5000);
    }

    // The file as another program sees it while logging runs: nothing is
    // flushed for the test.
    QByteArray logFile() { return readWholeFile(logName); }

    ~Fixture()
    {
        // Stops the receiver before its preferences are removed and before the connection it
        // points to goes away.
        receiver.reset();
        putMainPreferences(QLatin1String(Version), QByteArray());
    }
};

// CPU time of the whole process in milliseconds, e.g. 2 s and 500000000 ns give 2000.0 + 500.0 =
// 2500.0.
double processCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The unlock's commands in order: switch the log output to TCP, ask the sender's port, switch the
// output off again.
const QStringList UnlockCommands = {"milvor2 set system log_output tcp", "milvor2 get system log_output_sender_port",
                                    "milvor2 set system log_output none"};

}

class TestDataReceiver : public QObject
{
    Q_OBJECT

private slots:
    // Preferences naming another controller must not win over the address of the connected one.
    void unlockTalksToTheConnectedController()
    {
        tst_datareceiver::Fixture<> f;
        QVERIFY(f.start());
        // The connect dialog's last choice names another controller.
        QVERIFY(putMainPreferences(tst_datareceiver::Version, "<MILVOR><LAST_TRACKBOX IP=\"127.0.1.179\"/></MILVOR>"));
        f.receiver->unlockFirewall();
        QCOMPARE(f.sim.commands(), tst_datareceiver::UnlockCommands);
        QCOMPARE(f.texts(), QStringList());
        QCOMPARE(f.receiver->controllerAddress(), sockioResolveHost(f.sim.addressText().toLatin1().constData()));
        // The unlock ends with the output switched off, so the sender is not listening; the
        // connection below still has to reach it.
        QVERIFY(!f.log->isListening());

        f.receiver->connectLogOutput();
        QVERIFY(f.receiver->hasLogConnection());
        QVERIFY(f.log->waitForConnection(0, 5000));
        QCOMPARE(f.texts(), QStringList());
    }

    // Only a resolvable IP attribute on LAST_TRACKBOX is found; an empty content removes the
    // preferences file, and 90 spaces pad the address past the length the row's name gives.
    void addressFromThePreferences_data()
    {
        QTest::addColumn<QByteArray>("preferences");
        QTest::addColumn<bool>("found");
        QTest::newRow("last controller") << QByteArray("<MILVOR><LAST_TRACKBOX IP=\"$ADDR\"/></MILVOR>") << true;
        QTest::newRow("no preferences") << QByteArray() << false;
        QTest::newRow("no IP") << QByteArray("<MILVOR><LAST_TRACKBOX/></MILVOR>") << false;
        QTest::newRow("unresolvable") << QByteArray("<MILVOR><LAST_TRACKBOX IP=\"no-such-host.invalid\"/></MILVOR>")
                                      << false;
        QTest::newRow("over 99 characters")
            << "<MILVOR><LAST_TRACKBOX IP=\"$ADDR" + QByteArray(90, ' ') + "\"/></MILVOR>" << false;
    }
    void addressFromThePreferences()
    {
        QFETCH(QByteArray, preferences);
        QFETCH(bool, found);
        // NoAddressIo forces the lookup through the preferences.
        tst_datareceiver::Fixture<tst_datareceiver::NoAddressIo> f;
        QVERIFY(f.start());
        QVERIFY(putMainPreferences(tst_datareceiver::Version, f.withAddress(preferences)));
        f.receiver->unlockFirewall();
        QCOMPARE(f.sim.commands(), tst_datareceiver::UnlockCommands);
        f.receiver->connectLogOutput();
        if (found) {
            QCOMPARE(f.texts(), QStringList());
            QVERIFY(f.log->waitForConnection(0, 5000));
            return;
        }
        // A failed lookup gives both texts, leaves the address at 0 and opens no connection.
        QCOMPARE(f.texts(), (QStringList{"Service - unlock firewall: Cannot retrieve ip number from config file",
                                         "Service: Cannot init TCP socket. Error -2"}));
        QCOMPARE(f.receiver->controllerAddress(), 0u);
        QVERIFY(!f.receiver->hasLogConnection());
        QCOMPARE(f.log->connectionCount(), 0);
    }

    // Each row makes one step fail: an old protocol, a port text that is no number, or the
    // simulator refusing one of the three commands; a refused switch-off reports its own unlock
    // text but the connect then fails on the socket.
    void failuresStopWithTheirText_data()
    {
        QTest::addColumn<int>("protocolMinor");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("unlockTexts");
        QTest::addColumn<QStringList>("connectTexts");
        QTest::newRow("old controller") << 4 << "31171" << ""
                                        << QStringList{"Service - unlock firewall: Old version of Controller"}
                                        << QStringList{"Service: Unable to establish TCP connection. Old version of Controller"};
        QTest::newRow("port none")
            << 12 << "none" << ""
            << QStringList{"Service - unlock firewall: Cannot retrieve port number from log output sender"}
            << QStringList{"Service: Cannot retrieve port number from log output sender"};
        QTest::newRow("port no number")
            << 12 << "31171x" << ""
            << QStringList{"Service - unlock firewall: Cannot change retrieved port number from log output sender"}
            << QStringList{"Service: Cannot change retrieved port number from log output sender"};
        QTest::newRow("output refused") << 12 << "31171" << "milvor2 set system log_output tcp"
                                        << QStringList{"Service - unlock firewall: Cannot activate log output"}
                                        << QStringList{"Service: Cannot activate log output"};
        QTest::newRow("port query refused") << 12 << "31171" << "milvor2 get system log_output_sender_port"
                                            << QStringList{"Service - unlock firewall: Cannot retrieve log output sender port"}
                                            << QStringList{"Service: Cannot retrieve log output sender port"};
        QTest::newRow("switching off refused") << 12 << "31171" << "milvor2 set system log_output none"
                                               << QStringList{"Service - unlock firewall: Cannot de-activate log output"}
                                               << QStringList{"Service: Cannot init TCP socket. Error -2"};
    }
    void failuresStopWithTheirText()
    {
        QFETCH(int, protocolMinor);
        QFETCH(QString, port);
        QFETCH(QString, refused);
        QFETCH(QStringList, unlockTexts);
        QFETCH(QStringList, connectTexts);
        tst_datareceiver::Fixture<> f;
        // Set before start, so the port query is answered with this row's text.
        f.sim.setParameter("system log_output_sender_port", port);
        QVERIFY(f.start(protocolMinor));
        if (!refused.isEmpty())
            f.sim.overrideReply(refused, "milvor2 err -3 \"refused\"");
        f.receiver->unlockFirewall();
        QCOMPARE(f.texts(), unlockTexts);
        // An old controller is sent no commands at all.
        if (protocolMinor < 5)
            QCOMPARE(f.sim.commands(), QStringList());
        // Cleared so the connect texts are compared on their own.
        f.events.clear();
        f.receiver->connectLogOutput();
        QCOMPARE(f.texts(), connectTexts);
        QVERIFY(!f.receiver->hasLogConnection());
        // Started all the same, as the dialog does: it idles until stopped.
        f.receiver->start();
        QVERIFY(f.receiver->isRunning());
        QElapsedTimer stopping;
        stopping.start();
        f.receiver->stop();
        // An idle receiver ends within one poll of 10 ms; the bound leaves
        // room for a loaded machine and the sanitizers, and still catches a
        // stop that waits for a connection that never comes.
        QVERIFY2(stopping.elapsed() < 1000, QByteArray::number(stopping.elapsed()));
    }

    // The test holds HeldPort with its own listen during the unlock, so the receiver's listen
    // there fails, and releases it right after.
    void aTakenLogPortIsReported()
    {
        tst_datareceiver::Fixture<> f;
        f.sim.setParameter("system log_output_sender_port", QString::number(tst_datareceiver::HeldPort));
        QVERIFY(f.start());
        SockioSocket *held = nullptr;
        QCOMPARE(sockioTcpListen(&held, tst_datareceiver::HeldPort, 0), 0);
        f.receiver->unlockFirewall();
        sockioClose(held);
        QCOMPARE(f.texts(), QStringList{"Service: Cannot establish TCP socket error -2"});
    }

    // The file first holds the sender's header, then each block appended in the order sent;
    // stopping and closing leave it unchanged.
    void receivedTextReachesTheFile()
    {
        tst_datareceiver::Fixture<> f;
        QVERIFY(f.start());
        QVERIFY(f.startLogging());
        const QByteArray header = SimServiceLog::defaultHeader();
        QTRY_COMPARE(f.logFile(), header);
        QVERIFY(f.log->send("garbage\r\nrawc0 1 2 3\r\n"));
        QTRY_COMPARE(f.logFile(), header + "garbage\r\nrawc0 1 2 3\r\n");
        QVERIFY(f.log->send("raw2c0 2 a b\r\n"));
        QTRY_COMPARE(f.logFile(), header + "garbage\r\nrawc0 1 2 3\r\nraw2c0 2 a b\r\n");
        f.receiver->stop();
        f.receiver->closeLogConnection();
        QCOMPARE(readWholeFile(f.logName), header + "garbage\r\nrawc0 1 2 3\r\nraw2c0 2 a b\r\n");
        QCOMPARE(f.texts(), QStringList());
    }

    // The file holds every block as soon as it came, also when all of it
    // would fit the file's own buffer: a crash must not lose it.
    void receivedBlocksAreOnDiskWhileLogging_data()
    {
        QTest::addColumn<QList<QByteArray>>("blocks");
        QByteArray lines;
        // Lines of about 70 bytes are added until the total reaches 12000, so the last line may
        // pass that.
        for (int n = 1; lines.size() < 12000; ++n)
            lines += "rawc0 " + QByteArray::number(n) + " 2 512.125 384.250 1.000 0.998 12 3 4 0.00012\r\n";
        QList<QByteArray> small;
        // 100-byte pieces cut lines in the middle; the last piece may be shorter.
        for (int at = 0; at < lines.size(); at += 100)
            small << lines.mid(at, 100);
        QTest::newRow("one line") << QList<QByteArray>{"rawc0 1 2 3\r\n"};
        QTest::newRow("12 kB in one write") << QList<QByteArray>{lines};
        QTest::newRow("12 kB in 100-byte blocks") << small;
    }
    void receivedBlocksAreOnDiskWhileLogging()
    {
        QFETCH(QList<QByteArray>, blocks);
        tst_datareceiver::Fixture<> f;
        QVERIFY(f.start());
        QVERIFY(f.startLogging());
        QByteArray expected = SimServiceLog::defaultHeader();
        QTRY_COMPARE(readWholeFile(f.logName), expected);
        for (const QByteArray &block : blocks) {
            QVERIFY(f.log->send(block));
            expected += block;
        }
        // Read without any flush, so this passes only when every block is already written out.
        QTRY_COMPARE(readWholeFile(f.logName), expected);
        QVERIFY(f.receiver->isRunning());
        QVERIFY(f.receiver->hasLogConnection());
        f.receiver->stop();
        QCOMPARE(readWholeFile(f.logName), expected);
        QCOMPARE(f.texts(), QStringList());
    }

    void theLimitRotatesTheFile()
    {
        tst_datareceiver::Fixture<> f;
        QVERIFY(f.start());
        // The size is given in mebibytes: 1 becomes 1048576 bytes.
        f.receiver->setMaxLogSize(1);
        QCOMPARE(f.receiver->maxLogBytes(), 1048576u);
        QVERIFY(f.startLogging());
        const QByteArray header = SimServiceLog::defaultHeader();
        QTRY_COMPARE(f.logFile(), header);
        // A little over the limit and then a marker line, so a rotation must happen and the marker
        // lands in the new file.
        QVERIFY(f.log->sendVolume(1048576 + 20000));
        QVERIFY(f.log->send("rawc0 last\r\n"));
        const QString backup = f.logName + QStringLiteral(".bak");
        QTRY_VERIFY(QFile::exists(backup));
        QTRY_VERIFY(f.logFile().endsWith("rawc0 last\r\n"));
        f.receiver->stop();
        const QByteArray old = readWholeFile(backup);
        const QByteArray current = readWholeFile(f.logName);
        QVERIFY(old.startsWith(header));
        // The old file is checked only after a receive, so it may pass the limit by up to one
        // receive block.
        QVERIFY(old.size() > 1048576 && old.size() <= 1048576 + DataReceiver::ReceiveBytes);
        QVERIFY(current.startsWith(header + "raw"));
        QCOMPARE(f.texts(), QStringList());
    }

    void stopsPromptlyAfterThePeerClosed()
    {
        tst_datareceiver::Fixture<> f;
        QVERIFY(f.start());
        QVERIFY(f.startLogging());
        QTRY_COMPARE(f.logFile(), SimServiceLog::defaultHeader());
        // The sender closes its end while the receiver's thread keeps running.
        f.log->closeConnection();
        QTRY_VERIFY(!f.receiver->hasLogConnection());
        // Idle: no spinning on the closed connection.
        const double cpuBefore = tst_datareceiver::processCpuMs();
        QTest::qWait(500);
        const double cpuIdle = tst_datareceiver::processCpuMs() - cpuBefore;
        // 150 ms of CPU in 500 ms of waiting would mean the thread spins on the closed connection.
        QVERIFY2(cpuIdle < 150, qPrintable(QString::number(cpuIdle)));
        QVERIFY(f.receiver->isRunning());
        QElapsedTimer stopping;
        stopping.start();
        f.receiver->stop();
        // A stop must not wait for data that can no longer come.
        QVERIFY2(stopping.elapsed() < 50, qPrintable(QString::number(stopping.elapsed())));
        QVERIFY(!f.receiver->isRunning());
        // What came before the close is in the file.
        QCOMPARE(readWholeFile(f.logName), SimServiceLog::defaultHeader());
        f.receiver->closeLogConnection();
        QCOMPARE(f.texts(), QStringList());
    }

    void stopWithoutStartReturnsAtOnce()
    {
        QElapsedTimer timer;
        timer.start();
        {
            // All null pointers: a receiver never started must stop and close at once.
            DataReceiver receiver(nullptr, nullptr, nullptr);
            receiver.stop();
            receiver.closeLogConnection();
            QVERIFY(!receiver.isRunning());
        }
        QVERIFY(timer.elapsed() < 50);
    }

    void fileFailuresAreReportedOnce()
    {
        tst_datareceiver::Fixture<> f;
        QVERIFY(f.start());
        // A folder where the backup would go: the move fails every time.
        QVERIFY(QDir().mkpath(f.logName + QStringLiteral(".bak/keep")));
        f.receiver->setMaxLogSize(1);
        QVERIFY(f.startLogging());
        QVERIFY(f.log->sendVolume(1048576 + 50000));
        QVERIFY(f.log->send("rawc0 last\r\n"));
        QTRY_VERIFY(f.logFile().endsWith("rawc0 last\r\n"));
        const QString moveFailed = "Service: Thread::checkLogFileSize() cannot move log file " + f.logName;
        // The expected list holds the move failure exactly once, though rotation is tried again as
        // data keeps coming.
        QTRY_COMPARE(f.texts(), QStringList{moveFailed});
        f.receiver->stop();
        // Never rotated, so the file keeps everything past the limit.
        QVERIFY(readWholeFile(f.logName).size() > 1048576 + 50000);
        f.receiver->closeLogConnection();

        // A log file that cannot be opened ends the run at once.
        f.events.clear();
        // The folder itself as the log file name cannot be opened as a file.
        f.receiver->setLogFileName(f.dir.path());
        f.receiver->start();
        QTRY_COMPARE(f.texts(), QStringList{"Service: Thread::run() cannot open log file " + f.dir.path()});
        // The thread ends on its own after reporting; the stop below then has nothing to wait for.
        QTRY_VERIFY(!f.receiver->isRunning());
        f.receiver->stop();
    }
};

MILVOR2_TEST_MAIN(TestDataReceiver)
#include "tst_datareceiver.moc"
