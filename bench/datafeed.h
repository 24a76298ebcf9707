// What the data-line benchmarks share: frames sent at a fixed rate from the
// controller's address on loopback, a bare newest-only receive loop on a
// socket of the data thread's kind as the baseline, and a requester that
// counts the frames the real data thread hands on and learns its CPU clock.
#ifndef MILVOR2_BENCH_DATAFEED_H
#define MILVOR2_BENCH_DATAFEED_H

#include "requester.h"
#include "sockio.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace datafeed {

inline double now(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Learns the data thread's CPU clock and counts frames from the "fr" lines.
class FrameCounter : public Requester
{
public:
    int receiveData(const char *, const char *) override
    {
        if (!known.load(std::memory_order_relaxed)) {
            pthread_getcpuclockid(pthread_self(), &clock);
            known.store(true, std::memory_order_release);
        }
        frames.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    void measurementStarted() override {}
    void measurementStopped() override {}
    std::atomic<bool> known{false};
    clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
    std::atomic<long long> frames{0};
};

class BareReceiver
{
public:
    BareReceiver()
    {
        sockioUdpOpen(&socket, 0, SOCKIO_UDP_ANY_PORT);
        if (socket)
            sockioLocalAddress(socket, nullptr, &port);
        thread = std::thread([this] {
            std::vector<char> buffer(131073);
            pthread_getcpuclockid(pthread_self(), &clock);
            ready = true;
            while (!stop.load(std::memory_order_relaxed))
                if (sockioUdpReceive(socket, buffer.data(), 131072, 100000, SOCKIO_RECV_NEWEST) > 0)
                    frames.fetch_add(1, std::memory_order_relaxed);
        });
        while (!ready)
            std::this_thread::yield();
    }
    ~BareReceiver()
    {
        stop = true;
        thread.join();
        sockioClose(socket);
    }
    SockioSocket *socket = nullptr;
    uint16_t port = 0;
    clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
    std::atomic<long long> frames{0};
    std::atomic<bool> ready{false};
    std::atomic<bool> stop{false};
    std::thread thread;
};

// Paced sends from the controller's address (the data thread takes data only
// from there) to both ports, which of them first alternating.
inline void sendPaced(uint32_t from, const std::vector<uint16_t> &ports, const std::vector<QByteArray> &frames,
                      double seconds, int rate)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in self;
    std::memset(&self, 0, sizeof self);
    self.sin_family = AF_INET;
    self.sin_addr.s_addr = htonl(from);
    ::bind(fd, reinterpret_cast<sockaddr *>(&self), sizeof self);
    const double start = now(CLOCK_MONOTONIC);
    double due = start;
    for (long long i = 0; now(CLOCK_MONOTONIC) - start < seconds; ++i, due += 1.0 / rate) {
        while (now(CLOCK_MONOTONIC) < due)
            std::this_thread::yield();
        const QByteArray &d = frames[size_t(i) % frames.size()];
        for (size_t t = 0; t < ports.size(); ++t) {
            sockaddr_in to = self;
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            to.sin_port = htons(ports[(t + size_t(i)) % ports.size()]);
            ::sendto(fd, d.constData(), size_t(d.size()), 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
        }
    }
    ::close(fd);
}

// Sends single "fr" lines to the data port until the data thread has handed
// one on; false when none arrived within timeoutSeconds.
inline bool waitForDataThread(const FrameCounter &counter, uint32_t from, uint16_t dataPort,
                              double timeoutSeconds = 5)
{
    const double end = now(CLOCK_MONOTONIC) + timeoutSeconds;
    while (!counter.known.load(std::memory_order_acquire)) {
        if (now(CLOCK_MONOTONIC) > end)
            return false;
        sendPaced(from, {dataPort}, {QByteArray("fr 0\r\n")}, 0.01, 1000);
    }
    return true;
}

}

#endif
