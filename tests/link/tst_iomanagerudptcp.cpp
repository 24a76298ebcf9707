/*
 * Exercises the command connection against a simulated controller. Each test builds a
 * SimConnection fixture and connects, then scripts the simulator with delayed, dropped or stale
 * replies or a closed connection. It then checks the return code, the reply text, the recorded
 * events and message boxes, and the link state. The codes checked are 0 for success, -1 for a
 * request refused before anything is sent, -2 for an unknown host, -22 for a closed connection,
 * -111 for a reply that never came and -222 for a command refused because the link is broken.
 */
#include "simconnection.h"
#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

// The command connection against the simulated controller.
class TestIOManagerUdpTcp : public QObject
{
    Q_OBJECT

    using Fixture = SimConnection;

    // Reads back the log the connection writes once configureCommandLog enables it. If the file is
    // absent, open fails and readAll yields nothing, so the result is an empty string.
    static QString commandLogText()
    {
        QFile f(QDir::homePath() + "/.OXA/Milvor2/commands_log.txt");
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(f.readAll());
    }

private slots:
    void init()
    {
        // Qt Test runs init before every test function, so the log read later holds only the
        // current test's commands.
        QFile::remove(QDir::homePath() + "/.OXA/Milvor2/commands_log.txt");
    }

    void connectsOnceAndReportsItsDataPort()
    {
        Fixture f;
        QVERIFY(f.connect());
        QVERIFY(f.dataPort != 0);
        const QByteArray host = f.sim.addressText().toLatin1();
        uint16_t again = 0;
        // The manager is already connected, so a second connectToController is refused with -1 and
        // the existing connection stays usable for the command below.
        QCOMPARE(f.io->connectToController(host.constData(), f.sim.port(), &again), -1);

        char reply[IOManager::TextSize];
        QCOMPARE(f.io->sendCommand(reply, "milvor2 get status active"), 0);
        QCOMPARE(QByteArray(reply), QByteArray("milvor2 set status active none"));
        // The address the connection resolved, for those that open their own.
        char address[IOManager::TextSize] = "stale";
        // The buffer is pre-filled with "stale" so the comparison proves controllerIpAddress
        // overwrites it and returns the same pointer.
        QCOMPARE(f.io->controllerIpAddress(address), static_cast<const char *>(address));
        QCOMPARE(QString::fromLatin1(address), f.sim.addressText());
    }

    void refusesAnUnknownHost()
    {
        IOManagerUdpTcp io(nullptr);
        uint16_t port = 0;
        // The .invalid top-level domain never resolves, so the lookup itself fails and the call
        // returns -2 before any socket is used.
        QCOMPARE(io.connectToController("no-such-controller.invalid", 50105, &port), -2);
        char address[IOManager::TextSize] = "stale";
        // After a failed connect the address comes back empty, not left as the pre-filled "stale".
        QCOMPARE(QByteArray(io.controllerIpAddress(address)), QByteArray());
    }

    void aTooLongCommandIsNotSent()
    {
        Fixture f;
        QVERIFY(f.connect());
        char reply[IOManager::TextSize];
        // The command is 20 + 180 = 200 characters, too long to send, so the call returns -1. The
        // next command still goes through, and the simulator's wire log shows only that one.
        const QByteArray longCommand = "milvor2 set comment " + QByteArray(180, 'x');
        QCOMPARE(f.io->sendCommand(reply, "%s", longCommand.constData()), -1);
        QCOMPARE(f.io->sendCommand(reply, "milvor2 get status active"), 0);
        QCOMPARE(f.sim.commands(), QStringList{"milvor2 get status active"});
        // A refused command must not leave the manager waiting for a reply.
        QVERIFY(!f.io->isBusy());
    }

    void aLateReplyIsTakenBySecondWait()
    {
        Fixture f;
        // The default wait is 300 ms and the reply is delayed by 450 ms. The first wait expires,
        // but the second wait takes the reply whole, with no event message and the link intact.
        QVERIFY(f.connect(300000));
        f.sim.delayReply("milvor2 get system hostname", 450, 1);
        char value[IOManager::TextSize];
        QCOMPARE(f.io->getString(value, "system hostname"), 0);
        QCOMPARE(QByteArray(value), f.sim.parameter("system hostname").toLatin1());
        QVERIFY(f.events.messages().isEmpty());
        QVERIFY(!f.io->isLinkBroken());
    }

    void silenceBreaksTheLink()
    {
        Fixture f;
        // With a 200 ms wait and a dropped reply, every wait expires. That gives -111, one event
        // of type 1 from "IOManagerUdpTcp", and a link marked broken.
        QVERIFY(f.connect(200000));
        f.sim.dropReply("milvor2 get system hostname");
        char value[IOManager::TextSize] = "untouched";
        QCOMPARE(f.io->getString(value, "system hostname"), -111);
        QCOMPARE(f.events.texts(), QStringList{"UDP timeout: last command sent: milvor2 get system hostname"});
        QCOMPARE(f.events.messages().first().sender, QByteArray("IOManagerUdpTcp"));
        QCOMPARE(f.events.messages().first().type, 1);
        QVERIFY(f.io->isLinkBroken());

        // From now on nothing reaches the wire.
        const int sent = f.sim.commands().size();
        char reply[IOManager::TextSize];
        QElapsedTimer t;
        t.start();
        // Once the link is broken, commands are refused at once with -222 and the reply holds
        // "milvor2 err command_exec". The timing check proves no wait happened, the 50 ms pause
        // gives any stray send time to arrive before the wire is counted, and no error box is
        // opened.
        QCOMPARE(f.io->sendCommand(reply, "milvor2 get status active"), -222);
        QCOMPARE(QByteArray(reply), QByteArray("milvor2 err command_exec"));
        QCOMPARE(f.io->setParameter("system hostname x"), -222);
        QVERIFY(t.elapsed() < 150);
        QTest::qWait(50);
        QCOMPARE(f.sim.commands().size(), sent);
        QVERIFY(f.boxes.boxes().isEmpty());
        QVERIFY(!f.io->isBusy());
    }

    void aClosedConnectionBreaksTheLink()
    {
        Fixture f;
        QVERIFY(f.connect());
        f.sim.closeOnCommand("milvor2 get system hostname");
        char value[IOManager::TextSize];
        // A connection closed by the controller gives -22 and breaks the link, but unlike a
        // timeout it posts no event message. The next get is then refused with -222.
        QCOMPARE(f.io->getString(value, "system hostname"), -22);
        QVERIFY(f.io->isLinkBroken());
        QVERIFY(f.events.messages().isEmpty());
        QCOMPARE(f.io->getString(value, "system hostname"), -222);
    }

    void rebootWithoutReplyKeepsTheLink_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("close");
        QTest::newRow("reboot, connection dropped") << "milvor2 system reboot" << true;
        QTest::newRow("shutdown, silent") << "milvor2 system shutdown" << false;
    }
    // Both reset commands may lose their reply, either by a dropped connection or by silence.
    // Either -22 or -111 is accepted, and neither may mark the link broken or post an event.
    void rebootWithoutReplyKeepsTheLink()
    {
        QFETCH(QString, command);
        QFETCH(bool, close);
        Fixture f;
        QVERIFY(f.connect(200000));
        if (!close)
            f.sim.dropReply(command);
        char reply[IOManager::TextSize];
        const int result = f.io->sendCommand(reply, "%s", command.toLatin1().constData());
        QVERIFY2(result == -22 || result == -111, QByteArray::number(result));
        QVERIFY(!f.io->isLinkBroken());
        QVERIFY(f.events.messages().isEmpty());
    }

    void aStaleReplyIsDiscarded()
    {
        Fixture f;
        QVERIFY(f.connect());
        // The simulator sends an extra outdated reply after the real one. The 200 ms pause lets it
        // reach the socket before the next get, which must skip it and return the real body count.
        f.sim.addStaleReply("milvor2 get system hostname", "milvor2 set system hostname stale");
        char value[IOManager::TextSize];
        QCOMPARE(f.io->getString(value, "system hostname"), 0);
        // wait until the stale reply has surely arrived
        QTest::qWait(200);
        int bodies = 0;
        QCOMPARE(f.io->getInt(&bodies, "body number_of_bodies standard"), 0);
        QCOMPARE(QString::number(bodies), f.sim.parameter("body number_of_bodies standard"));
    }

    void errorReplyOpensTheBox()
    {
        Fixture f;
        QVERIFY(f.connect());
        char reply[IOManager::TextSize];
        // An error reply still returns 0. It opens exactly one "Command Error" box whose text is
        // the command, a newline, then the reply.
        QCOMPARE(f.io->sendCommand(reply, "milvor2 get no_such_thing"), 0);
        QVERIFY(QByteArray(reply).startsWith("milvor2 err"));
        QCOMPARE(f.boxes.boxes().size(), 1);
        QCOMPARE(f.boxes.boxes().first().title, QString("Command Error"));
        QCOMPARE(f.boxes.boxes().first().text, QString("milvor2 get no_such_thing\n") + reply);
    }

    void trackingStartIsWrappedInStatusReads()
    {
        Fixture f;
        QVERIFY(f.connect());
        int commandsAtStart = -1;
        // The listener sends its own status get while being notified. Recording the wire count at
        // that moment (or -2 if its get fails) shows where the notification falls among the
        // commands.
        f.listener.onStarted = [&] {
            // A listener may send commands of its own.
            char status[IOManager::TextSize];
            commandsAtStart = f.io->getString(status, "status active") == 0 ? f.sim.commands().size() : -2;
        };
        char reply[IOManager::TextSize];
        QCOMPARE(f.io->sendCommand(reply, "milvor2 tracking start"), 0);
        QCOMPARE(QByteArray(reply), QByteArray("milvor2 ok"));
        QCOMPARE(f.listener.started(), 1);
        // The wire shows a status read before and after "tracking start", the listener's own read
        // as the fourth command, and the notification arriving after the manager's second read.
        QCOMPARE(commandsAtStart, 4);
        const QStringList wire = f.sim.commands();
        QCOMPARE(wire.mid(0, 4), (QStringList{"milvor2 get status active", "milvor2 tracking start",
                                              "milvor2 get status active", "milvor2 get status active"}));
        QVERIFY(!f.io->isBusy());
        QVERIFY(f.io->isMeasurementActive());

        // A poll that reports what is known already notifies nothing.
        char status[IOManager::TextSize];
        // A poll returning "mea" while measurement is already known active must not notify again.
        QCOMPARE(f.io->getString(status, "status active"), 0);
        QCOMPARE(QByteArray(status), QByteArray("mea"));
        QCOMPARE(f.listener.started(), 1);

        QCOMPARE(f.io->sendCommand(reply, "milvor2 tracking stop"), 0);
        QCOMPARE(f.listener.stopped(), 1);
        QVERIFY(!f.io->isMeasurementActive());
        QVERIFY(!f.io->isBusy());
    }

    // The status is changed as another client would change it. The first polled "mea" starts the
    // listener once, a repeat does nothing, "cal" stops nothing, and "none" stops it once.
    void statusPollsFollowOtherClients()
    {
        Fixture f;
        QVERIFY(f.connect());
        char status[IOManager::TextSize];
        f.sim.setStatus("mea");
        QCOMPARE(f.io->getString(status, "status active"), 0);
        QCOMPARE(f.listener.started(), 1);
        QCOMPARE(f.io->getString(status, "status active"), 0);
        QCOMPARE(f.listener.started(), 1);

        f.sim.setStatus("cal"); // a polled "cal" changes nothing
        QCOMPARE(f.io->getString(status, "status active"), 0);
        QCOMPARE(f.listener.stopped(), 0);

        f.sim.setStatus("none");
        QCOMPARE(f.io->getString(status, "status active"), 0);
        QCOMPARE(f.listener.stopped(), 1);
        QVERIFY(!f.io->isBusy());
    }

    // The first receive's code in the command log shows how long the first
    // wait was: -111 when the delayed reply came after it.
    void replyWaitFollowsOptionsAndDefault_data()
    {
        // Rows pair a default wait (in microseconds) and an optional prepared wait (in
        // milliseconds, -1 for none) with a reply delay. The expected first code says whether the
        // first wait outlasted the delay, for example a 300 ms default with a 450 ms delay gives
        // -111.
        QTest::addColumn<int>("defaultUs");
        QTest::addColumn<int>("preparedMs");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("firstCode");

        QTest::newRow("unprepared waits 2 s") << 2000000 << -1 << "milvor2 get system hostname" << 600 << 0;
        QTest::newRow("unprepared, reply after 2 s") << 2000000 << -1 << "milvor2 get system hostname" << 2300
                                                     << -111;
        QTest::newRow("prepared 2600 ms") << 2000000 << 2600 << "milvor2 get system hostname" << 2300 << 0;
        QTest::newRow("prepared 200 ms is raised to the default")
            << 2000000 << 200 << "milvor2 get system hostname" << 600 << 0;
        // With a 300 ms default, a prepared 3000 ms does not lengthen the first wait enough for a
        // 450 ms reply, so its first receive logs -111.
        QTest::newRow("other default wins over prepared") << 300000 << 3000 << "milvor2 get system hostname"
                                                           << 450 << -111;
        // The tracking commands get their own longer waits without preparation: 2.5 s and 5.5 s
        // delays are still answered within the first wait.
        QTest::newRow("tracking stop waits 3 s") << 2000000 << -1 << "milvor2 tracking stop" << 2500 << 0;
        QTest::newRow("tracking start waits 6 s") << 2000000 << -1 << "milvor2 tracking start" << 5500 << 0;
    }
    void replyWaitFollowsOptionsAndDefault()
    {
        QFETCH(int, defaultUs);
        QFETCH(int, preparedMs);
        QFETCH(QString, command);
        QFETCH(int, delayMs);
        QFETCH(int, firstCode);

        Fixture f;
        QVERIFY(f.connect(defaultUs));
        // Turns on the command log that commandLogText reads back after the command.
        f.io->configureCommandLog(true, QString(), QString());
        f.sim.delayReply(command, delayMs, 1);
        if (preparedMs >= 0)
            f.io->prepareNextCommand(false, preparedMs, false);
        char reply[IOManager::TextSize];
        // Every row must end in success and an intact link, because a late reply is taken by a
        // later wait. Only the logged first code differs between rows.
        QCOMPARE(f.io->sendCommand(reply, "%s", command.toLatin1().constData()), 0);
        QVERIFY(!f.io->isLinkBroken());

        const QString log = commandLogText();
        const QString expected = QString(" ptf_io-error: %1\n").arg(firstCode);
        QVERIFY2(log.contains(expected), qPrintable(log));
    }
};

MILVOR2_TEST_MAIN(TestIOManagerUdpTcp)
#include "tst_iomanagerudptcp.moc"
