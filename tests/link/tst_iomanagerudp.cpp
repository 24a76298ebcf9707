/*
 * Exercises the UDP connection class against a simulated controller and against bare sockets that
 * push prepared datagrams to its local port. Each test builds its own connection with no parent.
 * It either points the connection at a destination or switches it to receive-only, then checks the
 * return code, the text copied into a fixed-size buffer and the address reported for the last
 * datagram. Receive-only mode lets a test queue answers before anything is asked, so the
 * connection only reads. Time-outs are checked with wide bounds because timing depends on the
 * host.
 */
#include "iomanagerudp.h"
#include "controllersim.h"
#include "recording.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QMap>
#include <QUdpSocket>

namespace {

// A peer that sends hand-made answers to the connection under test.
class Peer
{
public:
    // Port 0 lets the system pick a free port; the result is kept instead of asserted so tests can
    // check it with QVERIFY.
    explicit Peer(const char *address)
    {
        m_bound = m_socket.bind(QHostAddress(QString::fromLatin1(address)), 0);
    }
    bool isBound() const { return m_bound; }
    quint32 ip() const { return m_socket.localAddress().toIPv4Address(); }
    quint16 port() const { return m_socket.localPort(); }
    // The datagram always goes to loopback, whatever address was bound; success means every byte
    // was written.
    bool send(const QByteArray &datagram, quint16 toPort)
    {
        return m_socket.writeDatagram(datagram, QHostAddress::LocalHost, toPort) == datagram.size();
    }

private:
    QUdpSocket m_socket;
    bool m_bound = false;
};

// Adds one terminating NUL byte, so "abc" becomes four bytes, the form the peers' answers take
// here.
QByteArray withNul(const QByteArray &text)
{
    return text + QByteArray(1, '\0');
}

}

class TestIOManagerUdp : public QObject
{
    Q_OBJECT

private slots:
    void unicastQuery();
    void receiveOnlyCollectsAnswers();
    void wrongAnswerSkipped_data();
    void wrongAnswerSkipped();
    void datagramSize_data();
    void datagramSize();
    void preparedTimeLimit();
    void unsupportedOperations();
};

void TestIOManagerUdp::unicastQuery()
{
    ControllerSim sim;
    QVERIFY(sim.startOnFreeAddress());
    sim.setParameter("system version", "2.14.1");

    IOManagerUdp udp(nullptr);
    QVERIFY(udp.localPort() != 0);
    QCOMPARE(udp.setDestination(sim.address().toIPv4Address(), sim.port()), 0);

    // The prefill shows the reply overwrites the buffer rather than appending.
    char value[IOManager::TextSize] = "stale";
    QCOMPARE(udp.getString(value, "system version"), 0);
    QCOMPARE(QByteArray(value), QByteArray("2.14.1"));
    // The simulator logs what arrived over udp: getString sent "milvor2 get" followed by the
    // parameter name.
    QCOMPARE(sim.commands("udp"), QStringList{"milvor2 get system version"});
    uint32_t ip = 0;
    uint16_t port = 0;
    udp.lastSource(&ip, &port);
    QCOMPARE(ip, sim.address().toIPv4Address());
    QCOMPARE(port, sim.port());

    // An unanswered question gives up after half a second.
    sim.dropReply("milvor2 get system version", 1);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(udp.getString(value, "system version"), -1);
    // The bounds bracket the half-second time-out and leave room for scheduling delay.
    QVERIFY2(timer.elapsed() >= 450 && timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
    // The unanswered question still reached the simulator, so two commands are logged.
    QCOMPARE(sim.commands("udp").size(), 2);

    // And the next one is answered again.
    QCOMPARE(udp.getString(value, "system version"), 0);
    QCOMPARE(QByteArray(value), QByteArray("2.14.1"));
}

void TestIOManagerUdp::receiveOnlyCollectsAnswers()
{
    // Two controllers asked one after the other stand in for a broadcast,
    // which loopback cannot carry.
    ControllerSim first;
    ControllerSim second;
    QVERIFY(first.startOnFreeAddress());
    QVERIFY(second.startOnFreeAddress());
    first.setParameter("system version", "1.12.0");
    second.setParameter("system version", "2.3.4");

    IOManagerUdp udp(nullptr);
    udp.setDestination(first.address().toIPv4Address(), first.port());
    QCOMPARE(udp.sendOnly("milvor2 get system version"), 0);
    udp.setDestination(second.address().toIPv4Address(), second.port());
    QCOMPARE(udp.sendOnly("milvor2 get system version"), 0);
    // Waiting until each simulator has logged its command means both answers are already sent
    // before reading starts.
    QVERIFY(first.waitForCommandCount(1, 5000));
    QVERIFY(second.waitForCommandCount(1, 5000));

    // From here getString sends nothing and only reads queued datagrams.
    udp.setReceiveOnly(true);
    QMap<quint32, QByteArray> answers;
    for (int i = 0; i < 2; ++i) {
        char value[IOManager::TextSize];
        QCOMPARE(udp.getString(value, "system version"), 0);
        uint32_t ip = 0;
        uint16_t port = 0;
        udp.lastSource(&ip, &port);
        // The test expects both answers from the same port number, so they are told apart by
        // address.
        QCOMPARE(port, first.port());
        // Keying by address makes the check independent of which answer arrived first.
        answers.insert(ip, value);
    }
    const QMap<quint32, QByteArray> expected{{first.address().toIPv4Address(), "1.12.0"},
                                             {second.address().toIPv4Address(), "2.3.4"}};
    QCOMPARE(answers, expected);

    char value[IOManager::TextSize];
    QElapsedTimer timer;
    timer.start();
    // Both answers are used up, so a third read finds nothing and times out.
    QCOMPARE(udp.getString(value, "system version"), -1);
    QVERIFY2(timer.elapsed() >= 450 && timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));

    // Receive-only sent nothing; switched off, questions go out again.
    QCOMPARE(first.commands().size(), 1);
    QCOMPARE(second.commands().size(), 1);
    udp.setReceiveOnly(false);
    QCOMPARE(udp.getString(value, "system version"), 0);
    // With receive-only off, the question goes to the last destination set, the second simulator.
    QCOMPARE(QByteArray(value), QByteArray("2.3.4"));
    QCOMPARE(second.commands().size(), 2);
}

void TestIOManagerUdp::wrongAnswerSkipped_data()
{
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("other parameter") << QByteArray("milvor2 set system name lab");
    QTest::newRow("error reply") << QByteArray("milvor2 err -5 \"unknown\"");
    QTest::newRow("empty datagram") << QByteArray();
}

void TestIOManagerUdp::wrongAnswerSkipped()
{
    QFETCH(QByteArray, answer);

    IOManagerUdp udp(nullptr);
    Peer wrong("127.0.0.1");
    Peer right("127.0.0.1");
    QVERIFY(wrong.isBound() && right.isBound());
    // The empty row is sent as is, so its datagram is zero bytes long.
    QVERIFY(wrong.send(answer.isEmpty() ? answer : withNul(answer), udp.localPort()));
    QVERIFY(right.send(withNul("milvor2 set system version 3.0"), udp.localPort()));

    udp.setReceiveOnly(true);
    char value[IOManager::TextSize];
    uint16_t port = 0;
    // The wrong datagram is read first and yields -32, yet its sender is still recorded as the
    // last source.
    QCOMPARE(udp.getString(value, "system version"), -32);
    udp.lastSource(nullptr, &port);
    QCOMPARE(port, wrong.port());

    // The rejected datagram was consumed, so this call reads the right answer.
    QCOMPARE(udp.getString(value, "system version"), 0);
    QCOMPARE(QByteArray(value), QByteArray("3.0"));
    uint32_t ip = 0;
    udp.lastSource(&ip, &port);
    QCOMPARE(ip, right.ip());
    QCOMPARE(port, right.port());
}

void TestIOManagerUdp::datagramSize_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("reply");

    // The rows place the limit between 199 and 200 bytes of datagram: 199 bytes are accepted with
    // or without a closing NUL, while 200 or more give -3.
    const QByteArray text198(198, 'x');
    const QByteArray text199(199, 'x');
    QTest::newRow("198 characters and NUL") << withNul(text198) << 0 << text198;
    QTest::newRow("199 characters, no NUL") << text199 << 0 << text199;
    // Here the NUL makes the datagram 200 bytes, one too many.
    QTest::newRow("199 characters and NUL") << withNul(text199) << -3 << QByteArray();
    QTest::newRow("1000 bytes") << QByteArray(1000, 'y') << -3 << QByteArray();
}

void TestIOManagerUdp::datagramSize()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, result);
    QFETCH(QByteArray, reply);

    IOManagerUdp udp(nullptr);
    Peer peer("127.0.0.1");
    QVERIFY(peer.isBound());
    QVERIFY(peer.send(datagram, udp.localPort()));
    QVERIFY(peer.send(withNul("milvor2 set system version 1.0"), udp.localPort()));

    udp.setReceiveOnly(true);
    // With the error rows the stale prefill must be cleared to an empty string.
    char text[IOManager::TextSize] = "stale";
    // sendCommand hands back the whole reply line, not just the value.
    QCOMPARE(udp.sendCommand(text, "milvor2 get system version"), result);
    QCOMPARE(QByteArray(text), reply);
    uint16_t port = 0;
    udp.lastSource(nullptr, &port);
    QCOMPARE(port, peer.port());

    // Nothing of the long datagram is left for the next call.
    char value[IOManager::TextSize];
    // An oversized datagram is dropped whole, so the queued short answer is read intact.
    QCOMPARE(udp.getString(value, "system version"), 0);
    QCOMPARE(QByteArray(value), QByteArray("1.0"));
}

void TestIOManagerUdp::preparedTimeLimit()
{
    IOManagerUdp udp(nullptr);
    udp.setDefaultTimeoutUs(0); // so that the prepared time-out is not raised
    udp.setReceiveOnly(true);
    char value[IOManager::TextSize];

    // The 1200 argument gives only the next command a limit that the timer below measures as about
    // 1.2 seconds.
    QCOMPARE(udp.prepareNextCommand(false, 1200, false), 0);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(udp.getString(value, "system version"), -1);
    QVERIFY2(timer.elapsed() >= 1150 && timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));

    // The time-out was for that command only.
    timer.restart();
    // Without a prepared limit the wait falls back to half a second.
    QCOMPARE(udp.getString(value, "system version"), -1);
    QVERIFY2(timer.elapsed() >= 450 && timer.elapsed() < 1100, qPrintable(QString::number(timer.elapsed())));
}

void TestIOManagerUdp::unsupportedOperations()
{
    IOManagerUdp udp(nullptr);
    RecordingRequester requester;
    // Subscriptions are refused with -111, and polling finds no asynchronous reply.
    QCOMPARE(udp.subscribeData("6d", &requester), -111);
    QCOMPARE(udp.unsubscribeData("6d", &requester), -111);
    QCOMPARE(udp.pollAsyncReply(), 0);

    // Nonzero prefills show that lastSource writes zeros when nothing has been received.
    uint32_t ip = 1;
    uint16_t port = 1;
    udp.lastSource(&ip, &port);
    QCOMPARE(ip, 0u);
    QCOMPARE(port, quint16(0));
}

MILVOR2_TEST_MAIN(TestIOManagerUdp)
#include "tst_iomanagerudp.moc"
