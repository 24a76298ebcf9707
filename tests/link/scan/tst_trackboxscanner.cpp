/*
 * Checks TrackboxScanner against ControllerSim instances on loopback, where each simulator's own
 * address stands in for a broadcast address. init installs testNetworks as the scanner's network
 * source, so a test decides which addresses are asked by filling g_networks before calling scan,
 * and cleanup removes the source again. A test shapes the simulators' answers (delayed,
 * duplicated, dropped or overridden), runs scan(0) or scan with a target address, and then
 * compares the returned records and the exact order of UDP questions each simulator received.
 * Interloper adds hand-made datagrams, timed to a question a simulator has seen.
 */
#include "trackboxscanner.h"
#include "controllersim.h"
#include "scantestnetworks.h"
#include "testmain.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUdpSocket>

#include <memory>

namespace {

// Gives the address in the same quint32 form as ScannedController::ip and the target argument of
// scan.
quint32 ipOf(const ControllerSim &sim)
{
    return sim.address().toIPv4Address();
}

// What the selection dialog lists of a record.
QStringList fields(const ScannedController &c)
{
    // The slave flag shows as "slave" or as an empty string, so an expected "" in a comparison
    // means not a slave.
    return {c.hostName, c.serial, c.access, c.version, c.ipText, c.slave ? "slave" : "", c.mac};
}

// Sends one hand-made datagram to the scanner once a controller has received
// a given question (after delayMs); the scanner's port is the question's source.
class Interloper : public QObject
{
public:
    // Binding to port 0 takes any free port; isBound reports whether binding to the given address
    // worked, and tests check it before relying on the datagram being sent.
    Interloper(const ControllerSim &watched, const QString &question, const QHostAddress &from,
               const QByteArray &text, int delayMs = 0)
        : m_watched(watched), m_question(question), m_text(text), m_delayMs(delayMs)
    {
        // The bound address becomes the datagram's source, so passing a different simulator's
        // address makes the reply look as if that controller sent it.
        m_bound = m_socket.bind(from, 0);
        // Polling every 2 ms keeps the gap between the question arriving and the reply being
        // scheduled small next to delays of 150 to 750 ms.
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(2);
    }
    bool isBound() const { return m_bound; }
    bool sent() const { return m_sent; }

private:
    // Walks all of the simulator's received records on each tick; the first match stops the timer,
    // so at most one datagram is ever sent.
    void poll()
    {
        for (const ControllerSim::Received &r : m_watched.received()) {
            if (r.text == m_question.toLatin1()) {
                m_timer.stop();
                // The question's source port is the scanner's socket, so the hand-made reply
                // reaches the same socket the real answers use.
                const quint16 port = r.peerPort;
                QTimer::singleShot(m_delayMs, Qt::PreciseTimer, this, [this, port] {
                    // The NUL is sent with the text; it always goes to LocalHost, whatever address
                    // the socket was bound to.
                    m_socket.writeDatagram(m_text + '\0', QHostAddress::LocalHost, port);
                    m_sent = true;
                });
                return;
            }
        }
    }

    // A reference, so the watched simulator must outlive the Interloper; the tests declare the
    // simulator first, so it is destroyed last.
    const ControllerSim &m_watched;
    QString m_question;
    QByteArray m_text;
    int m_delayMs;
    QUdpSocket m_socket;
    QTimer m_timer;
    bool m_bound = false;
    bool m_sent = false;
};

} // namespace

class TestTrackboxScanner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listsControllersInOrderOfFirstAnswer();
    void destinationsFromLocalNetworks();
    void collectingEndsAfterSilence_data();
    void collectingEndsAfterSilence();
    void detailQuestionsGatedByProtocol_data();
    void detailQuestionsGatedByProtocol();
    void unansweredDetailsReadUnknown();
    void longAnswersAreCut();
    void strayDatagramsDoNotShiftDetails();
    void answerFromOtherAddressIgnored();
    void targetAskedAloneAnyAnswerAccepted();
    void noAnswerGivesEmptyList();
};

// Starts each test with an empty list, so nothing is asked unless the test adds addresses.
void TestTrackboxScanner::init()
{
    g_networks.clear();
    TrackboxScanner::setLocalNetworkSource(testNetworks);
}

void TestTrackboxScanner::cleanup()
{
    TrackboxScanner::setLocalNetworkSource(nullptr);
    g_networks.clear();
}

// Alpha's version answer is held back 200 ms, so beta, although asked second, is listed first;
// beta's duplicate answer must not make a second record. "v2.14.1 build 7" is expected back as
// "v2.14.1", keeping only the first word, and alpha's MAC and both "full" access values come from
// the simulator's defaults.
void TestTrackboxScanner::listsControllersInOrderOfFirstAnswer()
{
    ControllerSim alpha;
    ControllerSim beta;
    QVERIFY(alpha.startOnFreeAddress());
    QVERIFY(beta.startOnFreeAddress());
    alpha.setParameter("system hostname", "alpha");
    alpha.setParameter("system controller_serial", "111");
    alpha.setParameter("system version", "v2.14.1 build 7");
    beta.setParameter("system hostname", "beta");
    beta.setParameter("system controller_serial", "222");
    beta.setParameter("system version", "v2.15.0");
    beta.setParameter("system ethernet_mac", "00:11:22:33:44:55");
    // Alpha is asked first but answers last; beta answers twice.
    alpha.delayReply(Version, 200, 1);
    beta.duplicateReply(Version, 1);
    g_networks = {networkOf(alpha), networkOf(beta)};

    // The window keeps its timers while the scan runs.
    int ticks = 0;
    // ticks above 5 at 20 ms intervals means the event loop ran for more than about 100 ms during
    // the scan, so the scan does not block timers.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);

    TrackboxScanner scanner(50105);
    const QList<ScannedController> found = scanner.scan(0);

    QCOMPARE(found.size(), 2);
    QCOMPARE(fields(found.at(0)),
             QStringList({"beta", "222", "full", "v2.15.0", beta.addressText(), "", "00:11:22:33:44:55"}));
    QCOMPARE(found.at(0).ip, ipOf(beta));
    QCOMPARE(fields(found.at(1)),
             QStringList({"alpha", "111", "full", "v2.14.1", alpha.addressText(), "", "00:1B:2C:3D:4E:5F"}));
    QCOMPARE(found.at(1).ip, ipOf(alpha));

    // No slave question is expected here, and each controller is asked every detail exactly once.
    const QStringList asked{Version, HostName, Serial, Protocol, Access, Mac};
    QCOMPARE(alpha.commands("udp"), asked);
    QCOMPARE(beta.commands("udp"), asked);
    QVERIFY(ticks > 5);
}

void TestTrackboxScanner::destinationsFromLocalNetworks()
{
    ControllerSim alpha;
    ControllerSim beta;
    QVERIFY(alpha.startOnFreeAddress());
    QVERIFY(beta.startOnFreeAddress());
    // Entries without a broadcast address or with one that gives no
    // address are skipped; an address listed twice is asked twice.
    g_networks = {{"::1", ""}, networkOf(alpha), {"10.1.1.1", "0.0.0.0"}, networkOf(alpha), networkOf(beta)};

    TrackboxScanner scanner(50105);
    const QList<ScannedController> found = scanner.scan(0);

    QCOMPARE(found.size(), 2);
    QCOMPARE(alpha.commands("udp"), QStringList({Version, Version, HostName, Serial, Protocol, Access, Mac}));
    QCOMPARE(beta.commands("udp"), QStringList({Version, HostName, Serial, Protocol, Access, Mac}));
}

// The rows expect collecting to stop after roughly 500 ms without a datagram: a 300 ms gap keeps
// beta, a 750 ms gap loses it.
void TestTrackboxScanner::collectingEndsAfterSilence_data()
{
    QTest::addColumn<int>("betaDelayMs");
    QTest::addColumn<int>("otherDatagramMs"); // -1: none
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("second answer 300 ms later") << 300 << -1 << QStringList({"alpha", "beta"});
    QTest::newRow("second answer after 750 ms of silence") << 750 << -1 << QStringList({"alpha"});
    // A datagram that answers something else is no silence: two gaps of
    // 375 ms keep the collection going.
    QTest::newRow("other datagram keeps collecting") << 750 << 375 << QStringList({"alpha", "beta"});
}

void TestTrackboxScanner::collectingEndsAfterSilence()
{
    QFETCH(int, betaDelayMs);
    QFETCH(int, otherDatagramMs);
    QFETCH(QStringList, listed);

    ControllerSim alpha;
    ControllerSim beta;
    QVERIFY(alpha.startOnFreeAddress());
    QVERIFY(beta.startOnFreeAddress());
    alpha.setParameter("system hostname", "alpha");
    beta.setParameter("system hostname", "beta");
    beta.delayReply(Version, betaDelayMs, 1);
    g_networks = {networkOf(alpha), networkOf(beta)};
    // Declared after the simulators, so it is destroyed before the alpha it references.
    std::unique_ptr<Interloper> other;
    if (otherDatagramMs >= 0)
        other.reset(new Interloper(alpha, Version, QHostAddress::LocalHost, "milvor2 err -5 \"unknown\"",
                                   otherDatagramMs));

    TrackboxScanner scanner(50105);
    QStringList names;
    for (const ScannedController &c : scanner.scan(0))
        names << c.hostName;
    QCOMPARE(names, listed);
}

// The rows expect the slave question only with access exactly "none" from protocol 1.7 on, and the
// MAC question from protocol 1.9 on. Versions compare as numbers: 1.12 is above 1.9, though it
// sorts below it as text. A leading "v" is optional, " none" with its space does not count as
// "none", and an unanswered protocol question skips both.
void TestTrackboxScanner::detailQuestionsGatedByProtocol_data()
{
    QTest::addColumn<QString>("protocol"); // empty: not answered
    QTest::addColumn<QString>("access");
    QTest::addColumn<bool>("slaveAsked");
    QTest::addColumn<bool>("slave");
    QTest::addColumn<bool>("macAsked");

    QTest::newRow("1.6, none") << "v1.6" << "none" << false << false << false;
    QTest::newRow("1.7, none") << "v1.7" << "none" << true << true << false;
    QTest::newRow("1.7.0 without v, none") << "1.7.0 rc" << "none" << true << true << false;
    QTest::newRow("1.8, full") << "v1.8" << "full" << false << false << false;
    QTest::newRow("1.9, full") << "v1.9" << "full" << false << false << true;
    QTest::newRow("1.12, none") << "v1.12" << "none" << true << true << true;
    QTest::newRow("2.0, padded none") << "v2.0" << " none" << false << false << true;
    QTest::newRow("not answered, none") << "" << "none" << false << false << false;
}

void TestTrackboxScanner::detailQuestionsGatedByProtocol()
{
    QFETCH(QString, protocol);
    QFETCH(QString, access);
    QFETCH(bool, slaveAsked);
    QFETCH(bool, slave);
    QFETCH(bool, macAsked);

    ControllerSim sim;
    QVERIFY(sim.startOnFreeAddress());
    if (protocol.isEmpty())
        sim.dropReply(Protocol);
    else
        sim.setParameter("system protocol_version", protocol);
    // Access is asked of the controller; the simulator's own access rule
    // would answer "full", so its answer is given outright.
    sim.overrideReply(Access, "milvor2 set system access " + access.toLatin1());
    sim.setParameter("system slave", "yes");
    g_networks = {networkOf(sim)};

    TrackboxScanner scanner(50105);
    const QList<ScannedController> found = scanner.scan(0);

    QCOMPARE(found.size(), 1);
    QStringList asked{Version, HostName, Serial, Protocol, Access};
    if (slaveAsked)
        asked << Slave;
    if (macAsked)
        asked << Mac;
    QCOMPARE(sim.commands("udp"), asked);
    QCOMPARE(found.at(0).slave, slave);
    QCOMPARE(QByteArray(found.at(0).access), access.toLatin1());
    QCOMPARE(QByteArray(found.at(0).mac), QByteArray(macAsked ? "00:1B:2C:3D:4E:5F" : "unknown"));
}

// Each dropped detail is asked once without a retry and reads "unknown"; with the protocol
// unanswered, neither the slave nor the MAC question follows.
void TestTrackboxScanner::unansweredDetailsReadUnknown()
{
    ControllerSim sim;
    QVERIFY(sim.startOnFreeAddress());
    sim.setParameter("system version", "v2.14.1");
    sim.dropReply(HostName);
    sim.dropReply(Serial);
    sim.dropReply(Protocol);
    sim.dropReply(Access);
    g_networks = {networkOf(sim)};

    TrackboxScanner scanner(50105);
    const QList<ScannedController> found = scanner.scan(0);

    QCOMPARE(found.size(), 1);
    QCOMPARE(fields(found.at(0)),
             QStringList({"unknown", "unknown", "unknown", "v2.14.1", sim.addressText(), "", "unknown"}));
    QCOMPARE(sim.commands("udp"), QStringList({Version, HostName, Serial, Protocol, Access}));
}

// Expected cuts: a 20-digit serial keeps 15 characters, "full-access-granted" keeps 15, and a
// 150-character MAC keeps 99.
void TestTrackboxScanner::longAnswersAreCut()
{
    ControllerSim sim;
    QVERIFY(sim.startOnFreeAddress());
    sim.setParameter("system controller_serial", "12345678901234567890");
    sim.overrideReply(Access, "milvor2 set system access full-access-granted");
    sim.setParameter("system ethernet_mac", QString(150, 'm'));
    g_networks = {networkOf(sim)};

    TrackboxScanner scanner(50105);
    const QList<ScannedController> found = scanner.scan(0);

    QCOMPARE(found.size(), 1);
    QCOMPARE(QByteArray(found.at(0).serial), QByteArray("123456789012345"));
    QCOMPARE(QByteArray(found.at(0).access), QByteArray("full-access-gra"));
    QCOMPARE(QByteArray(found.at(0).mac), QByteArray(99, 'm'));
}

void TestTrackboxScanner::strayDatagramsDoNotShiftDetails()
{
    // The host name answer comes twice; its copy arrives while the slow
    // serial answer is awaited. It answers nothing that is asked then and
    // must not push every later answer one question back.
    ControllerSim sim;
    QVERIFY(sim.startOnFreeAddress());
    sim.setParameter("system hostname", "alpha");
    sim.setParameter("system controller_serial", "4711");
    sim.duplicateReply(HostName, 1);
    sim.delayReply(Serial, 150, 1);
    g_networks = {networkOf(sim)};

    TrackboxScanner scanner(50105);
    const QList<ScannedController> found = scanner.scan(0);

    QCOMPARE(found.size(), 1);
    QCOMPARE(fields(found.at(0)),
             QStringList({"alpha", "4711", "full", "v2.14.1", sim.addressText(), "", "00:1B:2C:3D:4E:5F"}));
}

void TestTrackboxScanner::answerFromOtherAddressIgnored()
{
    ControllerSim sim;
    QVERIFY(sim.startOnFreeAddress());
    sim.setParameter("system hostname", "alpha");
    sim.delayReply(HostName, 150, 1);
    g_networks = {networkOf(sim)};
    Interloper impostor(sim, HostName, QHostAddress::LocalHost, "milvor2 set system hostname impostor");
    QVERIFY(impostor.isBound());

    TrackboxScanner scanner(50105);
    const QList<ScannedController> found = scanner.scan(0);

    QVERIFY(impostor.sent());
    QCOMPARE(found.size(), 1);
    QCOMPARE(QByteArray(found.at(0).hostName), QByteArray("alpha"));
    QCOMPARE(QByteArray(found.at(0).serial), QByteArray("10427"));
}

// With a target address the local networks are not asked. An unasked controller's version answer
// is still accepted and listed first because the target answers 150 ms later, and that controller
// is then asked every detail except the version.
void TestTrackboxScanner::targetAskedAloneAnyAnswerAccepted()
{
    ControllerSim target;
    ControllerSim other;    // on a local network, but not asked
    ControllerSim stranger; // answers the version without being asked
    QVERIFY(target.startOnFreeAddress());
    QVERIFY(other.startOnFreeAddress());
    QVERIFY(stranger.startOnFreeAddress());
    target.setParameter("system hostname", "target");
    stranger.setParameter("system hostname", "stranger");
    target.delayReply(Version, 150, 1);
    g_networks = {networkOf(other)};
    Interloper strayAnswer(target, Version, stranger.address(), "milvor2 set system version v9.9.9");
    QVERIFY(strayAnswer.isBound());

    TrackboxScanner scanner(50105);
    const QList<ScannedController> found = scanner.scan(ipOf(target));

    QCOMPARE(found.size(), 2);
    QCOMPARE(QByteArray(found.at(0).hostName), QByteArray("stranger"));
    QCOMPARE(QByteArray(found.at(0).version), QByteArray("v9.9.9"));
    QCOMPARE(found.at(0).ip, ipOf(stranger));
    QCOMPARE(QByteArray(found.at(1).hostName), QByteArray("target"));
    QVERIFY(other.commands().isEmpty());
    QCOMPARE(target.commands("udp"), QStringList({Version, HostName, Serial, Protocol, Access, Mac}));
    QCOMPARE(stranger.commands("udp"), QStringList({HostName, Serial, Protocol, Access, Mac}));
}

// A dropped version answer gives an empty list after about 500 ms of silence, with no second
// version question; an empty network list returns at once.
void TestTrackboxScanner::noAnswerGivesEmptyList()
{
    ControllerSim sim;
    QVERIFY(sim.startOnFreeAddress());
    sim.dropReply(Version);
    g_networks = {networkOf(sim)};

    QElapsedTimer timer;
    timer.start();
    TrackboxScanner scanner(50105);
    QVERIFY(scanner.scan(0).isEmpty());
    QVERIFY2(timer.elapsed() >= 450 && timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(sim.commands("udp"), QStringList{Version});

    // Nothing to ask: the scan is over at once.
    g_networks.clear();
    QVERIFY(scanner.scan(0).isEmpty());
}

MILVOR2_TEST_MAIN(TestTrackboxScanner)
#include "tst_trackboxscanner.moc"
