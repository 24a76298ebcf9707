/*
 * Checks the sockio layer directly: the millisecond clock and sleep, packing and splitting IPv4
 * addresses, host lookup, threads, the re-entrant mutex, UDP open, send and receive with their
 * time limits and options, waiting on several sockets, and TCP connect, listen, send and receive.
 * Each test opens its own sockets on loopback with system-chosen ports, so only the thread
 * counters below are shared. Sock closes a sockio socket at scope end, and TcpPeer plays the far
 * end with plain POSIX calls. The tests expect 0 for success, -1 for a timeout or nothing waiting,
 * -2 for a refused call, -3 for a datagram that fills the buffer and -22 for a closed connection.
 */
#include "testmain.h"

#include "sockio.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Host byte order; sockio takes addresses this way, and TcpPeer converts with htonl only for its
// own POSIX bind.
const uint32_t kLoopback = 0x7F000001;
// Sockio time limits are in microseconds, so this is a one-second limit.
const uint32_t kSecondUs = 1000000;

// Closes the record at scope end so a failing check leaks nothing.
struct Sock
{
    // Null means nothing to close; tests that close by hand reset it to nullptr so the destructor
    // does not close the socket twice.
    SockioSocket *s = nullptr;
    ~Sock()
    {
        if (s)
            sockioClose(s);
    }
};

// Asks only for the port (the address pointer is null). Yields 0 when the query fails and, as
// udpOpenBinding expects, for a UDP socket not yet bound.
uint16_t localPort(SockioSocket *s)
{
    uint16_t port = 0;
    return sockioLocalAddress(s, nullptr, &port) == 0 ? port : 0;
}

// The receiver must already hold a port, since its current local port is the destination.
int sendText(SockioSocket *from, SockioSocket *to, const QByteArray &text)
{
    return sockioUdpSendTo(from, text.constData(), text.size(), kLoopback, localPort(to), kSecondUs);
}

// The controller side of a stream connection, on 127.0.0.1 with a port of
// the system's choosing.
struct TcpPeer
{
    // Descriptors are -1 while closed, which the destructor and closeConnection rely on.
    int listener = -1;
    int accepted = -1;
    uint16_t port = 0;

    ~TcpPeer()
    {
        if (accepted >= 0)
            ::close(accepted);
        if (listener >= 0)
            ::close(listener);
    }

    // Binds port 0 on loopback so the system picks a free port, then reads it back with
    // getsockname. With reallyListen false the port stays taken but connects are refused. On any
    // failure it returns false; a descriptor already opened is still closed by the destructor.
    bool listen(bool reallyListen = true)
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a;
        std::memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(kLoopback);
        socklen_t len = sizeof a;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || (reallyListen && ::listen(listener, 4) != 0)
            || ::getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return false;
        port = ntohs(a.sin_port);
        return true;
    }

    // Blocks until a connection is queued, so the sockio side must connect first.
    bool accept()
    {
        accepted = ::accept(listener, nullptr, nullptr);
        return accepted >= 0;
    }

    // The client's port as the peer sees it; 0 if the query fails.
    uint16_t remotePort() const
    {
        sockaddr_in a;
        socklen_t len = sizeof a;
        if (::getpeername(accepted, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return 0;
        return ntohs(a.sin_port);
    }

    // Both ways end in -22 on the sockio side, as tcpPeerClosed shows.
    void closeConnection(bool reset)
    {
        if (reset) {
            linger l;
            l.l_onoff = 1;
            l.l_linger = 0; // close with RST instead of FIN
            ::setsockopt(accepted, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        ::close(accepted);
        // Marks the descriptor closed so the destructor does not close it again.
        accepted = -1;
    }
};

// Filled by countingThread; the test reads them only after every thread has counted in.
std::atomic<int> g_threadCount{0};
std::atomic<int> g_threadSum{0};
// One bit per argument, so arguments must stay below 64; the test uses 0 to 49.
std::atomic<unsigned long long> g_threadSeen{0};
// Starts true and is cleared if any thread runs on the caller's thread.
std::atomic<bool> g_threadElsewhere{true};
std::thread::id g_mainThread;

void countingThread(void *argument)
{
    // The pointer carries a small integer, not an address.
    const int value = int(reinterpret_cast<intptr_t>(argument));
    if (std::this_thread::get_id() == g_mainThread)
        g_threadElsewhere = false;
    g_threadSum += value;
    // The mask catches lost or repeated arguments that a sum could hide: 2 and 4 add up like 3 and
    // 3, but set different bits.
    g_threadSeen |= 1ULL << value;
    ++g_threadCount;
}

} // namespace

class TestSockio : public QObject
{
    Q_OBJECT

private slots:
    void clockAndSleepCountMilliseconds();
    void timeDiffWraps_data();
    void timeDiffWraps();
    void joinAndSplitIp_data();
    void joinAndSplitIp();
    void resolveHost_data();
    void resolveHost();

    void startThreadPassesEachArgument();
    void mutexIsReentrantAndExclusive();

    void waitsHonourTimeLimit_data();
    void waitsHonourTimeLimit();
    void udpOpenBinding();
    void udpSendErrors_data();
    void udpSendErrors();
    void fullDatagram_data();
    void fullDatagram();
    void newestOnly_data();
    void newestOnly();
    void waitReadableIndex_data();
    void waitReadableIndex();

    void tcpRoundTrip();
    void tcpConnectRefused();
    void tcpPeerClosed_data();
    void tcpPeerClosed();
    void tcpSendToClosedPeer();
    void tcpListenOnEveryAddress();
    void tcpListenOnTakenPort();
};

// Times one sleep with both the sockio clock and QElapsedTimer; the sockio readings lie inside the
// timer's window, so the sockio interval may exceed the timer's by at most one millisecond of
// rounding.
void TestSockio::clockAndSleepCountMilliseconds()
{
    QElapsedTimer timer;
    timer.start();
    const unsigned before = sockioTimeMs();
    sockioSleepMs(60);
    // The difference goes through sockioTimeDiffMs so a counter wrap during the sleep still gives
    // a small value.
    const unsigned clock = sockioTimeDiffMs(sockioTimeMs(), before);
    const qint64 real = timer.elapsed();
    QVERIFY2(real >= 60, qPrintable(QString::number(real)));
    // The clock's interval lies inside the timer's.
    QVERIFY2(clock >= 60 && qint64(clock) <= real + 1,
             qPrintable(QString("clock %1 ms, real %2 ms").arg(clock).arg(real)));
}

void TestSockio::timeDiffWraps_data()
{
    QTest::addColumn<unsigned>("later");
    QTest::addColumn<unsigned>("earlier");
    QTest::addColumn<unsigned>("diff");
    QTest::newRow("plain") << 1000u << 400u << 600u;
    QTest::newRow("equal") << 77u << 77u << 0u;
    // Subtraction works modulo 2^32: from 0xFFFFFFFB five steps reach 0 and five more reach 5,
    // giving 10.
    QTest::newRow("across wrap") << 5u << 0xFFFFFFFBu << 10u;
    QTest::newRow("max to zero") << 0u << 0xFFFFFFFFu << 1u;
}

void TestSockio::timeDiffWraps()
{
    QFETCH(unsigned, later);
    QFETCH(unsigned, earlier);
    QFETCH(unsigned, diff);
    QCOMPARE(sockioTimeDiffMs(later, earlier), diff);
}

void TestSockio::joinAndSplitIp_data()
{
    QTest::addColumn<unsigned>("b1");
    QTest::addColumn<unsigned>("b2");
    QTest::addColumn<unsigned>("b3");
    QTest::addColumn<unsigned>("b4");
    QTest::addColumn<uint>("ip");
    QTest::newRow("10.0.0.1") << 10u << 0u << 0u << 1u << 0x0A000001u;
    QTest::newRow("first byte most significant") << 192u << 168u << 0u << 255u << 0xC0A800FFu;
    QTest::newRow("all ones") << 255u << 255u << 255u << 255u << 0xFFFFFFFFu;
    // Any byte above 255 makes the join return 0, whichever position it is in.
    QTest::newRow("last byte 256") << 192u << 168u << 0u << 256u << 0u;
    QTest::newRow("first byte 256") << 256u << 0u << 0u << 1u << 0u;
    QTest::newRow("middle byte far out") << 1u << 1000u << 0u << 1u << 0u;
}

void TestSockio::joinAndSplitIp()
{
    QFETCH(unsigned, b1);
    QFETCH(unsigned, b2);
    QFETCH(unsigned, b3);
    QFETCH(unsigned, b4);
    QFETCH(uint, ip);
    QCOMPARE(uint(sockioJoinIp(b1, b2, b3, b4)), ip);
    // Rows expecting 0 are rejected joins, so there is nothing to split back.
    if (ip == 0)
        return;
    // The 999 start values show that each output is really written.
    unsigned s1 = 999, s2 = 999, s3 = 999, s4 = 999;
    sockioSplitIp(&s1, &s2, &s3, &s4, ip);
    QCOMPARE(s1, b1);
    QCOMPARE(s2, b2);
    QCOMPARE(s3, b3);
    QCOMPARE(s4, b4);
}

void TestSockio::resolveHost_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("ip");
    QTest::newRow("dotted loopback") << QByteArray("127.0.0.1") << uint(kLoopback);
    QTest::newRow("dotted, byte order") << QByteArray("10.1.2.3") << 0x0A010203u;
    QTest::newRow("host name") << QByteArray("localhost") << uint(kLoopback);
    // The .invalid domain is reserved and never resolves, so lookup failure yields 0.
    QTest::newRow("unresolvable") << QByteArray("nohost.invalid") << 0u;
    QTest::newRow("empty") << QByteArray("") << 0u;
}

void TestSockio::resolveHost()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, ip);
    QCOMPARE(uint(sockioResolveHost(text.constData())), ip);
}

void TestSockio::startThreadPassesEachArgument()
{
    // Each start record is on the caller's stack and reused by the next
    // start; a thread reading it too late would see another argument.
    g_mainThread = std::this_thread::get_id();
    // Fifty threads fill bits 0 to 49, so the mask must be (1 << 50) - 1 and the sum 0 + ... + 49
    // = 1225.
    const int threads = 50;
    for (int i = 0; i < threads; ++i)
        QCOMPARE(sockioStartThread(countingThread, reinterpret_cast<void *>(intptr_t(i))), 0);
    // The threads are never joined, so QTRY polls until all fifty have counted in.
    QTRY_COMPARE(g_threadCount.load(), threads);
    QCOMPARE(g_threadSeen.load(), (1ULL << threads) - 1);
    QCOMPARE(g_threadSum.load(), threads * (threads - 1) / 2);
    QVERIFY(g_threadElsewhere.load());
}

void TestSockio::mutexIsReentrantAndExclusive()
{
    SockioMutex *mutex = nullptr;
    QCOMPARE(sockioMutexCreate(&mutex), 0);
    QVERIFY(mutex);

    // Runs a try-lock, or only an unlock, on a fresh thread and joins it, so ownership is checked
    // from a thread that is not the owner; a successful try-lock is undone to leave the mutex as
    // it was.
    auto fromOtherThread = [mutex](bool unlockOnly) {
        int rc = 0;
        std::thread t([&] {
            if (unlockOnly) {
                rc = sockioMutexUnlock(mutex);
                return;
            }
            rc = sockioMutexTryLock(mutex);
            if (rc == 0)
                sockioMutexUnlock(mutex);
        });
        t.join();
        return rc;
    };

    QCOMPARE(fromOtherThread(false), 0); // created unowned
    QCOMPARE(sockioMutexLock(mutex), 0);
    // Together with the lock above and the try-lock below, the owner holds it three times, which
    // the three unlocks that follow undo.
    QCOMPARE(sockioMutexLock(mutex), 0);    // the owner re-locks without blocking
    QCOMPARE(sockioMutexTryLock(mutex), 0); // also by trying
    QCOMPARE(fromOtherThread(false), -1);
    QCOMPARE(fromOtherThread(true), -1);    // only the owner may unlock
    QCOMPARE(sockioMutexUnlock(mutex), 0);
    QCOMPARE(sockioMutexUnlock(mutex), 0);
    QCOMPARE(fromOtherThread(false), -1);   // still held once
    QCOMPARE(sockioMutexUnlock(mutex), 0);
    QCOMPARE(fromOtherThread(false), 0);
    QCOMPARE(sockioMutexDestroy(mutex), 0);
}

// Each row waits on sockets that have nothing to read, so every call must time out.
void TestSockio::waitsHonourTimeLimit_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<uint>("timeoutUs");
    QTest::newRow("udp receive, 0") << "udp" << 0u;
    QTest::newRow("udp receive, 150 ms") << "udp" << 150000u;
    QTest::newRow("udp receive, 1.2 s") << "udp" << 1200000u;
    QTest::newRow("udp receive from, 0") << "udpFrom" << 0u;
    QTest::newRow("tcp receive, 0") << "tcp" << 0u;
    QTest::newRow("tcp receive, 150 ms") << "tcp" << 150000u;
    QTest::newRow("wait one, 0") << "waitOne" << 0u;
    QTest::newRow("wait several, 0") << "waitMany" << 0u;
    QTest::newRow("wait several, 150 ms") << "waitMany" << 150000u;
}

void TestSockio::waitsHonourTimeLimit()
{
    QFETCH(QString, call);
    QFETCH(uint, timeoutUs);

    Sock a, b, tcp;
    TcpPeer peer;
    QCOMPARE(sockioUdpOpen(&a.s, 0, SOCKIO_UDP_ANY_PORT), 0);
    QCOMPARE(sockioUdpOpen(&b.s, 0, SOCKIO_UDP_ANY_PORT), 0);
    // The TCP row needs a connected peer that never sends.
    if (call == "tcp") {
        QVERIFY(peer.listen());
        QCOMPARE(sockioTcpConnect(&tcp.s, kLoopback, peer.port), 0);
        QVERIFY(peer.accept());
    }

    char buffer[64];
    SockioSocket *both[] = {a.s, b.s};
    // The sentinel must survive a timeout: no index is written when nothing is readable.
    int index = -5;
    QElapsedTimer timer;
    timer.start();
    int rc = 99;
    if (call == "udp")
        rc = sockioUdpReceive(a.s, buffer, sizeof buffer, timeoutUs, 0);
    else if (call == "udpFrom")
        rc = sockioUdpReceiveFrom(a.s, buffer, sizeof buffer, nullptr, nullptr, timeoutUs, 0);
    else if (call == "tcp")
        rc = sockioTcpReceive(tcp.s, buffer, sizeof buffer, timeoutUs);
    else if (call == "waitOne")
        rc = sockioWaitReadable(both, 1, &index, timeoutUs);
    else
        rc = sockioWaitReadable(both, 2, &index, timeoutUs);
    const qint64 elapsed = timer.elapsed();

    QCOMPARE(rc, -1);
    QCOMPARE(index, -5);
    // The window allows one millisecond of rounding below and 500 ms of scheduling slack above;
    // for 150000 us it is 149 to 650 ms, and a zero limit must return within 500 ms.
    const qint64 limitMs = timeoutUs / 1000;
    QVERIFY2(elapsed >= limitMs - 1 && elapsed <= limitMs + 500,
             qPrintable(QString("waited %1 ms").arg(elapsed)));
}

void TestSockio::udpOpenBinding()
{
    // Any free port.
    Sock any;
    QCOMPARE(sockioUdpOpen(&any.s, 0, SOCKIO_UDP_ANY_PORT), 0);
    // Starting at 1 shows the call really writes 0 for all local addresses.
    uint32_t ip = 1;
    uint16_t port = 0;
    QCOMPARE(sockioLocalAddress(any.s, &ip, &port), 0);
    QCOMPARE(ip, 0u); // all local addresses
    QVERIFY(port != 0);

    // Port 0 without option: unbound until the first send, whose sender
    // address the receiver then sees.
    Sock lazy;
    QCOMPARE(sockioUdpOpen(&lazy.s, 0, 0), 0);
    QCOMPARE(localPort(lazy.s), uint16_t(0));
    QCOMPARE(sendText(lazy.s, any.s, "hello"), 0);
    const uint16_t lazyPort = localPort(lazy.s);
    QVERIFY(lazyPort != 0);
    char buffer[32];
    uint32_t fromIp = 0;
    uint16_t fromPort = 0;
    QCOMPARE(sockioUdpReceiveFrom(any.s, buffer, sizeof buffer, &fromIp, &fromPort, kSecondUs, 0), 5);
    QCOMPARE(QByteArray(buffer, 5), QByteArray("hello"));
    QCOMPARE(fromIp, kLoopback);
    QCOMPARE(fromPort, lazyPort);

    // A given port: refused while taken (and nothing handed out), bound once free.
    SockioSocket *refused = reinterpret_cast<SockioSocket *>(1);
    // The port is still held by any, so binding it again is refused with -2.
    QCOMPARE(sockioUdpOpen(&refused, port, SOCKIO_UDP_BROADCAST), -2);
    QVERIFY(!refused);
    Sock fixed;
    // Closing any frees its port for the fixed-port open below.
    QCOMPARE(sockioClose(any.s), 0);
    any.s = nullptr;
    QCOMPARE(sockioUdpOpen(&fixed.s, port, SOCKIO_UDP_BROADCAST | SOCKIO_UDP_MULTICAST), 0);
    QCOMPARE(localPort(fixed.s), port);
    // The lazily bound socket keeps the port it got on its first send.
    QCOMPARE(sendText(lazy.s, fixed.s, "again"), 0);
    QCOMPARE(sockioUdpReceive(fixed.s, buffer, sizeof buffer, kSecondUs, 0), 5);
}

void TestSockio::udpSendErrors_data()
{
    QTest::addColumn<uint>("ip");
    QTest::addColumn<int>("length");
    // Both are refused by the system before anything leaves the host.
    QTest::newRow("broadcast without the option") << 0xFFFFFFFFu << 4;
    QTest::newRow("datagram too long") << uint(kLoopback) << 70000;
}

void TestSockio::udpSendErrors()
{
    QFETCH(uint, ip);
    QFETCH(int, length);
    Sock s, rx;
    QCOMPARE(sockioUdpOpen(&s.s, 0, SOCKIO_UDP_ANY_PORT), 0);
    QCOMPARE(sockioUdpOpen(&rx.s, 0, SOCKIO_UDP_ANY_PORT), 0);
    const QByteArray data(length, 'x');
    // Both rows expect -2, the code for a send the system rejects.
    QCOMPARE(sockioUdpSendTo(s.s, data.constData(), length, ip, localPort(rx.s), kSecondUs), -2);
}

void TestSockio::fullDatagram_data()
{
    QTest::addColumn<bool>("withSender");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("expected");
    // The buffer holds 16 bytes.
    QTest::newRow("one byte short") << false << 15 << 0 << 15;
    // A datagram that exactly fills the 16 bytes gets -3 like a longer one unless
    // SOCKIO_RECV_ALLOW_FULL is given; with it, both return 16 and the first 16 bytes.
    QTest::newRow("exactly full") << false << 16 << 0 << -3;
    QTest::newRow("exactly full, allowed") << false << 16 << int(SOCKIO_RECV_ALLOW_FULL) << 16;
    QTest::newRow("longer, truncated") << false << 40 << 0 << -3;
    QTest::newRow("longer, allowed") << false << 40 << int(SOCKIO_RECV_ALLOW_FULL) << 16;
    QTest::newRow("from: exactly full") << true << 16 << 0 << -3;
    QTest::newRow("from: exactly full, allowed") << true << 16 << int(SOCKIO_RECV_ALLOW_FULL) << 16;
    QTest::newRow("newest: exactly full") << false << 16 << int(SOCKIO_RECV_NEWEST) << -3;
    QTest::newRow("newest: exactly full, allowed")
        << false << 16 << int(SOCKIO_RECV_NEWEST | SOCKIO_RECV_ALLOW_FULL) << 16;
}

void TestSockio::fullDatagram()
{
    QFETCH(bool, withSender);
    QFETCH(int, length);
    QFETCH(int, options);
    QFETCH(int, expected);
    Sock tx, rx;
    QCOMPARE(sockioUdpOpen(&tx.s, 0, SOCKIO_UDP_ANY_PORT), 0);
    QCOMPARE(sockioUdpOpen(&rx.s, 0, SOCKIO_UDP_ANY_PORT), 0);
    QByteArray data;
    // A letter pattern makes the prefix comparison catch bytes copied to the wrong place.
    for (int i = 0; i < length; ++i)
        data.append(char('a' + i % 26));
    QCOMPARE(sendText(tx.s, rx.s, data), 0);

    // One byte more than the 16 passed to the receive, kept zero as a guard.
    char buffer[17];
    std::memset(buffer, 0, sizeof buffer);
    const int rc = withSender
        ? sockioUdpReceiveFrom(rx.s, buffer, 16, nullptr, nullptr, kSecondUs, options)
        : sockioUdpReceive(rx.s, buffer, 16, kSecondUs, options);
    QCOMPARE(rc, expected);
    QCOMPARE(buffer[16], '\0'); // never written past the given size
    if (rc > 0)
        QCOMPARE(QByteArray(buffer, rc), data.left(rc));
}

void TestSockio::newestOnly_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<bool>("fromSecondSender");
    QTest::addColumn<QByteArray>("next"); // empty: nothing left
    // Two datagrams come from tx1 and the last from tx2; with SOCKIO_RECV_NEWEST only "three" is
    // returned and the older ones are gone.
    QTest::newRow("newest only") << int(SOCKIO_RECV_NEWEST) << QByteArray("three") << true << QByteArray();
    QTest::newRow("in order") << 0 << QByteArray("one") << false << QByteArray("two");
}

void TestSockio::newestOnly()
{
    QFETCH(int, options);
    QFETCH(QByteArray, first);
    QFETCH(bool, fromSecondSender);
    QFETCH(QByteArray, next);
    Sock tx1, tx2, rx;
    QCOMPARE(sockioUdpOpen(&tx1.s, 0, SOCKIO_UDP_ANY_PORT), 0);
    QCOMPARE(sockioUdpOpen(&tx2.s, 0, SOCKIO_UDP_ANY_PORT), 0);
    QCOMPARE(sockioUdpOpen(&rx.s, 0, SOCKIO_UDP_ANY_PORT), 0);
    QCOMPARE(sendText(tx1.s, rx.s, "one"), 0);
    QCOMPARE(sendText(tx1.s, rx.s, "two"), 0);
    QCOMPARE(sendText(tx2.s, rx.s, "three"), 0);

    char buffer[64];
    uint16_t port = 0;
    const int n = sockioUdpReceiveFrom(rx.s, buffer, sizeof buffer, nullptr, &port, kSecondUs, options);
    QCOMPARE(n, first.size());
    QCOMPARE(QByteArray(buffer, n), first);
    // The sender port shows which socket the returned datagram came from.
    QCOMPARE(port, localPort(fromSecondSender ? tx2.s : tx1.s));

    // A zero limit only polls, so -1 here means nothing was left.
    const int rest = sockioUdpReceive(rx.s, buffer, sizeof buffer, 0, 0);
    if (next.isEmpty()) {
        QCOMPARE(rest, -1);
    } else {
        QCOMPARE(rest, next.size());
        QCOMPARE(QByteArray(buffer, rest), next);
    }
}

void TestSockio::waitReadableIndex_data()
{
    QTest::addColumn<QString>("order"); // the caller's list, sockets a, b, c
    QTest::addColumn<QString>("ready"); // the sockets with a datagram waiting
    QTest::addColumn<int>("rc");
    QTest::addColumn<int>("index");
    // The index is a position in the caller's list: with "cab" and a and c ready, c at position 0
    // wins, and with "aab" only b at position 2 is ready.
    QTest::newRow("last ready") << "abc" << "c" << 0 << 2;
    QTest::newRow("two ready, first listed wins") << "abc" << "bc" << 0 << 1;
    QTest::newRow("caller's order, not creation order") << "cab" << "ac" << 0 << 0;
    QTest::newRow("duplicate entries") << "aab" << "b" << 0 << 2;
    QTest::newRow("single socket") << "b" << "b" << 0 << 0;
    QTest::newRow("none ready") << "abc" << "" << -1 << -5;
    QTest::newRow("single, not ready") << "a" << "b" << -1 << -5;
}

void TestSockio::waitReadableIndex()
{
    QFETCH(QString, order);
    QFETCH(QString, ready);
    QFETCH(int, rc);
    QFETCH(int, index);
    Sock tx, socks[3];
    QCOMPARE(sockioUdpOpen(&tx.s, 0, SOCKIO_UDP_ANY_PORT), 0);
    for (Sock &s : socks)
        QCOMPARE(sockioUdpOpen(&s.s, 0, SOCKIO_UDP_ANY_PORT), 0);
    // Each datagram is confirmed arrived before the combined wait, so the result does not depend
    // on delivery timing.
    for (QChar c : ready) {
        // Letters a, b and c map to socks[0], socks[1] and socks[2].
        SockioSocket *target = socks[c.toLatin1() - 'a'].s;
        QCOMPARE(sendText(tx.s, target, "x"), 0);
        QCOMPARE(sockioWaitReadable(&target, 1, nullptr, kSecondUs), 0); // arrived
    }
    // Rows list at most three sockets, which this array holds.
    SockioSocket *list[3];
    for (int i = 0; i < order.size(); ++i)
        list[i] = socks[order.at(i).toLatin1() - 'a'].s;

    int got = -5;
    // Rows expecting a timeout wait only 50 ms to keep the test short.
    QCOMPARE(sockioWaitReadable(list, order.size(), &got, rc == 0 ? kSecondUs : 50000), rc);
    QCOMPARE(got, index);
    // The wait reads nothing, and the index is optional.
    QCOMPARE(sockioWaitReadable(list, order.size(), nullptr, 0), rc);
}

void TestSockio::tcpRoundTrip()
{
    TcpPeer peer;
    QVERIFY(peer.listen());
    Sock client;
    QCOMPARE(sockioTcpConnect(&client.s, kLoopback, peer.port), 0);
    QVERIFY(peer.accept());

    // The client's local address must match what the peer sees as its remote end.
    uint32_t ip = 0;
    uint16_t port = 0;
    QCOMPARE(sockioLocalAddress(client.s, &ip, &port), 0);
    QCOMPARE(ip, kLoopback);
    QCOMPARE(port, peer.remotePort());

    // 21 visible characters plus the literal's terminating NUL make 22 bytes.
    const QByteArray command("milvor2 status active", 22); // with its NUL
    QCOMPARE(sockioTcpSend(client.s, command.constData(), command.size(), kSecondUs), 0);
    QByteArray received;
    char buffer[200];
    // A stream may deliver the bytes in pieces, so read until all have arrived.
    while (received.size() < command.size()) {
        const ssize_t n = ::recv(peer.accepted, buffer, sizeof buffer, 0);
        QVERIFY(n > 0);
        received.append(buffer, int(n));
    }
    QCOMPARE(received, command);

    // 29 visible characters plus the NUL make 30 bytes, read back through sockio in as many pieces
    // as it returns.
    const QByteArray reply("milvor2 set status active mea", 30);
    QCOMPARE(::send(peer.accepted, reply.constData(), size_t(reply.size()), 0), ssize_t(reply.size()));
    received.clear();
    while (received.size() < reply.size()) {
        const int n = sockioTcpReceive(client.s, buffer, sizeof buffer, kSecondUs);
        QVERIFY2(n > 0, qPrintable(QString::number(n)));
        received.append(buffer, n);
    }
    QCOMPARE(received, reply);
}

void TestSockio::tcpConnectRefused()
{
    TcpPeer peer;
    QVERIFY(peer.listen(false)); // port held, nobody listening
    SockioSocket *client = reinterpret_cast<SockioSocket *>(1);
    // The port is bound without listening, so the connect is refused with -2 and the output
    // pointer is set to null.
    QCOMPARE(sockioTcpConnect(&client, kLoopback, peer.port), -2);
    QVERIFY(!client);
}

void TestSockio::tcpPeerClosed_data()
{
    QTest::addColumn<bool>("reset");
    QTest::addColumn<QByteArray>("lastWords");
    QTest::newRow("orderly close") << false << QByteArray();
    QTest::newRow("orderly close after data") << false << QByteArray("bye");
    QTest::newRow("reset") << true << QByteArray();
}

void TestSockio::tcpPeerClosed()
{
    QFETCH(bool, reset);
    QFETCH(QByteArray, lastWords);
    TcpPeer peer;
    QVERIFY(peer.listen());
    Sock client;
    QCOMPARE(sockioTcpConnect(&client.s, kLoopback, peer.port), 0);
    QVERIFY(peer.accept());
    // Data sent before the close must still be delivered before the close is reported.
    if (!lastWords.isEmpty())
        QCOMPARE(::send(peer.accepted, lastWords.constData(), size_t(lastWords.size()), 0),
                 ssize_t(lastWords.size()));
    peer.closeConnection(reset);

    char buffer[200];
    if (!lastWords.isEmpty()) {
        const int n = sockioTcpReceive(client.s, buffer, sizeof buffer, kSecondUs);
        QCOMPARE(n, lastWords.size());
        QCOMPARE(QByteArray(buffer, n), lastWords);
    }
    // An orderly close and a reset both read as -22.
    QCOMPARE(sockioTcpReceive(client.s, buffer, sizeof buffer, kSecondUs), -22);
}

void TestSockio::tcpSendToClosedPeer()
{
    // With the default action a broken pipe would end this process.
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
    // Because the default action is in force, the test survives only if the send does not raise
    // the signal when the pipe breaks.
    TcpPeer peer;
    QVERIFY(peer.listen());
    Sock client;
    QCOMPARE(sockioTcpConnect(&client.s, kLoopback, peer.port), 0);
    QVERIFY(peer.accept());
    // An orderly close; the reset that fails the later send comes from the peer's side.
    peer.closeConnection(false);
    // The first send may still be accepted; the peer's reset fails a later one.
    QTRY_COMPARE(sockioTcpSend(client.s, "x", 1, 100000), -2);
    // Restores the action that was in place before the test.
    std::signal(SIGPIPE, previous);
}

void TestSockio::tcpListenOnEveryAddress()
{
    Sock listener;
    // With SOCKIO_TCP_ANY_PORT the system chooses the port, so the 1 passed here is not used, as
    // the check below confirms.
    QCOMPARE(sockioTcpListen(&listener.s, 1, SOCKIO_TCP_ANY_PORT), 0);
    uint32_t ip = 1;
    uint16_t port = 0;
    QCOMPARE(sockioLocalAddress(listener.s, &ip, &port), 0);
    QCOMPARE(ip, 0u);
    QVERIFY(port != 0 && port != 1);
    // Every local address reaches it; the backlog completes the connections.
    Sock first, second;
    QCOMPARE(sockioTcpConnect(&first.s, kLoopback, port), 0);
    QCOMPARE(sockioTcpConnect(&second.s, sockioJoinIp(127, 0, 0, 171), port), 0);
    // A listening socket never becomes writable: a send only waits out its time.
    QCOMPARE(sockioTcpSend(listener.s, "dummy", 6, 10000), -1);

    // The port may be listened on by number once it is free again, even
    // with the accepted connections still lingering.
    QCOMPARE(sockioClose(listener.s), 0);
    listener.s = nullptr;
    // Listening on the port by number, without the any-port option.
    QCOMPARE(sockioTcpListen(&listener.s, port, 0), 0);
    uint16_t again = 0;
    QCOMPARE(sockioLocalAddress(listener.s, nullptr, &again), 0);
    QCOMPARE(again, port);
}

void TestSockio::tcpListenOnTakenPort()
{
    TcpPeer peer;
    QVERIFY(peer.listen());
    SockioSocket *listener = reinterpret_cast<SockioSocket *>(1);
    // The peer already holds the port, so the listen is refused with -2 and the output pointer is
    // set to null.
    QCOMPARE(sockioTcpListen(&listener, peer.port, 0), -2);
    QVERIFY(!listener);
    // A null output pointer is refused with -2 as well.
    QCOMPARE(sockioTcpListen(nullptr, 0, SOCKIO_TCP_ANY_PORT), -2);
}

MILVOR2_TEST_MAIN(TestSockio)
#include "tst_sockio.moc"
