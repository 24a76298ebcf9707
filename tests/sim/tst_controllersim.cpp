/*
 * Qt Test cases that drive the controller simulator through its TCP and UDP command ports and
 * check its replies, its stored parameters and the data lines it sends. Client writes
 * NUL-terminated commands and reads NUL-terminated replies, and askUdp does one datagram round
 * trip. crlfLines and firstWords take apart the CR LF lines of data datagrams. Each test function
 * starts from a fresh simulator made in init; tests that need every area build their own local
 * ControllerSim with installAllAreas. Besides commands, the tests set up the simulator directly
 * with fault rules, counts and frame rates, and read back its records, log and parameters.
 */
#include "controllersim.h"
#include "simareas.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <memory>

namespace {

// A plain command client: texts go out with their NUL, replies are read up
// to their NUL.
class Client
{
public:
    // Waits at most 3000 ms for the connection to the simulator's current address and port, so the
    // simulator must already have been started.
    bool connectTo(const ControllerSim &sim)
    {
        socket.connectToHost(sim.address(), sim.port());
        return socket.waitForConnected(3000);
    }

    // Writes the bytes as given and adds no NUL, so callers append it themselves, either through
    // ask or with an explicit length: a QByteArray made from a literal stops at its first NUL
    // unless the size is passed.
    void send(const QByteArray &bytes)
    {
        socket.write(bytes);
        socket.waitForBytesWritten(3000);
    }

    // The next reply without its NUL; false when none came in time.
    bool next(QByteArray *reply, int timeoutMs = 3000)
    {
        // The time-out covers the whole call across several reads, not each single
        // waitForReadyRead.
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // Bytes after the first NUL stay in buffer for the next call, so two replies that
            // arrive in one read are handed out one at a time.
            buffer += socket.readAll();
            const int nul = buffer.indexOf('\0');
            if (nul >= 0) {
                *reply = buffer.left(nul);
                buffer.remove(0, nul + 1);
                return true;
            }
            // Time left for this call: with 3000 ms and 2800 ms gone, the last wait gets 200 ms. A
            // socket that is no longer connected ends the loop at once, since no more bytes can
            // come.
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0 || socket.state() != QAbstractSocket::ConnectedState)
                return false;
            // The result of the wait is not needed; the loop checks the buffer and the clock
            // again.
            socket.waitForReadyRead(int(left));
        }
    }

    // On time-out the placeholder is no protocol reply, so a QCOMPARE against any expected reply
    // fails and prints it.
    QByteArray ask(const QByteArray &command)
    {
        send(command + '\0');
        QByteArray reply;
        return next(&reply) ? reply : QByteArray("<no reply>");
    }

    // Public so tests can check the connection state and read raw bytes past next(), as the
    // split-reply test does.
    QTcpSocket socket;
    // Received bytes not yet handed out as a reply; a test that reads the socket directly must
    // clear this afterwards.
    QByteArray buffer;
};

// One UDP question; the reply datagram, or an invalid one.
QNetworkDatagram askUdp(QUdpSocket &udp, const ControllerSim &sim, const QByteArray &command)
{
    // The command goes out with its NUL; the reply datagram keeps its NUL too, as the 31-byte
    // comparisons below show.
    udp.writeDatagram(command + '\0', sim.address(), sim.port());
    // A datagram that is already queued is taken without waiting; otherwise the wait lasts up to 3
    // s, and a time-out gives an invalid datagram.
    if (!udp.hasPendingDatagrams() && !udp.waitForReadyRead(3000))
        return QNetworkDatagram();
    return udp.receiveDatagram();
}

// Splits a data datagram into lines that must each end in CR LF; for example "fr 5\r\n6d 0\r\n"
// gives "fr 5" and "6d 0".
QList<QByteArray> crlfLines(const QByteArray &datagram)
{
    QList<QByteArray> lines = datagram.split('\n');
    // The split after the final LF leaves an empty last piece, which is removed here.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        // A single line without CR makes the whole result empty, so a malformed datagram matches
        // no expected line: "3d 0\r\nx" gives no lines.
        if (!line.endsWith('\r'))
            return {};
        line.chop(1);
    }
    return lines;
}

// Joins the first word of each line, so "fr 9" and "6d 2 [..." give "fr 6d"; a test can then check
// which kinds of line a datagram holds and in what order.
QByteArray firstWords(const QList<QByteArray> &lines)
{
    QList<QByteArray> kinds;
    for (const QByteArray &line : lines)
        kinds.append(line.left(line.indexOf(' ')));
    return kinds.join(' ');
}

}

// Each private slot is a test function run by Qt Test; a slot ending in _data supplies the rows
// for the test of the same name.
class TestControllerSim : public QObject
{
    Q_OBJECT

private slots:
    // init and cleanup run around every test function and every data row, so each one starts with
    // a simulator that holds its defaults and no fault rules.
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void errors_data();
    void errors();
    void setStoresValueAndGetReplyIsACommand();
    void setPicksLongestParameterName();
    void commandsSplitAtNulAcrossReads();
    void trackingStartStop();
    void udpRepliesFromControllerAddress();
    void recordsAndLogsCommands();
    void delayedReplyDoesNotHoldOthers();
    void droppedAndClosedCommands();
    void staleReplyFollowsTheReply();
    void rulesApplyInOrderAndGetUsedUp();
    void splitReplyComesInTwoSegments();
    void longReplyOnce();
    void allAreasAnswer_data();
    void allAreasAnswer();
    void addedBodiesHaveTheBodyParameters();
    void bodyCalibrationRunWithAllAreas();
    void statusFollowsTheDataLines();
    void cameraStatusAgreesWithTheMonitorLines();
    void dataLinesWhileMeasuring();
    void toolMeasurementWithAllAreas();
    void startBindsLoopbackOnly();
    void loadState_data();
    void loadState();
    void hostileValues_data();
    void hostileValues();

private:
    // The fixture simulator without the extra areas; tests that need them build a local
    // ControllerSim with installAllAreas instead.
    std::unique_ptr<ControllerSim> sim;
};

void TestControllerSim::init()
{
    // A new object each time, so parameters changed by one test cannot carry over into the next.
    sim.reset(new ControllerSim);
    // startOnFreeAddress picks a loopback address not in use; if it fails, the test fails before
    // its body runs.
    QVERIFY(sim->startOnFreeAddress());
}

void TestControllerSim::cleanup()
{
    sim.reset();
}

void TestControllerSim::answers_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");

    // The reply to a get is the matching set command carrying the stored value.
    QTest::newRow("get") << QByteArray("milvor2 get system version")
                         << QByteArray("milvor2 set system version v2.14.1");
    // Body and camera numbers are read at any width and answered with two digits: b1 and b01 name
    // one body, c001 and c01 one camera.
    QTest::newRow("b1 is b01") << QByteArray("milvor2 get body calibrated standard b1")
                               << QByteArray("milvor2 set body calibrated standard b01 yes");
    QTest::newRow("c001 is c01") << QByteArray("milvor2 get camera camera c001")
                                 << QByteArray("milvor2 set camera camera c01 arc6 30411");
    QTest::newRow("status") << QByteArray("milvor2 get status active")
                            << QByteArray("milvor2 set status active none");
    // Sets and plain commands are answered with a bare ok.
    QTest::newRow("set") << QByteArray("milvor2 set output active chmon 2dmon yes") << QByteArray("milvor2 ok");
    QTest::newRow("init") << QByteArray("milvor2 init") << QByteArray("milvor2 ok");
}

void TestControllerSim::answers()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    Client client;
    QVERIFY(client.connectTo(*sim));
    QCOMPARE(client.ask(command), reply);
}

void TestControllerSim::errors_data()
{
    QTest::addColumn<QByteArray>("command");

    QTest::newRow("unknown parameter") << QByteArray("milvor2 get system colour");
    // A get must name a whole parameter: a prefix of a name, or a name followed by extra words,
    // counts as unknown.
    QTest::newRow("part of a name") << QByteArray("milvor2 get system");
    QTest::newRow("name and more") << QByteArray("milvor2 get system version now");
    // Only the expected letter before a number counts as an index, so d01 for a camera and c1x
    // with a trailing letter are errors.
    QTest::newRow("other letters") << QByteArray("milvor2 get camera camera d01");
    QTest::newRow("trailing letter") << QByteArray("milvor2 get camera camera c1x");
    QTest::newRow("set unknown") << QByteArray("milvor2 set system colour blue");
    QTest::newRow("set without value") << QByteArray("milvor2 set system version");
    QTest::newRow("unknown command") << QByteArray("milvor2 frobnicate");
    // Commands must begin with milvor2.
    QTest::newRow("no prefix") << QByteArray("get system version");
}

void TestControllerSim::errors()
{
    QFETCH(QByteArray, command);
    Client client;
    QVERIFY(client.connectTo(*sim));
    const QByteArray reply = client.ask(command);
    // Only the err prefix is checked, so any error code and message pass.
    QVERIFY2(reply.startsWith("milvor2 err "), reply.constData());
    // A failed command, a set among them, leaves the stored system version as it was.
    QCOMPARE(sim->parameter("system version"), QString("v2.14.1"));
}

void TestControllerSim::setStoresValueAndGetReplyIsACommand()
{
    Client client;
    QVERIFY(client.connectTo(*sim));
    // The value is everything after the name and is stored verbatim, with its quotes and the
    // double space.
    QCOMPARE(client.ask("milvor2 set body desc standard b2 \"Left  hand\""), QByteArray("milvor2 ok"));
    QCOMPARE(sim->parameter("body desc standard b02"), QString("\"Left  hand\""));

    // The get reply is itself a complete set command for the same parameter.
    const QByteArray stored = client.ask("milvor2 get body desc standard b02");
    QCOMPARE(stored, QByteArray("milvor2 set body desc standard b02 \"Left  hand\""));
    QCOMPARE(client.ask("milvor2 set body desc standard b02 other"), QByteArray("milvor2 ok"));
    // Sending the get reply back restores the value, and the get through b2 then shows it
    // unchanged.
    QCOMPARE(client.ask(stored), QByteArray("milvor2 ok"));
    QCOMPARE(client.ask("milvor2 get body desc standard b2"), stored);
}

void TestControllerSim::setPicksLongestParameterName()
{
    // Two names where one is a prefix of the other; a set is matched against the longest name
    // first.
    sim->setParameter("filter mode", "slow");
    sim->setParameter("filter mode c01", "off");
    Client client;
    QVERIFY(client.connectTo(*sim));

    // c1 becomes c01, so this reaches the longer name and leaves the shorter one untouched.
    QCOMPARE(client.ask("milvor2 set filter mode c1 on"), QByteArray("milvor2 ok"));
    QCOMPARE(sim->parameter("filter mode c01"), QString("on"));
    QCOMPARE(sim->parameter("filter mode"), QString("slow"));
    // c02 fits no longer name, so "c02 fast" becomes the value of the shorter one.
    QCOMPARE(client.ask("milvor2 set filter mode c02 fast"), QByteArray("milvor2 ok"));
    QCOMPARE(sim->parameter("filter mode"), QString("c02 fast"));
}

void TestControllerSim::commandsSplitAtNulAcrossReads()
{
    Client client;
    QVERIFY(client.connectTo(*sim));
    // 48 bytes: the 25-character first command, its NUL and the first 22 characters of the second;
    // the explicit size keeps the embedded NUL.
    client.send(QByteArray("milvor2 get status active\0milvor2 get system ver", 48));
    // Waiting until the first command is counted makes sure the simulator has read the first part
    // before the tail is sent, so the second command really spans two reads.
    QVERIFY(sim->waitForCommandCount(1, 3000));
    // The remaining four characters and the NUL complete the second command.
    client.send(QByteArray("sion\0", 5));

    QByteArray first, second;
    QVERIFY(client.next(&first));
    QVERIFY(client.next(&second));
    QCOMPARE(first, QByteArray("milvor2 set status active none"));
    QCOMPARE(second, QByteArray("milvor2 set system version v2.14.1"));
    // commands() records the texts without their NUL, and the split command as one whole text.
    QCOMPARE(sim->commands(), QStringList({"milvor2 get status active", "milvor2 get system version"}));
}

void TestControllerSim::trackingStartStop()
{
    Client client;
    QVERIFY(client.connectTo(*sim));
    // tracking start and stop switch status active between mea and none.
    QCOMPARE(client.ask("milvor2 tracking start"), QByteArray("milvor2 ok"));
    QCOMPARE(client.ask("milvor2 get status active"), QByteArray("milvor2 set status active mea"));
    QCOMPARE(sim->status(), QString("mea"));
    QCOMPARE(client.ask("milvor2 tracking stop"), QByteArray("milvor2 ok"));
    QCOMPARE(client.ask("milvor2 get status active"), QByteArray("milvor2 set status active none"));

    // A status set from the test side shows in the next get.
    sim->setStatus("err");
    QCOMPARE(client.ask("milvor2 get status active"), QByteArray("milvor2 set status active err"));

    // Shutdown and reboot end the connection without a reply.
    client.send(QByteArray("milvor2 system reboot\0", 22));
    // The command is 21 characters plus its NUL. The state is tested first because the socket may
    // already be closed when the check runs.
    QVERIFY(client.socket.state() == QAbstractSocket::UnconnectedState
            || client.socket.waitForDisconnected(3000));
    QCOMPARE(client.socket.readAll(), QByteArray());
}

void TestControllerSim::udpRepliesFromControllerAddress()
{
    QUdpSocket udp;
    // Port 0 lets the system choose a free port for the client side.
    QVERIFY(udp.bind(QHostAddress(QHostAddress::LocalHost), 0));

    QNetworkDatagram reply = askUdp(udp, *sim, "milvor2 get system access");
    QVERIFY(reply.isValid());
    // 31 bytes: the 30-character reply and its NUL, which UDP replies keep, while Client::next
    // strips it.
    QCOMPARE(reply.data(), QByteArray("milvor2 set system access full", 31));
    // The reply comes from the simulator's own address and port.
    QCOMPARE(reply.senderAddress(), sim->address());
    QCOMPARE(reply.senderPort(), int(sim->port()));

    // With full access refused, the access reply turns to none.
    sim->refuseFullAccess(true);
    reply = askUdp(udp, *sim, "milvor2 get system access");
    QCOMPARE(reply.data(), QByteArray("milvor2 set system access none", 31));
    // Commands are recorded per transport: both UDP questions and no TCP ones.
    QCOMPARE(sim->commands("udp").size(), 2);
    QCOMPARE(sim->commands("tcp").size(), 0);
}

void TestControllerSim::recordsAndLogsCommands()
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath("commands.log");
    // Each received command is appended to the log as its transport, a space and the text, one per
    // line.
    sim->setLogFile(logPath);

    Client client;
    QVERIFY(client.connectTo(*sim));
    QCOMPARE(client.ask("milvor2 get status active"), QByteArray("milvor2 set status active none"));
    QUdpSocket udp;
    QVERIFY(udp.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QVERIFY(askUdp(udp, *sim, "milvor2 get system version").isValid());

    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(), QByteArray("tcp milvor2 get status active\nudp milvor2 get system version\n"));

    const QList<ControllerSim::Received> received = sim->received();
    QCOMPARE(received.size(), 2);
    QCOMPARE(received.at(0).transport, QString("tcp"));
    // For TCP, the recorded peer port is the client socket's local port.
    QCOMPARE(received.at(0).peerPort, client.socket.localPort());
    QCOMPARE(received.at(0).text, QByteArray("milvor2 get status active"));
    QCOMPARE(received.at(1).transport, QString("udp"));
    QCOMPARE(received.at(1).peer, QHostAddress(QHostAddress::LocalHost));
    QCOMPARE(received.at(1).peerPort, udp.localPort());
    // Each record also carries its arrival time.
    QVERIFY(received.at(1).time.isValid());

    // The wait returns once the command is in, and gives up at its time-out.
    sim->clearReceived();
    // clearReceived empties the records, so the count below starts from zero again.
    QVERIFY(sim->received().isEmpty());
    client.send(QByteArray("milvor2 init\0", 13));
    QVERIFY(sim->waitForCommandCount(1, 3000));
    // Only one command came, so waiting for two gives up after its 50 ms.
    QVERIFY(!sim->waitForCommandCount(2, 50));
}

void TestControllerSim::delayedReplyDoesNotHoldOthers()
{
    // The reply to this command is held back for 400 ms.
    sim->delayReply("milvor2 get system version", 400);
    Client slow, other;
    QVERIFY(slow.connectTo(*sim));
    QVERIFY(other.connectTo(*sim));

    QElapsedTimer clock;
    clock.start();
    slow.send(QByteArray("milvor2 get system version\0", 27));
    // The slow command must be in before the other client asks, or the test would not show that
    // the two overlap.
    QVERIFY(sim->waitForCommandCount(1, 3000));
    QCOMPARE(other.ask("milvor2 get status active"), QByteArray("milvor2 set status active none"));
    QByteArray reply;
    // A 1 ms wait shows the delayed reply has not come yet while the other client was answered.
    QVERIFY(!slow.next(&reply, 1));
    QVERIFY(slow.next(&reply));
    // The limit is 10 ms under the delay, as slack for timer rounding.
    QVERIFY2(clock.elapsed() >= 390, QByteArray::number(clock.elapsed()).constData());
    QCOMPARE(reply, QByteArray("milvor2 set system version v2.14.1"));
}

void TestControllerSim::droppedAndClosedCommands()
{
    // The next reply to this command is dropped, once.
    sim->dropReply("milvor2 get system version", 1);
    Client client;
    QVERIFY(client.connectTo(*sim));
    // Replies come in order, so the first one seen belongs to the second command.
    client.send(QByteArray("milvor2 get system version\0", 27));
    QCOMPARE(client.ask("milvor2 get status active"), QByteArray("milvor2 set status active none"));
    // The rule is used up, so the same command is now answered.
    QCOMPARE(client.ask("milvor2 get system version"), QByteArray("milvor2 set system version v2.14.1"));

    // This command makes the simulator close the connection instead of answering.
    sim->closeOnCommand("milvor2 tracking start");
    client.send(QByteArray("milvor2 tracking start\0", 23));
    QVERIFY(client.socket.state() == QAbstractSocket::UnconnectedState
            || client.socket.waitForDisconnected(3000));
    QCOMPARE(client.socket.readAll(), QByteArray());
    // Status is still none, so the command that closed the connection did not start tracking.
    QCOMPARE(sim->status(), QString("none"));

    Client again;
    QVERIFY(again.connectTo(*sim));
    // On a new connection the same command is answered normally.
    QCOMPARE(again.ask("milvor2 tracking start"), QByteArray("milvor2 ok"));
}

void TestControllerSim::staleReplyFollowsTheReply()
{
    // After the normal reply to a command beginning with "milvor2 get status", a second, stale
    // reply is sent once.
    sim->addStaleReply("milvor2 get status", "milvor2 set status active mea");
    Client client;
    QVERIFY(client.connectTo(*sim));
    QCOMPARE(client.ask("milvor2 get status active"), QByteArray("milvor2 set status active none"));
    QByteArray late;
    // next picks up the late reply that follows the real one.
    QVERIFY(client.next(&late));
    QCOMPARE(late, QByteArray("milvor2 set status active mea"));
    // Used up after once.
    QCOMPARE(client.ask("milvor2 get status active"), QByteArray("milvor2 set status active none"));
    QVERIFY(!client.next(&late, 200));
}

void TestControllerSim::rulesApplyInOrderAndGetUsedUp()
{
    // Overrides match by command prefix and are tried in the order they were added; the last
    // argument is how many times a rule applies.
    sim->overrideReply("milvor2 get system", "milvor2 set system", 1);
    sim->overrideReply("milvor2 get", "milvor2 err -5 x y", 2);
    Client client;
    QVERIFY(client.connectTo(*sim));
    // The first rule takes the first matching command and is then used up.
    QCOMPARE(client.ask("milvor2 get system version"), QByteArray("milvor2 set system"));
    // The second rule, with two uses, now matches, and its shorter prefix covers other get
    // commands as well.
    QCOMPARE(client.ask("milvor2 get system version"), QByteArray("milvor2 err -5 x y"));
    QCOMPARE(client.ask("milvor2 get status active"), QByteArray("milvor2 err -5 x y"));
    // With both rules used up, the real reply comes back.
    QCOMPARE(client.ask("milvor2 get system version"), QByteArray("milvor2 set system version v2.14.1"));

    // Without a count, this rule stays until it is cleared.
    sim->overrideReply("milvor2 tracking start", "milvor2 err -99 \"1\" \"3\"");
    sim->refuseFullAccess(true);
    QCOMPARE(client.ask("milvor2 tracking start"), QByteArray("milvor2 err -99 \"1\" \"3\""));
    // Status is still none, so the command whose reply was overridden with an error did not start
    // tracking.
    QCOMPARE(sim->status(), QString("none"));
    // clearFaults removes both the override and the access refusal.
    sim->clearFaults();
    QCOMPARE(client.ask("milvor2 tracking start"), QByteArray("milvor2 ok"));
    QCOMPARE(client.ask("milvor2 get system access"), QByteArray("milvor2 set system access full"));
}

void TestControllerSim::splitReplyComesInTwoSegments()
{
    // The reply to commands beginning with "milvor2 get status" is sent in two TCP segments, 80 ms
    // apart.
    sim->splitReply("milvor2 get status", 80);
    Client client;
    QVERIFY(client.connectTo(*sim));
    QElapsedTimer clock;
    clock.start();
    client.send(QByteArray("milvor2 get status active\0", 26));

    // The first half alone, without its NUL; the rest after the gap.
    const QByteArray whole = "milvor2 set status active none";
    // The socket is read directly, past Client::next, to see the first segment on its own.
    QVERIFY(client.socket.waitForReadyRead(3000));
    const QByteArray first = client.socket.readAll();
    // The first segment is the first half of the 30-byte reply, that is 15 bytes.
    QCOMPARE(first, whole.left(whole.size() / 2));
    QByteArray reply;
    // next then returns the rest up to its NUL.
    QVERIFY(client.next(&reply));
    // 70 ms leaves 10 ms of timer slack below the 80 ms gap.
    QVERIFY2(clock.elapsed() >= 70, QByteArray::number(clock.elapsed()).constData());
    QCOMPARE(first + reply, whole);
    // Leaves no bytes of the split reply behind for the next ask.
    client.buffer.clear();

    // Other commands and UDP replies stay whole.
    QCOMPARE(client.ask("milvor2 get system version"), QByteArray("milvor2 set system version v2.14.1"));
    QUdpSocket udp;
    QVERIFY(udp.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // The UDP reply arrives as one datagram, including its NUL.
    QCOMPARE(askUdp(udp, *sim, "milvor2 get status active").data(), whole + '\0');
}

void TestControllerSim::longReplyOnce()
{
    // Without a size or count, the next reply is padded with x up to 10240 bytes, once.
    sim->longReply("milvor2 get system hostname");
    Client client;
    QVERIFY(client.connectTo(*sim));
    const QByteArray normal = "milvor2 set system hostname tracker-sim";
    // The 39-byte normal reply gets 10201 x characters, giving 10240 in all.
    QCOMPARE(client.ask("milvor2 get system hostname"), normal + QByteArray(10240 - normal.size(), 'x'));
    QCOMPARE(client.ask("milvor2 get system hostname"), normal);

    // With size 500 and count 2, the next two replies are 500 bytes each.
    sim->longReply("milvor2 get system version", 500, 2);
    QCOMPARE(client.ask("milvor2 get system version").size(), 500);
    QCOMPARE(client.ask("milvor2 get system version").size(), 500);
    QCOMPARE(client.ask("milvor2 get system version"), QByteArray("milvor2 set system version v2.14.1"));
}

void TestControllerSim::allAreasAnswer_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("calibration available") << QByteArray("milvor2 get cal available body")
                                           << QByteArray("milvor2 set cal available body yes");
    QTest::newRow("calibration steps") << QByteArray("milvor2 get cal number_of_steps body")
                                       << QByteArray("milvor2 set cal number_of_steps body 1");
    QTest::newRow("calibration idle") << QByteArray("milvor2 get status step_active")
                                      << QByteArray("milvor2 set status step_active none");
    QTest::newRow("body types") << QByteArray("milvor2 get body number_of_types")
                                << QByteArray("milvor2 set body number_of_types 5");
    QTest::newRow("hand body type") << QByteArray("milvor2 get body type t05")
                                    << QByteArray("milvor2 set body type t05 digisense");
    QTest::newRow("body calibrated") << QByteArray("milvor2 get body calibrated standard b2")
                                     << QByteArray("milvor2 set body calibrated standard b02 yes");
    QTest::newRow("body markers") << QByteArray("milvor2 get body number_of_marker standard b01")
                                  << QByteArray("milvor2 set body number_of_marker standard b01 4");
    QTest::newRow("body setting") << QByteArray("milvor2 set body desc standard b07 \"New\"")
                                  << QByteArray("milvor2 ok");
    QTest::newRow("hardware search") << QByteArray("milvor2 reinit") << QByteArray("milvor2 ok");
    QTest::newRow("no message") << QByteArray("milvor2 getmsg") << QByteArray("milvor2 ok");
    QTest::newRow("camera identity") << QByteArray("milvor2 get camera camera c03")
                                     << QByteArray("milvor2 set camera camera c03 0901 30413");
    QTest::newRow("camera sync group") << QByteArray("milvor2 get camera sync_group c2")
                                       << QByteArray("milvor2 set camera sync_group c02 d01 ch02");
    QTest::newRow("camera display mark") << QByteArray("milvor2 set camera display_mark c04 yes")
                                         << QByteArray("milvor2 ok");
    QTest::newRow("no missing camera") << QByteArray("milvor2 get tracking number_of_missing_cameras")
                                       << QByteArray("milvor2 set tracking number_of_missing_cameras 0");
    QTest::newRow("modulated flash off everywhere") << QByteArray("milvor2 set camera modulated_flash all no")
                                                    << QByteArray("milvor2 ok");
    QTest::newRow("protocol of a current controller") << QByteArray("milvor2 get system protocol_version")
                                                     << QByteArray("milvor2 set system protocol_version v1.21");
    // What the 2D monitor needs to offer the static reflex scan.
    QTest::newRow("static reflex suppression on") << QByteArray("milvor2 get camera static_reflex_skip c01")
                                                  << QByteArray("milvor2 set camera static_reflex_skip c01 yes");
    QTest::newRow("reflex scan available") << QByteArray("milvor2 get cal available reflex_scan")
                                           << QByteArray("milvor2 set cal available reflex_scan yes");
    QTest::newRow("core stays") << QByteArray("milvor2 get system version")
                                << QByteArray("milvor2 set system version v2.14.1");
}

void TestControllerSim::allAreasAnswer()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    // Each row builds its own simulator with every area installed, apart from the fixture.
    ControllerSim withAreas;
    installAllAreas(withAreas);
    QVERIFY(withAreas.startOnFreeAddress());
    Client client;
    QVERIFY(client.connectTo(withAreas));
    QCOMPARE(client.ask(command), reply);
}

// A body added by raising the number of bodies has every parameter the
// initial ones have, as the controller gives them.
void TestControllerSim::addedBodiesHaveTheBodyParameters()
{
    ControllerSim withAreas;
    installAllAreas(withAreas);
    QVERIFY(withAreas.startOnFreeAddress());
    Client client;
    QVERIFY(client.connectTo(withAreas));
    // The bodies area starts with two standard bodies.
    QCOMPARE(client.ask("milvor2 get body number_of_bodies standard"),
             QByteArray("milvor2 set body number_of_bodies standard 2"));
    // Raising the number through "standard number_of_bodies" adds b03, uncalibrated.
    QCOMPARE(client.ask("milvor2 set standard number_of_bodies 3"), QByteArray("milvor2 ok"));
    QCOMPARE(client.ask("milvor2 get body calibrated standard b03"),
             QByteArray("milvor2 set body calibrated standard b03 no"));
    // Only the reply prefix is checked for each parameter, so each must exist for b03 while its
    // value may be anything.
    for (const char *parameter : {"target_type", "number_of_marker", "recalibrated", "active", "inertial_sensor",
                                  "targetlib_name", "desc"}) {
        const QByteArray reply = client.ask(QByteArray("milvor2 get body ") + parameter + " standard b03");
        QVERIFY2(reply.startsWith(QByteArray("milvor2 set body ") + parameter + " standard b03 "), reply.constData());
    }
}

void TestControllerSim::bodyCalibrationRunWithAllAreas()
{
    ControllerSim withAreas;
    installAllAreas(withAreas);
    QVERIFY(withAreas.startOnFreeAddress());
    Client client;
    QVERIFY(client.connectTo(withAreas));
    // "cal body start" switches status to cal with step 1 active, and stop returns it to none.
    QCOMPARE(client.ask("milvor2 cal body start"), QByteArray("milvor2 ok"));
    QCOMPARE(client.ask("milvor2 get status active"), QByteArray("milvor2 set status active cal"));
    QCOMPARE(client.ask("milvor2 get status step_active"), QByteArray("milvor2 set status step_active cal 1"));
    // Only the leading "0." of progress is checked, since its value moves.
    QVERIFY(client.ask("milvor2 get status progress").startsWith("milvor2 set status progress 0."));
    QCOMPARE(client.ask("milvor2 cal body stop"), QByteArray("milvor2 ok"));
    QCOMPARE(client.ask("milvor2 get status active"), QByteArray("milvor2 set status active none"));
}

void TestControllerSim::statusFollowsTheDataLines()
{
    ControllerSim withAreas;
    installAllAreas(withAreas);
    // The body and marker counts and the frame rate are set before the start and show in status
    // only while tracking runs.
    withAreas.setBodyCount(3);
    withAreas.setMarkerCount(5);
    withAreas.setFrameRate(100);
    QVERIFY(withAreas.startOnFreeAddress());
    Client client;
    QVERIFY(client.connectTo(withAreas));

    const QList<QByteArray> polled = {"number_of_bodies", "number_of_marker", "number_of_rays c1",
                                      "number_of_used_rays c04", "output_frequency"};
    // Collects the last word of each polled reply, joined by spaces, for example "0 0 0 0 100".
    const auto values = [&client, &polled] {
        QList<QByteArray> texts;
        for (const QByteArray &what : polled) {
            const QByteArray reply = client.ask("milvor2 get status " + what);
            texts << reply.mid(reply.lastIndexOf(' ') + 1);
        }
        return texts.join(' ');
    };
    // Before the start every count is zero, while output_frequency already shows the frame rate
    // that was set.
    QCOMPARE(values(), QByteArray("0 0 0 0 100"));
    QCOMPARE(client.ask("milvor2 get status number_of_rays c03"),
             QByteArray("milvor2 set status number_of_rays c03 0"));
    // Only four cameras exist, so c05 is an error.
    QVERIFY(client.ask("milvor2 get status number_of_rays c05").startsWith("milvor2 err "));

    QCOMPARE(client.ask("milvor2 tracking start"), QByteArray("milvor2 ok"));
    // While tracking, bodies and markers match the set counts, and each camera's ray counts equal
    // the marker count.
    QCOMPARE(values(), QByteArray("3 5 5 5 100"));
    withAreas.setFrameRate(59.94);
    withAreas.setBodyCount(1);
    // Changes made while running show in the next poll.
    QCOMPARE(values(), QByteArray("1 5 5 5 59.94"));
    QCOMPARE(client.ask("milvor2 tracking stop"), QByteArray("milvor2 ok"));
    // After the stop the counts drop to zero again and the frequency keeps the last rate.
    QCOMPARE(values(), QByteArray("0 0 0 0 59.94"));

    // An override still wins, as for any parameter.
    withAreas.overrideReply("milvor2 get status output_frequency", "milvor2 err -2 \"unknown parameter\"");
    QVERIFY(client.ask("milvor2 get status output_frequency").startsWith("milvor2 err "));
}

// Each camera's polled status counts the markers of its "2dmon" lines and
// gives their intensity; the markers lie in the image (0 to 999) even when
// there are many.
void TestControllerSim::cameraStatusAgreesWithTheMonitorLines()
{
    ControllerSim withAreas;
    installAllAreas(withAreas);
    // Twelve markers, so each camera's line must hold twelve.
    withAreas.setMarkerCount(12);
    withAreas.setFrameRate(100);
    QVERIFY(withAreas.startOnFreeAddress());
    QUdpSocket data;
    QVERIFY(data.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QMap<int, QByteArray> newest;
    // Keeps only the newest 2dmon line per camera, keyed by the number after the bracket in the
    // third word: "[2" gives 2.
    connect(&data, &QUdpSocket::readyRead, this, [&] {
        while (data.hasPendingDatagrams())
            for (const QByteArray &line : crlfLines(data.receiveDatagram().data()))
                if (line.startsWith("2dmon "))
                    newest.insert(line.split(' ').value(2).mid(1).toInt(), line);
    });
    Client client;
    QVERIFY(client.connectTo(withAreas));
    // Sends the data lines to the test's UDP port; 2dmon output is switched on separately.
    QCOMPARE(client.ask("milvor2 set output net chmon udp my_ip " + QByteArray::number(data.localPort())),
             QByteArray("milvor2 ok"));
    QCOMPARE(client.ask("milvor2 set output active chmon 2dmon yes"), QByteArray("milvor2 ok"));
    // Before the start, every camera status value is zero.
    QCOMPARE(client.ask("milvor2 get status camera_aggregated_status c2"),
             QByteArray("milvor2 set status camera_aggregated_status c02 0 0 0.000 0 0.000"));
    QCOMPARE(client.ask("milvor2 get status rays_max_intensity c02"),
             QByteArray("milvor2 set status rays_max_intensity c02 0.000"));
    QVERIFY(client.ask("milvor2 get status camera_aggregated_status c05").startsWith("milvor2 err "));

    QCOMPARE(client.ask("milvor2 tracking start"), QByteArray("milvor2 ok"));
    // Waits until each of the four cameras has sent a line.
    QTRY_COMPARE(newest.keys(), QList<int>({0, 1, 2, 3}));
    // Group 1 is the camera number the lines are keyed by, group 2 the value that status reports
    // as intensity, and group 3 the marker count.
    const QRegularExpression header("^2dmon \\d+ \\[(\\d+) 1\\.333 (\\d+) (\\d+)\\]");
    // One marker entry; its second and third numbers must lie between 0 and 999.
    const QRegularExpression marker("\\[(\\d+) (-?\\d+) (-?\\d+) \\d+ \\d+\\]");
    for (int camera = 0; camera < 4; ++camera) {
        const QString line = QString::fromLatin1(newest.value(camera));
        const QRegularExpressionMatch h = header.match(line);
        QVERIFY2(h.hasMatch(), qPrintable(line));
        QCOMPARE(h.captured(3), QString("12"));
        // Camera indices 0 to 3 map to c01 to c04.
        const QByteArray c = "c0" + QByteArray::number(camera + 1);
        // The aggregated status gives the marker count twice, then the line's intensity with three
        // decimals.
        QCOMPARE(client.ask("milvor2 get status camera_aggregated_status " + c),
                 "milvor2 set status camera_aggregated_status " + c + " 12 12 " + h.captured(2).toLatin1()
                     + ".000 0 0.000");
        QCOMPARE(client.ask("milvor2 get status rays_max_intensity " + c),
                 "milvor2 set status rays_max_intensity " + c + ' ' + h.captured(2).toLatin1() + ".000");
        int markers = 0;
        // Matching starts at the end of the header, so the header's own bracket is not counted as
        // a marker.
        for (auto m = marker.globalMatch(line, h.capturedEnd()); m.hasNext(); ++markers) {
            const QRegularExpressionMatch one = m.next();
            for (int v : {one.captured(2).toInt(), one.captured(3).toInt()})
                QVERIFY2(v >= 0 && v <= 999, qPrintable(line));
        }
        QCOMPARE(markers, 12);
    }

    QCOMPARE(client.ask("milvor2 tracking stop"), QByteArray("milvor2 ok"));
    // After the stop the status returns to zero.
    QCOMPARE(client.ask("milvor2 get status camera_aggregated_status c04"),
             QByteArray("milvor2 set status camera_aggregated_status c04 0 0 0.000 0 0.000"));
}

// With every area, the probe plugins and the room adjustment measure on one
// tool line model: a started measurement sets button 1 of that tool and
// holds it still for the measurement duration, wherever its script has it.
void TestControllerSim::toolMeasurementWithAllAreas()
{
    ControllerSim withAreas;
    installAllAreas(withAreas);
    withAreas.setFrameRate(100);
    QVERIFY(withAreas.startOnFreeAddress());
    QUdpSocket data;
    QVERIFY(data.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Position text and button bits of the first tool in one 6dmt2 frame.
    struct ToolFrame
    {
        QByteArray position;
        unsigned buttons;
    };
    QList<ToolFrame> frames;
    // Captures the first tool's position text and its button number.
    const QRegularExpression firstTool("^6dmt2 2 2 \\[0 1\\.000 \\d+ [\\d.]+\\]\\[([^\\]]*)\\]\\[[^\\]]*\\]\\[(\\d+)\\]");
    // Every matching frame is appended in arrival order, so indices in frames follow time.
    connect(&data, &QUdpSocket::readyRead, this, [&] {
        while (data.hasPendingDatagrams())
            for (const QByteArray &line : crlfLines(data.receiveDatagram().data())) {
                const QRegularExpressionMatch m = firstTool.match(QString::fromLatin1(line));
                if (m.hasMatch())
                    frames.append({m.captured(1).toLatin1(), m.captured(2).toUInt()});
            }
    });
    Client client;
    QVERIFY(client.connectTo(withAreas));
    QCOMPARE(client.ask("milvor2 set output net chmon udp my_ip " + QByteArray::number(data.localPort())),
             QByteArray("milvor2 ok"));
    // With every area installed, 6dmt2 output is already active.
    QCOMPARE(client.ask("milvor2 get output active chmon 6dmt2"), QByteArray("milvor2 set output active chmon 6dmt2 yes"));
    // A measurement can only start while tracking runs.
    QCOMPARE(client.ask("milvor2 probekit start_measurement b01"), QByteArray("milvor2 err -5 \"not measuring\""));
    QCOMPARE(client.ask("milvor2 tracking start"), QByteArray("milvor2 ok"));
    // Only an existing tool can be measured, and b03 is not one.
    QCOMPARE(client.ask("milvor2 probekit start_measurement b03"), QByteArray("milvor2 err -1 \"no such tool\""));
    // The demo script leads in without a button for 2 s after the start.
    QCOMPARE(client.ask("milvor2 probekit start_measurement b01"), QByteArray("milvor2 ok"));
    // Frames before this index arrived before the measurement started.
    const int measuredFrom = frames.size();
    // Counts the frames since the start that have bit 0, button 1, set.
    const auto measured = [&] {
        int n = 0;
        for (int i = measuredFrom; i < frames.size(); ++i)
            n += (frames.at(i).buttons & 1u) ? 1 : 0;
        return n;
    };
    // At least 20 pressed frames, which is 0.2 s at 100 Hz. This wait also ensures frames is not
    // empty when the next check reads frames.last().
    QTRY_VERIFY_WITH_TIMEOUT(measured() >= 20, 3000);
    // Then the measurement ends: button 1 is released again.
    QTRY_VERIFY_WITH_TIMEOUT(!(frames.last().buttons & 1u), 3000);
    // held takes the position of the first pressed frame, and every later pressed frame must
    // repeat it, so the tool stays still while the button is down.
    QByteArray held;
    for (int i = measuredFrom; i < frames.size(); ++i) {
        if (!(frames.at(i).buttons & 1u))
            continue;
        if (held.isEmpty())
            held = frames.at(i).position;
        QCOMPARE(frames.at(i).position, held);
    }
    // The held position must be this fixed one.
    QCOMPARE(held, QByteArray("120.000 -35.500 440.250"));
    QCOMPARE(client.ask("milvor2 tracking stop"), QByteArray("milvor2 ok"));
}

void TestControllerSim::dataLinesWhileMeasuring()
{
    QUdpSocket data;
    QVERIFY(data.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Every datagram is kept together with its sender.
    QList<QNetworkDatagram> datagrams;
    connect(&data, &QUdpSocket::readyRead, this, [&] {
        while (data.hasPendingDatagrams())
            datagrams.append(data.receiveDatagram());
    });
    // Lines of the newest datagram, or an empty list before any has arrived.
    const auto newestLines = [&] { return datagrams.isEmpty() ? QList<QByteArray>() : crlfLines(datagrams.last().data()); };

    // 200 Hz, so that datagrams come quickly.
    sim->setFrameRate(200);
    Client client;
    QVERIFY(client.connectTo(*sim));
    // There is no data port until output net is set.
    QCOMPARE(sim->chmonPort(), quint16(0));
    QCOMPARE(client.ask("milvor2 set output net chmon udp my_ip " + QByteArray::number(data.localPort())),
             QByteArray("milvor2 ok"));
    // After the set, the data port is the one named in the command and the data peer is localhost.
    QCOMPARE(sim->chmonPort(), data.localPort());
    QCOMPARE(sim->dataPeer(), QHostAddress(QHostAddress::LocalHost));
    // The kinds are switched on in one order, but the datagram lists them in its own order: fr,
    // 6d, 3d.
    for (const char *kind : {"3d", "fr", "6d"}) {
        QCOMPARE(client.ask(QByteArray("milvor2 set output active chmon ") + kind + " yes"),
                 QByteArray("milvor2 ok"));
    }

    // Nothing may arrive before the start; absence needs a bounded wait.
    QTest::qWait(100);
    QVERIFY(datagrams.isEmpty());

    QCOMPARE(client.ask("milvor2 tracking start"), QByteArray("milvor2 ok"));
    QTRY_VERIFY(!datagrams.isEmpty());
    // Data datagrams come from the simulator's address.
    QCOMPARE(datagrams.first().senderAddress(), sim->address());
    QList<QByteArray> lines = crlfLines(datagrams.first().data());
    QCOMPARE(firstWords(lines), QByteArray("fr 6d 3d"));
    // A 6d line with two bodies, each with an id and quality bracket, six numbers with three
    // decimals and nine numbers with six.
    const QRegularExpression sixD(
        "^6d 2( \\[\\d+ [\\d.]+\\]\\[(-?\\d+\\.\\d{3} ){5}-?\\d+\\.\\d{3}\\]\\[(-?\\d\\.\\d{6} ){8}-?\\d\\.\\d{6}\\]){2}$");
    QVERIFY2(sixD.match(QString::fromLatin1(lines.at(1))).hasMatch(), lines.at(1).constData());
    // A 3d line with four markers, each with an id bracket and three coordinates.
    const QRegularExpression threeD("^3d 4( \\[\\d+ [\\d.]+\\]\\[(-?\\d+\\.\\d{3} ){2}-?\\d+\\.\\d{3}\\]){4}$");
    QVERIFY2(threeD.match(QString::fromLatin1(lines.at(2))).hasMatch(), lines.at(2).constData());
    // The frame number follows the three characters "fr ".
    const qulonglong firstFrame = lines.at(0).mid(3).toULongLong();

    // One body from now on; ts goes in after fr, which moves 6d to the third line.
    sim->setBodyCount(1);
    QCOMPARE(client.ask("milvor2 set output active chmon ts yes"), QByteArray("milvor2 ok"));
    // Waits for a datagram with the new body count, since earlier ones may still hold two bodies.
    QTRY_VERIFY(newestLines().value(2).startsWith("6d 1 ["));
    lines = newestLines();
    QCOMPARE(firstWords(lines), QByteArray("fr ts 6d 3d"));
    // Frame numbers rise from one datagram to the next.
    QVERIFY(lines.at(0).mid(3).toULongLong() > firstFrame);
    // ts carries one number with six decimals.
    QVERIFY(QRegularExpression("^ts \\d+\\.\\d{6}$").match(QString::fromLatin1(lines.at(1))).hasMatch());

    // Frames sent before the stop reply may still be queued.
    QCOMPARE(client.ask("milvor2 tracking stop"), QByteArray("milvor2 ok"));
    // Drops datagrams that are already queued; the wait that follows then checks that nothing new
    // arrives.
    while (data.hasPendingDatagrams())
        data.receiveDatagram();
    datagrams.clear();
    QTest::qWait(100);
    QVERIFY(datagrams.isEmpty());

    // sendDataDatagram sends the bytes as given, even while stopped and when they do not form
    // proper lines; crlfLines would reject this one, so the raw data is compared.
    QVERIFY(sim->sendDataDatagram("3d 0\r\nx"));
    QTRY_COMPARE(datagrams.size(), 1);
    QCOMPARE(datagrams.first().data(), QByteArray("3d 0\r\nx"));
}

void TestControllerSim::startBindsLoopbackOnly()
{
    ControllerSim second;
    // Only IPv4 loopback is accepted: another address and the IPv6 loopback are refused.
    QVERIFY(!second.start(QHostAddress("10.1.2.3")));
    QVERIFY(!second.start(QHostAddress::LocalHostIPv6));
    // An address and port that the fixture already uses are refused.
    QVERIFY(!second.start(sim->address(), sim->port()));
    // After the failed starts, the port stays 0.
    QCOMPARE(second.port(), quint16(0));

    // startOnFreeAddress moves to another loopback address, not to another port, so the port stays
    // this fixed value.
    QVERIFY(second.startOnFreeAddress());
    QVERIFY(second.address() != sim->address());
    QCOMPARE(second.port(), quint16(50105));

    const QHostAddress taken = sim->address();
    // Once the fixture stops, its address can be used again.
    sim->stop();
    QVERIFY(second.start(taken));
    QCOMPARE(second.address(), taken);
}

void TestControllerSim::loadState_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");

    // Lines hold name = value. A # at the start of a line marks a comment, while one inside a
    // value is kept. Spaces around the name and the value are trimmed and runs of spaces inside
    // the name collapse. The value is everything after the first = and may be empty.
    QTest::newRow("syntax") << QByteArray("# comment\n"
                                          "\n"
                                          "  system   version  =  v9.9.9  \n"
                                          "body desc standard b01 = \"a = b\" # not a comment\n"
                                          "tracking available =\n")
                            << true;
    // A line without = makes the whole load fail.
    QTest::newRow("line without =") << QByteArray("system version = v9.9.9\nsystem hostname x\n") << false;
    // An empty name makes it fail as well.
    QTest::newRow("no name") << QByteArray("system version = v9.9.9\n = x\n") << false;
}

void TestControllerSim::loadState()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    QFile file(dir.filePath("state.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    QCOMPARE(sim->loadState(file.fileName()), ok);
    if (!ok) {
        // A failed load changes nothing, not even the version set by the file's valid first line.
        QCOMPARE(sim->parameter("system version"), QString("v2.14.1"));
        return;
    }
    QCOMPARE(sim->parameter("system version"), QString("v9.9.9"));
    // b1 in the name finds the b01 that the file stored.
    QCOMPARE(sim->parameter("body desc standard b1"), QString("\"a = b\" # not a comment"));
    QVERIFY(sim->hasParameter("tracking available"));
    QCOMPARE(sim->parameter("tracking available"), QString(""));
    // Parameters missing from the file are gone, so loading replaces the whole state.
    QVERIFY(!sim->hasParameter("camera number_of_cameras"));
    Client client;
    QVERIFY(client.connectTo(*sim));
    // The loaded value is what clients are served.
    QCOMPARE(client.ask("milvor2 get system version"), QByteArray("milvor2 set system version v9.9.9"));
}

void TestControllerSim::hostileValues_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QByteArray>("hostile");
    // Counts such as the number of cameras are replaced by the given count.
    const QByteArray cameras = "milvor2 get camera number_of_cameras";
    const QByteArray camerasReply = "milvor2 set camera number_of_cameras 4";
    QTest::newRow("count -1") << cameras << camerasReply << qint64(-1) << QByteArray("milvor2 set camera number_of_cameras -1");
    QTest::newRow("count INT_MAX") << cameras << camerasReply << qint64(2147483647)
                                   << QByteArray("milvor2 set camera number_of_cameras 2147483647");
    QTest::newRow("count of a camera") << QByteArray("milvor2 get camera number_of_areas c01")
                                       << QByteArray("milvor2 set camera number_of_areas c01 2") << qint64(100)
                                       << QByteArray("milvor2 set camera number_of_areas c01 100");
    // Plain whole numbers become the count too, here -1.
    QTest::newRow("whole number") << QByteArray("milvor2 get camera temperature c01")
                                  << QByteArray("milvor2 set camera temperature c01 41") << qint64(-1)
                                  << QByteArray("milvor2 set camera temperature c01 -1");
    // Decimals become 1e308 or -1e308, following the sign of count.
    QTest::newRow("decimal, INT_MAX") << QByteArray("milvor2 get status progress")
                                      << QByteArray("milvor2 set status progress 0.5") << qint64(2147483647)
                                      << QByteArray("milvor2 set status progress 1e308");
    QTest::newRow("decimal, negative") << QByteArray("milvor2 get status progress")
                                       << QByteArray("milvor2 set status progress 0.5") << qint64(-1)
                                       << QByteArray("milvor2 set status progress -1e308");
    // A reply with words keeps its numbers as well.
    QTest::newRow("words stay") << QByteArray("milvor2 get cal step_pause room s01")
                                << QByteArray("milvor2 set cal step_pause room s01 yes 4") << qint64(100)
                                << QByteArray("milvor2 set cal step_pause room s01 yes 4");
    // The data port number stays, whatever the count.
    QTest::newRow("data port stays") << QByteArray("milvor2 get output net_sender_port chmon")
                                     << QByteArray("milvor2 set output net_sender_port chmon 50106") << qint64(-1)
                                     << QByteArray("milvor2 set output net_sender_port chmon 50106");
    // Error replies pass unchanged.
    QTest::newRow("errors stay") << cameras << QByteArray("milvor2 err -2 unknown parameter") << qint64(0)
                                 << QByteArray("milvor2 err -2 unknown parameter");
}

// The hostile-values mode: counts and numbers to extremes, the rest as it was.
void TestControllerSim::hostileValues()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(qint64, count);
    QFETCH(QByteArray, hostile);
    // hostileReply is static and rewrites a reply text without a running simulator.
    QCOMPARE(ControllerSim::hostileReply(command, reply, count), hostile);
}

// The test class is declared in this file with Q_OBJECT, so the file includes its own moc output
// at the end.
MILVOR2_TEST_MAIN(TestControllerSim)
#include "tst_controllersim.moc"
