// The data channel end to end on loopback. A sender paces datagrams of
// realistic frames at the data port of a connection whose data thread hands
// every line to a trivial subscriber; the same traffic then goes to a bare
// newest-only receive loop on a socket of the same kind, the ceiling on this
// machine. Both are measured by the CPU time of the receiving thread per
// delivered line. A last run sends 1000 frames/s of 50 bodies and counts the
// frames that did not arrive.
//
// Usage: bench_datachannel [--seconds S] [--rate DATAGRAMS_PER_S] [--repeat N] [--short]
// (--short: one run of 0.2 s per frame kind and a paced run of half a second.)

#include "benchsupport.h"
#include "iomanagerudptcp.h"
#include "requester.h"
#include "simdatalines.h"
#include "sockio.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const int ReceiveBufferSize = 131072;

double nowSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double cpuSeconds(clockid_t clock)
{
    timespec ts;
    if (clock_gettime(clock, &ts) != 0)
        return 0;
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Just enough of a controller for the connection to see a measurement: a
// status that "milvor2 tracking start" turns to "mea", "milvor2 ok" for the
// rest, and a version too old for the data-socket probe.
class FakeController
{
public:
    bool start()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a;
        std::memset(&a, 0, sizeof a);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
            || ::listen(m_listen, 1) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &length) != 0)
            return false;
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
        return true;
    }
    void stop()
    {
        if (m_listen >= 0)
            ::shutdown(m_listen, SHUT_RDWR);
        if (m_client >= 0)
            ::shutdown(m_client, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_client >= 0)
            ::close(m_client);
        if (m_listen >= 0)
            ::close(m_listen);
        m_client = m_listen = -1;
    }
    uint16_t port() const { return m_port; }

private:
    void serve()
    {
        m_client = ::accept(m_listen, nullptr, nullptr);
        if (m_client < 0)
            return;
        std::string pending;
        char buffer[1024];
        for (;;) {
            const ssize_t n = ::recv(m_client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            pending.append(buffer, size_t(n));
            size_t nul;
            while ((nul = pending.find('\0')) != std::string::npos) {
                const std::string command = pending.substr(0, nul);
                pending.erase(0, nul + 1);
                const std::string reply = answer(command);
                ::send(m_client, reply.c_str(), reply.size() + 1, MSG_NOSIGNAL);
            }
        }
    }
    std::string answer(const std::string &command)
    {
        if (command == "milvor2 get status active")
            return "milvor2 set status active " + m_status;
        if (command == "milvor2 tracking start")
            m_status = "mea";
        else if (command == "milvor2 tracking stop")
            m_status = "none";
        else if (command == "milvor2 get system version")
            return "milvor2 set system version v0.0.1";
        return "milvor2 ok";
    }

    int m_listen = -1;
    std::atomic<int> m_client{-1};
    uint16_t m_port = 0;
    std::string m_status = "none";
    std::thread m_thread;
};

// The trivial subscriber: counts lines; optionally notes the frame counters.
class CountingRequester : public Requester
{
public:
    int receiveData(const char *lineKind, const char *line) override
    {
        if (!m_threadKnown.load(std::memory_order_relaxed)) {
            pthread_getcpuclockid(pthread_self(), &m_clock);
            m_threadKnown.store(true, std::memory_order_release);
        }
        lines.fetch_add(1, std::memory_order_relaxed);
        std::atomic<char> *seen = frames.load(std::memory_order_acquire);
        if (seen && lineKind[0] == 'f' && lineKind[1] == 'r' && lineKind[2] == '\0') {
            const unsigned long n = std::strtoul(line + 3, nullptr, 10);
            if (n < frameCount.load(std::memory_order_relaxed))
                seen[n].store(1, std::memory_order_relaxed);
        }
        return 0;
    }
    void measurementStarted() override {}
    void measurementStopped() override {}

    bool threadKnown() const { return m_threadKnown.load(std::memory_order_acquire); }
    clockid_t clock() const { return m_clock; }

    std::atomic<long long> lines{0};
    // Frame counters seen in "fr" lines, when set.
    std::atomic<std::atomic<char> *> frames{nullptr};
    std::atomic<size_t> frameCount{0};

private:
    std::atomic<bool> m_threadKnown{false};
    clockid_t m_clock = CLOCK_THREAD_CPUTIME_ID;
};


// A bare receive loop on a socket of the same kind: newest-only into a
// 131072-byte buffer, nothing else but counting (and, when asked, noting the
// frame counter of the "fr" line that starts the datagram).
class BareReceiver
{
public:
    BareReceiver()
    {
        sockioUdpOpen(&m_socket, 0, SOCKIO_UDP_ANY_PORT | SOCKIO_UDP_BROADCAST);
        if (m_socket)
            sockioLocalAddress(m_socket, nullptr, &m_port);
        m_thread = std::thread([this] {
            std::vector<char> buffer(ReceiveBufferSize + 1);
            pthread_getcpuclockid(pthread_self(), &m_clock);
            m_ready = true;
            while (!m_stop.load(std::memory_order_relaxed)) {
                const int n = sockioUdpReceive(m_socket, buffer.data(), ReceiveBufferSize, 100000,
                                               SOCKIO_RECV_NEWEST);
                if (n <= 0)
                    continue;
                lines.fetch_add(linesPerDatagram.load(std::memory_order_relaxed), std::memory_order_relaxed);
                std::atomic<char> *seen = frames.load(std::memory_order_acquire);
                if (seen && buffer[0] == 'f' && buffer[1] == 'r' && buffer[2] == ' ') {
                    buffer[n] = '\0';
                    const unsigned long f = std::strtoul(buffer.data() + 3, nullptr, 10);
                    if (f < frameCount.load(std::memory_order_relaxed))
                        seen[f].store(1, std::memory_order_relaxed);
                }
            }
        });
        while (!m_ready)
            std::this_thread::yield();
    }
    ~BareReceiver()
    {
        m_stop = true;
        m_thread.join();
        sockioClose(m_socket);
    }
    bool ok() const { return m_socket != nullptr; }
    uint16_t port() const { return m_port; }
    clockid_t clock() const { return m_clock; }

    std::atomic<long long> lines{0};
    std::atomic<int> linesPerDatagram{1};
    std::atomic<std::atomic<char> *> frames{nullptr};
    std::atomic<size_t> frameCount{0};

private:
    SockioSocket *m_socket = nullptr;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ready{false};
    clockid_t m_clock = CLOCK_THREAD_CPUTIME_ID;
    std::thread m_thread;
};

// Sends datagrams to loopback ports at a fixed rate, each datagram to every
// port in turn, so that receivers measured side by side see the same traffic.
// It spins rather than sleeps between sends and does not catch up after being
// preempted: sends in a bunch are what newest-only receiving skips, so a
// bunch would count as losses of the receiver.
struct SendReport
{
    long long sent = 0;   // datagrams, per port
    long long late = 0;   // sends more than half an interval late (the schedule restarts there)
    double seconds = 0;
};

SendReport sendPaced(const std::vector<uint16_t> &ports, const std::vector<QByteArray> &datagrams, double rate,
                     long long count)
{
    SendReport report;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    std::vector<sockaddr_in> targets;
    for (uint16_t port : ports) {
        sockaddr_in to;
        std::memset(&to, 0, sizeof to);
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        targets.push_back(to);
    }
    const double interval = 1.0 / rate;
    const double start = nowSeconds();
    double due = start;
    for (long long i = 0; i < count; ++i, due += interval) {
        double now = nowSeconds();
        if (due - now > 2e-3) {
            const double nap = due - now - 1e-3;
            timespec ts{time_t(nap), long((nap - double(time_t(nap))) * 1e9)};
            nanosleep(&ts, nullptr);
        }
        while ((now = nowSeconds()) < due) {
        }
        if (now - due > interval / 2) {
            ++report.late;
            due = now;
        }
        // Which port comes first alternates, so that neither always waits.
        const QByteArray &d = datagrams[size_t(i) % datagrams.size()];
        for (size_t t = 0; t < targets.size(); ++t) {
            const sockaddr_in &to = targets[(t + size_t(i)) % targets.size()];
            ::sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
        }
        ++report.sent;
    }
    report.seconds = nowSeconds() - start;
    ::close(fd);
    return report;
}

// What one receiving thread did during a run.
struct Receiver
{
    std::function<long long()> lines;
    clockid_t clock;
    long long lines0 = 0;
    double cpu0 = 0;
    void begin()
    {
        lines0 = lines();
        cpu0 = cpuSeconds(clock);
    }
};

struct RunFigures
{
    double linesPerSecond = 0;   // delivered, per second of wall time
    double microsPerLine = 0;    // CPU time of the receiving thread per delivered line
    double load = 0;             // CPU share of one core used by the receiving thread
    long long lost = 0;          // lines sent but not delivered
};

RunFigures finish(const Receiver &r, double wall, long long linesSent)
{
    const long long delivered = r.lines() - r.lines0;
    const double cpu = cpuSeconds(r.clock) - r.cpu0;
    RunFigures f;
    f.linesPerSecond = double(delivered) / wall;
    f.microsPerLine = delivered > 0 ? cpu * 1e6 / double(delivered) : 0;
    f.load = cpu / wall;
    f.lost = linesSent - delivered;
    return f;
}

// One paced run to the data thread and the bare loop side by side.
void runSideBySide(uint16_t dataPort, Receiver &data, uint16_t barePort, Receiver &bare,
                   const std::vector<QByteArray> &datagrams, int linesPerDatagram, double rate, long long count,
                   RunFigures *dataFigures, RunFigures *bareFigures, SendReport *sendReport)
{
    data.begin();
    bare.begin();
    const double wall0 = nowSeconds();
    const SendReport sent = sendPaced({dataPort, barePort}, datagrams, rate, count);
    const double wall = nowSeconds() - wall0;
    usleep(100000); // the last datagrams in flight
    *dataFigures = finish(data, wall, sent.sent * linesPerDatagram);
    *bareFigures = finish(bare, wall, sent.sent * linesPerDatagram);
    if (sendReport)
        *sendReport = sent;
}

struct Scenario
{
    const char *name;
    QStringList kinds;
    int bodies;
    int markers;
    int cameras;
};

std::vector<QByteArray> frames(const Scenario &s, int count)
{
    std::vector<QByteArray> out;
    for (int i = 0; i < count; ++i) {
        SimFrame f;
        f.counter = quint64(i);
        f.seconds = i / 1000.0;
        f.bodies = s.bodies;
        f.markers = s.markers;
        f.cameras = s.cameras;
        out.push_back(simFrameDatagram(f, s.kinds));
    }
    return out;
}

int countSeen(const std::unique_ptr<std::atomic<char>[]> &seen, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n += seen[i].load();
    return n;
}

RunFigures median(std::vector<RunFigures> runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const RunFigures &a, const RunFigures &b) { return a.microsPerLine < b.microsPerLine; });
    return runs[runs.size() / 2];
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const char *name = "datachannel";
    const bool shortRun = bench::isShortRun(argc, argv);
    const double seconds = bench::option(argc, argv, "--seconds", shortRun ? 0.2 : 2.0);
    const double rate = bench::option(argc, argv, "--rate", 20000);
    const int repeats = std::max(1, int(bench::option(argc, argv, "--repeat", shortRun ? 1 : 3)));
    if (!(seconds > 0 && rate >= 1))
        return bench::cannotMeasure(name, "runs of %g s at %g datagrams/s", seconds, rate);

    FakeController controller;
    if (!controller.start())
        return bench::cannotMeasure(name, "cannot listen on loopback");
    IOManagerUdpTcp *io = new IOManagerUdpTcp(nullptr);
    uint16_t dataPort = 0;
    if (io->connectToController("127.0.0.1", controller.port(), &dataPort) != 0)
        return bench::cannotMeasure(name, "no connection to the fixture controller");
    CountingRequester counter;
    for (const char *kind : {"fr", "ts", "6d", "3d", "2dmon"})
        io->subscribeData(kind, &counter);
    char reply[IOManager::TextSize] = "";
    if (io->sendCommand(reply, "milvor2 tracking start") != 0 || !io->isDataThreadRunning())
        return bench::cannotMeasure(name, "no data thread: %s", reply);
    // The subscriber learns the data thread's CPU clock from its first line.
    for (int tries = 0; !counter.threadKnown(); ++tries) {
        if (tries == 5000)
            return bench::cannotMeasure(name, "no line reached the data thread");
        sendPaced({dataPort}, {QByteArray("fr 0\r\n")}, 1000, 1);
        usleep(1000);
    }

    BareReceiver bare;
    if (!bare.ok())
        return bench::cannotMeasure(name, "cannot open a data socket");
    Receiver dataReceiver{[&] { return counter.lines.load(); }, counter.clock()};
    Receiver bareReceiver{[&] { return bare.lines.load(); }, bare.clock()};

    const Scenario scenarios[] = {
        {"fr ts 6d(10 bodies)", {"fr", "ts", "6d"}, 10, 0, 0},
        {"fr ts 6d(50 bodies)", {"fr", "ts", "6d"}, 50, 0, 0},
        {"fr ts 3d(200 markers)", {"fr", "ts", "3d"}, 0, 200, 0},
        {"fr ts 6d(10) 3d(20) 2dmon(8 cameras)", {"fr", "ts", "6d", "3d", "2dmon"}, 10, 20, 8},
    };

    std::printf("Datagrams at %.0f/s to the data thread and the bare loop side by side, %.1f s per run,\n"
                "median of %d runs; CPU is the receiving thread's, per delivered line.\n",
                rate, seconds, repeats);
    std::printf("%-37s %5s %5s | %10s %7s %5s %6s | %10s %7s %5s %6s | %5s\n", "frame", "bytes", "lines",
                "data lin/s", "us/line", "load", "lost", "bare lin/s", "us/line", "load", "lost", "ratio");
    double dataCpu = 0, bareCpu = 0; // sums of us/line
    for (const Scenario &s : scenarios) {
        const std::vector<QByteArray> datagrams = frames(s, 256);
        const int linesPerDatagram = datagrams.front().count('\n');
        bare.linesPerDatagram = linesPerDatagram;
        std::vector<RunFigures> dataRuns, bareRuns;
        for (int r = 0; r < repeats; ++r) {
            RunFigures d, b;
            runSideBySide(dataPort, dataReceiver, bare.port(), bareReceiver, datagrams, linesPerDatagram, rate,
                          (long long)(rate * seconds), &d, &b, nullptr);
            dataRuns.push_back(d);
            bareRuns.push_back(b);
        }
        const RunFigures data = median(dataRuns);
        const RunFigures ceiling = median(bareRuns);
        dataCpu += data.microsPerLine;
        bareCpu += ceiling.microsPerLine;
        std::printf("%-37s %5d %5d | %10.0f %7.3f %5.2f %6lld | %10.0f %7.3f %5.2f %6lld | %5.2f\n", s.name,
                    datagrams.front().size(), linesPerDatagram, data.linesPerSecond, data.microsPerLine, data.load,
                    data.lost, ceiling.linesPerSecond, ceiling.microsPerLine, ceiling.load, ceiling.lost,
                    data.microsPerLine > 0 ? ceiling.microsPerLine / data.microsPerLine : 0.0);
        std::fflush(stdout);
    }

    // 1000 frames/s of 50 bodies, each frame with its own counter, to both
    // side by side: a frame is lost only when the receiving thread was not
    // back at its socket before the next one arrived. The bare loop shows
    // what the machine's scheduling alone costs.
    const int pacedRate = 1000;
    const int frameCount = int(pacedRate * (shortRun ? 0.5 : seconds < 5 ? 5 : seconds));
    const std::vector<QByteArray> pacedFrames = frames({"", {"fr", "ts", "6d"}, 50, 0, 0}, frameCount);
    std::unique_ptr<std::atomic<char>[]> seenData(new std::atomic<char>[size_t(frameCount)]);
    std::unique_ptr<std::atomic<char>[]> seenBare(new std::atomic<char>[size_t(frameCount)]);
    for (int i = 0; i < frameCount; ++i) {
        seenData[i] = 0;
        seenBare[i] = 0;
    }
    counter.frameCount = size_t(frameCount);
    counter.frames = seenData.get();
    bare.linesPerDatagram = 3;
    bare.frameCount = size_t(frameCount);
    bare.frames = seenBare.get();
    RunFigures data, ceiling;
    SendReport sent;
    runSideBySide(dataPort, dataReceiver, bare.port(), bareReceiver, pacedFrames, 3, pacedRate, frameCount, &data,
                  &ceiling, &sent);
    counter.frames = nullptr;
    bare.frames = nullptr;
    const int dataFrames = countSeen(seenData, frameCount);
    const int bareFrames = countSeen(seenBare, frameCount);
    int lostByBoth = 0;
    for (int i = 0; i < frameCount; ++i)
        lostByBoth += !seenData[i].load() && !seenBare[i].load();
    std::printf("%lld frames of 50 bodies (%d bytes) at %.0f frames/s, %lld sends late:\n", sent.sent,
                pacedFrames.front().size(), double(sent.sent) / sent.seconds, sent.late);
    std::printf("  data thread: %d received, %d lost; load %.4f of a core, %.3f us/line\n", dataFrames,
                frameCount - dataFrames, data.load, data.microsPerLine);
    std::printf("  bare loop:   %d received, %d lost; load %.4f of a core, %.3f us/line\n", bareFrames,
                frameCount - bareFrames, ceiling.load, ceiling.microsPerLine);
    std::printf("  lost by both: %d\n", lostByBoth);

    io->sendCommand(reply, "milvor2 tracking stop");
    delete io;
    controller.stop();

    // Over the frame kinds above: lines per CPU second of the receiving
    // thread, each kind weighted alike.
    const double kinds = double(sizeof scenarios / sizeof scenarios[0]);
    const double dataCapacity = dataCpu > 0 ? kinds * 1e6 / dataCpu : 0;
    const double bareCapacity = bareCpu > 0 ? kinds * 1e6 / bareCpu : 0;
    std::printf("lines per CPU second: data thread %.0f, bare receive %.0f\n", dataCapacity, bareCapacity);
    if (!(dataCapacity > 0 && bareCapacity > 0))
        return bench::cannotMeasure(name, "no line was delivered (data thread %.0f, bare loop %.0f lines per CPU second)",
                                    dataCapacity, bareCapacity);
    std::printf("datachannel: %.2f of bare receive, %.0f lines/s\n", dataCapacity / bareCapacity, dataCapacity);
    return 0;
}
