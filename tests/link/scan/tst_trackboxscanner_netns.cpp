// Real broadcast discovery between two network namespaces joined by a veth
// pair: the scan side (this test's thread) and a controller side with a
// minimal UDP responder. Needs root (CAP_NET_ADMIN and CAP_SYS_ADMIN); the
// test skips without it. Nothing leaves the two namespaces.

#include "trackboxscanner.h"
#include "trackboxselection.h"
#include "sockio.h"
#include "testmain.h"

#include <QComboBox>
#include <QMutex>
#include <QProcess>

#include <atomic>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The scan side holds ScanAddress and the controller side holds ControllerAddress on one /24 veth
// link whose broadcast address is Broadcast.
const char *const ScanAddress = "10.213.7.1";
const char *const ControllerAddress = "10.213.7.2";
const char *const Broadcast = "10.213.7.255";

// Fails if ip runs past 10 s, crashes or exits non-zero; only then, and only when error is given,
// does error receive the command line and the trimmed standard error.
bool runIp(const QStringList &arguments, QString *error = nullptr)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), arguments);
    if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("ip %1: %2").arg(arguments.join(' '),
                                                     QString::fromLocal8Bit(ip.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

// Named namespaces made by "ip netns add" are files under /run/netns; returns -1 when the open
// fails.
int openNamespace(const QString &name)
{
    return ::open(QByteArray("/run/netns/" + name.toLatin1()).constData(), O_RDONLY | O_CLOEXEC);
}

// The controller's side: answers "milvor2 get system ..." from a table and
// records each question with the address it was sent to.
class Responder
{
public:
    // destination comes from IP_PKTINFO, so it tells a broadcast question from a unicast one; it
    // stays empty if no such control message arrived.
    struct Question
    {
        QByteArray text;
        QString source;
        QString destination;
    };

    // setns changes only the calling thread's namespace, so the responder thread moves to the
    // controller side while the caller stays put. The socket is bound to every address on port
    // 50105, so it receives broadcast and unicast questions alike. state is a local that the
    // thread writes before start returns and never touches afterwards.
    bool start(int namespaceFd)
    {
        std::atomic<int> state{0}; // 1 ready, -1 failed
        m_thread = std::thread([this, namespaceFd, &state] {
            if (::setns(namespaceFd, CLONE_NEWNET) != 0) {
                state = -1;
                return;
            }
            m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            const int on = 1;
            ::setsockopt(m_fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
            sockaddr_in any = {};
            any.sin_family = AF_INET;
            any.sin_port = htons(50105);
            if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&any), sizeof any) != 0) {
                state = -1;
                return;
            }
            state = 1;
            serve();
        });
        // Waits in 1 ms steps until the thread reports readiness or failure.
        while (state == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return state == 1;
    }

    // The serve loop checks m_stop at least every 20 ms; the thread is joined before the socket is
    // closed, so it never works on a closed descriptor.
    ~Responder()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // The mutex is needed because serve appends from its own thread.
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_questions.clear();
    }

    // Returns a copy taken under the lock, so callers may read it while questions keep arriving.
    QList<Question> questions() const
    {
        QMutexLocker lock(&m_mutex);
        return m_questions;
    }

private:
    // Polls with a 20 ms limit so that the stop flag is seen soon after it is set.
    void serve()
    {
        while (!m_stop) {
            pollfd p = {m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buffer[300];
            char control[256];
            sockaddr_in from = {};
            // One byte is kept free for the terminator written after the datagram.
            iovec io = {buffer, sizeof buffer - 1};
            msghdr message = {};
            message.msg_name = &from;
            message.msg_namelen = sizeof from;
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(m_fd, &message, 0);
            if (n <= 0)
                continue;
            buffer[n] = '\0';
            QString destination;
            for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
                if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                    in_pktinfo info;
                    std::memcpy(&info, CMSG_DATA(c), sizeof info);
                    destination = QString::fromLatin1(::inet_ntoa(info.ipi_addr));
                }
            }
            // Stops at the first NUL, so a trailing terminator sent by the scanner is not part of
            // the text.
            const QByteArray text(buffer);
            {
                // Records every datagram, including ones it will not answer (such as the link
                // probe), before deciding on a reply.
                QMutexLocker lock(&m_mutex);
                m_questions.append({text, QString::fromLatin1(::inet_ntoa(from.sin_addr)), destination});
            }
            const QByteArray head("milvor2 get ");
            if (!text.startsWith(head))
                continue;
            // For example, "milvor2 get system version" gives "system version" and the reply
            // "milvor2 set system version v2.14.1"; a parameter missing from the table gets no
            // reply.
            const QByteArray parameter = text.mid(head.size());
            const QByteArray value = m_values.value(parameter);
            if (value.isEmpty())
                continue;
            // The reply goes back to the sender's address and port with its terminating NUL
            // included.
            const QByteArray reply = "milvor2 set " + parameter + ' ' + value;
            ::sendto(m_fd, reply.constData(), size_t(reply.size()) + 1, 0, reinterpret_cast<sockaddr *>(&from),
                     sizeof from);
        }
    }

    // With protocol v1.12 and access "full", the scanner asks six questions and no slave question,
    // matching the count checked in broadcastOnLocalNetworks.
    const QMap<QByteArray, QByteArray> m_values{{"system version", "v2.14.1"},
                                                {"system hostname", "netns-ctl"},
                                                {"system controller_serial", "5150"},
                                                {"system protocol_version", "v1.12"},
                                                {"system access", "full"},
                                                {"system ethernet_mac", "02:00:00:00:07:02"}};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_fd = -1;
    mutable QMutex m_mutex;
    QList<Question> m_questions;
};

// Network list used only by failedSendEndsScan; the other tests use the interfaces.
QList<LocalNetwork> g_netnsNetworks;
QList<LocalNetwork> netnsTestNetworks()
{
    return g_netnsNetworks;
}

} // namespace

class TestTrackboxScannerNetns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void broadcastOnLocalNetworks();
    void subnetAsTarget();
    void failedSendEndsScan();
    void subnetListFromInterfaces();

private:
    QString m_scanSide;
    QString m_controllerSide;
    // The namespace this thread started in; cleanupTestCase moves back to it.
    int m_originalFd = -1;
    int m_scanFd = -1;
    int m_controllerFd = -1;
    // Set once the first namespace exists, so cleanupTestCase deletes both names even if a later
    // step skipped.
    bool m_created = false;
    std::unique_ptr<Responder> m_responder;
    // Any question the scan sends to loopback port 50105 on the scan side lands on this socket.
    int m_loopbackWatch = -1; // the scan side's loopback, port 50105
};

void TestTrackboxScannerNetns::initTestCase()
{
    if (::geteuid() != 0)
        QSKIP("Broadcast discovery between network namespaces needs root (ip netns add, setns); "
              "run the suite as root to include it. The loopback tests cover the rest.");

    // The process id in every name keeps concurrent runs from clashing; the veth names stay
    // shorter because Linux caps interface names at 15 characters.
    const QString tag = QString::number(::getpid());
    m_scanSide = "mv2scan" + tag + "s";
    m_controllerSide = "mv2scan" + tag + "c";
    const QString scanLink = "mv2s" + tag;
    const QString controllerLink = "mv2c" + tag;

    QString error;
    if (!runIp({"netns", "add", m_scanSide}, &error))
        QSKIP(qPrintable("Cannot build network namespaces here (" + error + "); skipped."));
    m_created = true;
    // The veth pair is made on the scan side with its peer moved to the controller side; each
    // address gets an explicit broadcast, and the scan side's loopback is brought up for the
    // loopback watch.
    const QList<QStringList> steps = {
        {"netns", "add", m_controllerSide},
        {"-n", m_scanSide, "link", "add", scanLink, "type", "veth", "peer", "name", controllerLink, "netns",
         m_controllerSide},
        {"-n", m_scanSide, "addr", "add", QString(ScanAddress) + "/24", "broadcast", Broadcast, "dev", scanLink},
        {"-n", m_controllerSide, "addr", "add", QString(ControllerAddress) + "/24", "broadcast", Broadcast, "dev",
         controllerLink},
        {"-n", m_scanSide, "link", "set", "lo", "up"},
        {"-n", m_scanSide, "link", "set", scanLink, "up"},
        {"-n", m_controllerSide, "link", "set", controllerLink, "up"},
    };
    for (const QStringList &step : steps)
        if (!runIp(step, &error))
            QSKIP(qPrintable("Cannot build the test network (" + error + "); skipped."));

    // Opened before this thread leaves its namespace, because /proc/self/ns/net describes the
    // current namespace.
    m_originalFd = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    m_scanFd = openNamespace(m_scanSide);
    m_controllerFd = openNamespace(m_controllerSide);
    QVERIFY(m_originalFd >= 0 && m_scanFd >= 0 && m_controllerFd >= 0);

    m_responder.reset(new Responder);
    // The responder moves itself to the controller side from its own thread.
    QVERIFY(m_responder->start(m_controllerFd));

    // This thread, and the scan threads it starts, live on the scan side.
    QCOMPARE(::setns(m_scanFd, CLONE_NEWNET), 0);

    m_loopbackWatch = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in loopback = {};
    loopback.sin_family = AF_INET;
    loopback.sin_port = htons(50105);
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::bind(m_loopbackWatch, reinterpret_cast<sockaddr *>(&loopback), sizeof loopback), 0);

    // The link may need a moment before it carries datagrams.
    const auto ping = [] {
        SockioSocket *probe = nullptr;
        if (sockioUdpOpen(&probe, 0, SOCKIO_UDP_ANY_PORT) != 0)
            return;
        sockioUdpSendTo(probe, "ping", 5, sockioResolveHost(ControllerAddress), 50105, 100000);
        sockioClose(probe);
    };
    QTRY_VERIFY_WITH_TIMEOUT((ping(), !m_responder->questions().isEmpty()), 5000);
    // Lets any pings still in flight arrive before the record is cleared, so they are not counted
    // by the first test.
    QTest::qWait(200);
    m_responder->clear();
}

// Returns to the original namespace first, then destroys the responder, which joins its thread,
// before closing descriptors and deleting both namespaces.
void TestTrackboxScannerNetns::cleanupTestCase()
{
    if (m_originalFd >= 0)
        ::setns(m_originalFd, CLONE_NEWNET);
    m_responder.reset();
    for (int fd : {m_loopbackWatch, m_originalFd, m_scanFd, m_controllerFd})
        if (fd >= 0)
            ::close(fd);
    if (m_created) {
        runIp({"netns", "delete", m_scanSide});
        runIp({"netns", "delete", m_controllerSide});
    }
}

// Without a source the scanner lists the scan side's real interfaces.
void TestTrackboxScannerNetns::init()
{
    TrackboxScanner::setLocalNetworkSource(nullptr);
}

// Drains the loopback watch so that a datagram left by one test does not break the next test's
// check of loopback.
void TestTrackboxScannerNetns::cleanup()
{
    TrackboxScanner::setLocalNetworkSource(nullptr);
    char buffer[300];
    while (::recv(m_loopbackWatch, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

// Only the veth interface counts, so the responder sees six questions: the version question comes
// by broadcast from ScanAddress, and the details follow by unicast to ControllerAddress.
void TestTrackboxScannerNetns::broadcastOnLocalNetworks()
{
    const int before = m_responder->questions().size();
    TrackboxScanner scanner(50105);
    const QList<ScannedController> found = scanner.scan(0);

    QCOMPARE(found.size(), 1);
    QCOMPARE(QByteArray(found.at(0).ipText), QByteArray(ControllerAddress));
    QCOMPARE(QByteArray(found.at(0).hostName), QByteArray("netns-ctl"));
    QCOMPARE(QByteArray(found.at(0).serial), QByteArray("5150"));
    QCOMPARE(QByteArray(found.at(0).mac), QByteArray("02:00:00:00:07:02"));

    const QList<Responder::Question> questions = m_responder->questions().mid(before);
    QCOMPARE(questions.size(), 6);
    QCOMPARE(questions.at(0).text, QByteArray("milvor2 get system version"));
    QCOMPARE(questions.at(0).destination, QString(Broadcast));
    QCOMPARE(questions.at(0).source, QString(ScanAddress));
    QCOMPARE(questions.at(1).text, QByteArray("milvor2 get system hostname"));
    QCOMPARE(questions.at(1).destination, QString(ControllerAddress));

    // The loopback interface is no network to scan.
    char buffer[300];
    // -1 from a non-blocking receive means nothing was queued, so no question was sent to
    // loopback.
    QCOMPARE(int(::recv(m_loopbackWatch, buffer, sizeof buffer, MSG_DONTWAIT)), -1);
}

// Passing the broadcast address as the target makes the first question go to that broadcast
// address.
void TestTrackboxScannerNetns::subnetAsTarget()
{
    const int before = m_responder->questions().size();
    TrackboxScanner scanner(50105);
    const QList<ScannedController> found = scanner.scan(sockioResolveHost(Broadcast));

    QCOMPARE(found.size(), 1);
    QCOMPARE(QByteArray(found.at(0).hostName), QByteArray("netns-ctl"));
    QCOMPARE(m_responder->questions().value(before).destination, QString(Broadcast));
}

// QTRY_COMPARE waits for the single answered question; the later 100 ms wait confirms that no
// detail questions follow it.
void TestTrackboxScannerNetns::failedSendEndsScan()
{
    // The first question goes out and is answered; the second has no route
    // on the scan side, so the scan collects nothing at all.
    g_netnsNetworks = {{ScanAddress, Broadcast}, {"10.250.0.1", "10.250.0.255"}};
    TrackboxScanner::setLocalNetworkSource(netnsTestNetworks);
    const int before = m_responder->questions().size();

    TrackboxScanner scanner(50105);
    QVERIFY(scanner.scan(0).isEmpty());
    QTRY_COMPARE(m_responder->questions().size(), before + 1);
    QTest::qWait(100);
    QCOMPARE(m_responder->questions().size(), before + 1);
}

// An empty fixed subnet leaves the list built from interfaces: "(all subnets)" followed by the
// veth's broadcast address only, with nothing for loopback.
void TestTrackboxScannerNetns::subnetListFromInterfaces()
{
    TrackboxSelection dialog;
    dialog.setFixSubnet(QString());
    const QComboBox *subnet = dialog.findChild<QComboBox *>("cb_fixSubnet");
    QStringList entries;
    for (int i = 0; i < subnet->count(); ++i)
        entries << subnet->itemText(i);
    QCOMPARE(entries, QStringList({"(all subnets)", Broadcast}));
}

MILVOR2_TEST_MAIN(TestTrackboxScannerNetns)
#include "tst_trackboxscanner_netns.moc"
