// POSIX implementation of the socket and thread layer. Readiness waits use
// ppoll() rather than select(): same semantics, microsecond limits, and no
// FD_SETSIZE ceiling on descriptor numbers.
#include "sockio.h"

#include <arpa/inet.h>
#include <cerrno>
#include <ctime>
#include <netdb.h>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

// Record behind the opaque handle of sockio.h. newSocketRecord creates it and sockioClose deletes
// it. It holds the descriptor and a ready-made one-entry poll set for read waits.
struct SockioSocket
{
    int fd;
    pollfd readSet; // just this socket, ready for every read wait on it
};

// Wraps a pthread mutex that sockioMutexCreate makes recursive. The thread that holds it may lock
// it again, but must unlock it as many times as it locked it.
struct SockioMutex
{
    pthread_mutex_t handle;
};

namespace {

// Stack size asked for each thread, 100 KiB. sockioStartThread raises it to the system minimum
// when the system needs more.
const size_t kThreadStackBytes = 102400;
// Upper bound on the distinct descriptors sockioWaitReadable watches in one call; later entries of
// a longer list are not polled.
const int kMaxWaitSockets = 64;

// Uses the monotonic clock, so changes to the wall clock shift neither deadlines nor the
// millisecond clock.
int64_t monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Waits until one of the descriptors is ready or the limit has passed.
// Returns the number ready, 0 on time-out, -1 on failure. A signal does not
// cut the wait short: it is resumed with the time that is left.
int waitReady(pollfd *fds, nfds_t count, uint32_t timeoutUs)
{
    // The deadline is fixed before the first pass, so a wait resumed after a signal gets only the
    // time left. Example: with a 500000 µs limit and a signal after 200 ms, the wait resumes with
    // about 300 ms.
    const int64_t deadline = monotonicNs() + int64_t(timeoutUs) * 1000;
    timespec limit;
    // Microseconds are split into a timespec: 1500000 µs becomes 1 s and 500000000 ns.
    limit.tv_sec = timeoutUs / 1000000;
    limit.tv_nsec = long(timeoutUs % 1000000) * 1000;
    for (;;) {
        // Each pass starts with revents cleared, so callers only ever see the flags of the latest
        // pass.
        for (nfds_t i = 0; i < count; ++i)
            fds[i].revents = 0;
        const int n = ppoll(fds, count, &limit, nullptr);
        if (n >= 0) {
            // POLLNVAL counts toward n but means the descriptor is not open, so the whole wait
            // fails instead of reporting readiness.
            for (nfds_t i = 0; i < count; ++i) {
                if (fds[i].revents & POLLNVAL)
                    return -1; // not an open descriptor
            }
            return n;
        }
        if (errno != EINTR)
            return -1;
        // When a signal comes after the deadline, left is clamped to 0. The last pass then only
        // polls, and returns 0 unless something is already ready.
        int64_t left = deadline - monotonicNs();
        if (left < 0)
            left = 0;
        limit.tv_sec = time_t(left / 1000000000);
        limit.tv_nsec = long(left % 1000000000);
    }
}

// 1 readable (or in error, which the following read reports), 0 time-out, -1 failure.
int waitReadableFd(SockioSocket *socket, uint32_t timeoutUs)
{
    // The events field is set again on each wait, because the set lives in the record and is
    // reused.
    socket->readSet.events = POLLIN;
    return waitReady(&socket->readSet, 1, timeoutUs);
}

// Builds a one-entry set on the stack. Sends use it, and so does a connect interrupted by a
// signal, to wait for its outcome.
int waitWritableFd(int fd, uint32_t timeoutUs)
{
    pollfd p;
    p.fd = fd;
    p.events = POLLOUT;
    p.revents = 0;
    return waitReady(&p, 1, timeoutUs);
}

// Allocation uses nothrow new, so running out of memory gives null. Every caller then closes the
// descriptor and returns -2.
SockioSocket *newSocketRecord(int fd)
{
    SockioSocket *s = new (std::nothrow) SockioSocket;
    if (!s)
        return nullptr;
    s->fd = fd;
    s->readSet.fd = fd;
    s->readSet.events = POLLIN;
    s->readSet.revents = 0;
    return s;
}

sockaddr_in ipv4Address(uint32_t ip, uint16_t port)
{
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
}

// One datagram into buffer; with newest-only, later datagrams already queued
// overwrite it. Returns the length of the datagram kept, -1, -2 or -3.
int receiveDatagram(SockioSocket *socket, char *buffer, int size, uint32_t *ip, uint16_t *port,
                    uint32_t timeoutUs, int options)
{
    // A null socket, a null buffer or a negative size gives -2 before any wait takes place.
    if (!socket || !buffer || size < 0)
        return -2;
    // The wait results are mapped onto the layer's codes: a failure becomes -2 and a time-out
    // becomes -1.
    const int ready = waitReadableFd(socket, timeoutUs);
    if (ready < 0)
        return -2;
    if (ready == 0)
        return -1;

    // The length stays -1 until a datagram has actually been read.
    int length = -1;
    for (;;) {
        sockaddr_storage from;
        socklen_t fromLength = sizeof from;
        // Non-blocking so that a datagram dropped between the readiness
        // report and the read (bad checksum) cannot block the caller.
        const ssize_t n = recvfrom(socket->fd, buffer, size_t(size), MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n < 0) {
            // EAGAIN ends the loop. On the first pass it means the readiness report had no
            // datagram behind it. With newest-only, it means the queue has been emptied and the
            // last datagram is kept.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            return -2;
        }
        // The sender is read only when the caller asked for it, and a sender that is not IPv4
        // gives -2. With newest-only, *ip and *port are overwritten by each datagram, so they
        // describe the one that is kept.
        if (ip || port) {
            if (from.ss_family != AF_INET)
                return -2;
            const sockaddr_in *in = reinterpret_cast<const sockaddr_in *>(&from);
            if (ip)
                *ip = ntohl(in->sin_addr.s_addr);
            if (port)
                *port = ntohs(in->sin_port);
        }
        length = int(n);
        if (!(options & SOCKIO_RECV_NEWEST))
            break;
        // A zero-time poll checks whether another datagram is queued. When one is, the next pass
        // reads it into the same buffer.
        const int more = waitReadableFd(socket, 0);
        if (more < 0)
            return -2;
        if (more == 0)
            break;
    }
    if (length < 0)
        return -1; // readiness without a datagram: nothing arrived after all
    // recvfrom cuts a longer datagram to the buffer, so one of exactly size bytes may have been
    // cut. Example: with a 300-byte buffer, both a 300-byte and a 400-byte datagram give -3 unless
    // SOCKIO_RECV_ALLOW_FULL is set.
    if (length == size && !(options & SOCKIO_RECV_ALLOW_FULL))
        return -3;
    return length;
}

// Passed to the new thread by address. It lives on the stack of sockioStartThread, which does not
// return until started becomes true.
struct ThreadStart
{
    void (*function)(void *);
    void *argument;
    std::atomic<bool> started;
};

// The release store pairs with the starter's acquire load. The starter therefore sees both fields
// copied before it leaves and takes the record with it.
void *threadEntry(void *p)
{
    ThreadStart *start = static_cast<ThreadStart *>(p);
    void (*function)(void *) = start->function;
    void *argument = start->argument;
    // After this store the record may vanish from the starter's stack.
    start->started.store(true, std::memory_order_release);
    function(argument);
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- time

unsigned sockioTimeMs()
{
    // Only the low 32 bits of the milliseconds are kept, so the clock wraps about every 49.7 days.
    return unsigned(uint64_t(monotonicNs() / 1000000) & 0xFFFFFFFFu);
}

unsigned sockioTimeDiffMs(unsigned later, unsigned earlier)
{
    // Example: with later 5 and earlier 0xFFFFFFFB, the difference is 10.
    return later - earlier; // unsigned arithmetic wraps with the clock
}

void sockioSleepMs(unsigned ms)
{
    // A zero duration yields the processor instead of sleeping.
    if (ms == 0) {
        sched_yield();
        return;
    }
    timespec want;
    want.tv_sec = ms / 1000;
    want.tv_nsec = long(ms % 1000) * 1000000;
    timespec left;
    // A signal leaves the remaining time in left, and the sleep goes on with it, so the total
    // sleep is at least ms.
    while (nanosleep(&want, &left) != 0 && errno == EINTR)
        want = left;
}

// ---------------------------------------------------------------- threads

int sockioStartThread(void (*function)(void *), void *argument)
{
    // A null function gives -1, the layer's code for a failed thread operation.
    if (!function)
        return -1;
    ThreadStart start;
    start.function = function;
    start.argument = argument;
    start.started.store(false, std::memory_order_relaxed);

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return -1;
    size_t stack = kThreadStackBytes;
    // sysconf returns -1 when the minimum is unknown, and the 100 KiB stack is then kept.
    const long minimum = sysconf(_SC_THREAD_STACK_MIN);
    if (minimum > 0 && size_t(minimum) > stack)
        stack = size_t(minimum);
    pthread_t thread;
    // The chain stops at the first step that fails. A detached thread is never joined, and its
    // resources are freed when function returns.
    const bool ok = pthread_attr_setstacksize(&attr, stack) == 0
        && pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0
        && pthread_create(&thread, &attr, threadEntry, &start) == 0;
    pthread_attr_destroy(&attr);
    if (!ok)
        return -1;
    // The record lives on this stack: stay until the thread has copied it.
    while (!start.started.load(std::memory_order_acquire))
        sched_yield();
    return 0;
}

int sockioMutexCreate(SockioMutex **mutex)
{
    if (!mutex)
        return -1;
    // Running out of memory gives -11; any other failure of creation gives -1 and deletes the
    // record.
    SockioMutex *m = new (std::nothrow) SockioMutex;
    if (!m)
        return -11;
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) {
        delete m;
        return -1;
    }
    const bool ok = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0
        && pthread_mutex_init(&m->handle, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    if (!ok) {
        delete m;
        return -1;
    }
    *mutex = m;
    return 0;
}

int sockioMutexLock(SockioMutex *mutex)
{
    if (!mutex)
        return -1;
    return pthread_mutex_lock(&mutex->handle) == 0 ? 0 : -1;
}

int sockioMutexTryLock(SockioMutex *mutex)
{
    if (!mutex)
        return -1;
    return pthread_mutex_trylock(&mutex->handle) == 0 ? 0 : -1;
}

int sockioMutexUnlock(SockioMutex *mutex)
{
    if (!mutex)
        return -1;
    // A recursive mutex refuses (EPERM) an unlock by a thread that does not hold it.
    return pthread_mutex_unlock(&mutex->handle) == 0 ? 0 : -1;
}

int sockioMutexDestroy(SockioMutex *mutex)
{
    if (!mutex)
        return -1;
    // The record is deleted whatever pthread_mutex_destroy reports, so the handle is unusable
    // after either result.
    const int rc = pthread_mutex_destroy(&mutex->handle) == 0 ? 0 : -1;
    delete mutex;
    return rc;
}

// ---------------------------------------------------------------- sockets

int sockioUdpOpen(SockioSocket **socket, uint16_t port, int options)
{
    // A null out-pointer gives -2. Otherwise *socket is cleared first, so every failure leaves it
    // null.
    if (!socket)
        return -2;
    *socket = nullptr;
    // SOCK_CLOEXEC keeps the descriptor from being inherited by programs started through exec.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -2;
    bool ok = true;
    if (options & SOCKIO_UDP_BROADCAST) {
        const int on = 1;
        ok = setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
    }
    // SOCKIO_UDP_MULTICAST needs nothing here: every datagram socket can send
    // to and join multicast groups.
    if (ok && ((options & SOCKIO_UDP_ANY_PORT) || port != 0)) {
        // ANY_PORT binds port 0, which lets the system choose a free port. Without ANY_PORT and
        // with port 0, the socket stays unbound and the system gives it a port on the first send.
        const sockaddr_in local = ipv4Address(INADDR_ANY, (options & SOCKIO_UDP_ANY_PORT) ? 0 : port);
        ok = bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0;
    }
    // A failed option, a failed bind or a failed allocation all close the descriptor and give -2.
    SockioSocket *s = ok ? newSocketRecord(fd) : nullptr;
    if (!s) {
        close(fd);
        return -2;
    }
    *socket = s;
    return 0;
}

int sockioTcpConnect(SockioSocket **socket, uint32_t ip, uint16_t port)
{
    if (!socket)
        return -2;
    *socket = nullptr;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -2;
    const sockaddr_in remote = ipv4Address(ip, port);
    // The connect blocks until the connection is made or refused.
    bool ok = connect(fd, reinterpret_cast<const sockaddr *>(&remote), sizeof remote) == 0;
    if (!ok && errno == EINTR) {
        // The connect goes on in the background after a signal; wait for its outcome.
        int error = 0;
        socklen_t length = sizeof error;
        // A limit of UINT32_MAX µs allows about 71.6 minutes. SO_ERROR then gives the connect's
        // outcome, where 0 means connected.
        ok = waitWritableFd(fd, UINT32_MAX) > 0
            && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    SockioSocket *s = ok ? newSocketRecord(fd) : nullptr;
    if (!s) {
        close(fd);
        return -2;
    }
    *socket = s;
    return 0;
}

int sockioTcpListen(SockioSocket **socket, uint16_t port, int options)
{
    if (!socket)
        return -2;
    *socket = nullptr;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -2;
    const int on = 1;
    const sockaddr_in local = ipv4Address(INADDR_ANY, (options & SOCKIO_TCP_ANY_PORT) ? 0 : port);
    // The option must be set before bind to take effect, and the chain stops at the first step
    // that fails.
    const bool ok = setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0
        && bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0 && listen(fd, 5) == 0;
    SockioSocket *s = ok ? newSocketRecord(fd) : nullptr;
    if (!s) {
        close(fd);
        return -2;
    }
    *socket = s;
    return 0;
}

int sockioClose(SockioSocket *socket)
{
    if (!socket)
        return -2;
    // The record is deleted whatever close reports, so the handle is invalid after either result.
    const int rc = close(socket->fd) == 0 ? 0 : -2;
    delete socket;
    return rc;
}

int sockioUdpReceive(SockioSocket *socket, char *buffer, int size, uint32_t timeoutUs, int options)
{
    return receiveDatagram(socket, buffer, size, nullptr, nullptr, timeoutUs, options);
}

int sockioUdpReceiveFrom(SockioSocket *socket, char *buffer, int size, uint32_t *ip, uint16_t *port,
                         uint32_t timeoutUs, int options)
{
    if (!ip && !port) {
        // The sender must still be IPv4 even when the caller does not want it.
        uint32_t ignoredIp;
        return receiveDatagram(socket, buffer, size, &ignoredIp, nullptr, timeoutUs, options);
    }
    return receiveDatagram(socket, buffer, size, ip, port, timeoutUs, options);
}

int sockioUdpSendTo(SockioSocket *socket, const char *data, int length, uint32_t ip, uint16_t port,
                    uint32_t timeoutUs)
{
    // Null data is accepted only with length 0, which sends an empty datagram.
    if (!socket || (!data && length != 0) || length < 0)
        return -2;
    const int ready = waitWritableFd(socket->fd, timeoutUs);
    if (ready < 0)
        return -2;
    if (ready == 0)
        return -1;
    const sockaddr_in remote = ipv4Address(ip, port);
    // The datagram counts as sent only when all length bytes went out; anything else gives -2.
    const ssize_t n = sendto(socket->fd, data, size_t(length), MSG_NOSIGNAL,
                             reinterpret_cast<const sockaddr *>(&remote), sizeof remote);
    return n == ssize_t(length) ? 0 : -2;
}

int sockioTcpReceive(SockioSocket *socket, char *buffer, int size, uint32_t timeoutUs)
{
    // A zero-byte read would look like the peer closing.
    if (!socket || !buffer || size <= 0)
        return -2;
    const int ready = waitReadableFd(socket, timeoutUs);
    if (ready < 0)
        return -2;
    if (ready == 0)
        return -1;
    // recv is retried after a signal, because readiness has already been reported.
    ssize_t n;
    do
        n = recv(socket->fd, buffer, size_t(size), 0);
    while (n < 0 && errno == EINTR);
    // A zero-byte read is the peer's orderly close. ECONNRESET also gives -22, so callers see both
    // as a lost connection.
    if (n == 0)
        return -22;
    if (n < 0)
        return errno == ECONNRESET ? -22 : -2;
    return int(n);
}

int sockioTcpSend(SockioSocket *socket, const char *data, int length, uint32_t timeoutUs)
{
    if (!socket || (!data && length != 0) || length < 0)
        return -2;
    const int ready = waitWritableFd(socket->fd, timeoutUs);
    if (ready < 0)
        return -2;
    if (ready == 0)
        return -1;
    // MSG_NOSIGNAL: a closed peer must give an error code, not SIGPIPE.
    ssize_t n;
    // Only one send is made. If it takes fewer than length bytes, the result is -2 and the rest is
    // not sent.
    do
        n = send(socket->fd, data, size_t(length), MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n == ssize_t(length) ? 0 : -2;
}

int sockioWaitReadable(SockioSocket **sockets, int count, int *index, uint32_t timeoutUs)
{
    if (!sockets || count <= 0)
        return -2;
    // A single socket uses the poll set kept in its own record.
    if (count == 1) {
        if (!sockets[0])
            return -2;
        const int ready = waitReadableFd(sockets[0], timeoutUs);
        if (ready < 0)
            return -2;
        if (ready == 0)
            return -1;
        if (index)
            *index = 0;
        return 0;
    }

    pollfd set[kMaxWaitSockets];
    nfds_t used = 0;
    // Null entries are skipped, and each descriptor is entered once, however often it appears in
    // the list.
    for (int i = 0; i < count && used < nfds_t(kMaxWaitSockets); ++i) {
        if (!sockets[i])
            continue;
        bool known = false;
        for (nfds_t k = 0; k < used && !known; ++k)
            known = set[k].fd == sockets[i]->fd;
        if (known)
            continue;
        set[used].fd = sockets[i]->fd;
        set[used].events = POLLIN;
        set[used].revents = 0;
        ++used;
    }
    if (used == 0)
        return -2;
    const int ready = waitReady(set, used, timeoutUs);
    if (ready < 0)
        return -2;
    if (ready == 0)
        return -1;
    // The first list index whose descriptor has any flag set is reported, including error or
    // hang-up flags. Lower indices win when several descriptors are ready.
    for (int i = 0; i < count; ++i) {
        if (!sockets[i])
            continue;
        for (nfds_t k = 0; k < used; ++k) {
            if (set[k].fd == sockets[i]->fd && set[k].revents != 0) {
                if (index)
                    *index = i;
                return 0;
            }
        }
    }
    return -1;
}

int sockioLocalAddress(SockioSocket *socket, uint32_t *ip, uint16_t *port)
{
    if (!socket)
        return -2;
    sockaddr_storage local;
    socklen_t length = sizeof local;
    // A socket bound with ANY_PORT learns its assigned port here. A socket that is not IPv4 gives
    // -2.
    if (getsockname(socket->fd, reinterpret_cast<sockaddr *>(&local), &length) != 0
        || local.ss_family != AF_INET)
        return -2;
    const sockaddr_in *in = reinterpret_cast<const sockaddr_in *>(&local);
    if (ip)
        *ip = ntohl(in->sin_addr.s_addr);
    if (port)
        *port = ntohs(in->sin_port);
    return 0;
}

// ---------------------------------------------------------------- addresses

uint32_t sockioResolveHost(const char *text)
{
    // Null or empty text gives 0, the same value as a name that cannot be resolved.
    if (!text || !*text)
        return 0;
    in_addr dotted;
    // Dotted text is taken as it is, with no lookup.
    if (inet_pton(AF_INET, text, &dotted) == 1)
        return ntohl(dotted.s_addr);

    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM; // one entry per address, not one per socket type
    addrinfo *answer = nullptr;
    if (getaddrinfo(text, nullptr, &hints, &answer) != 0 || !answer)
        return 0;
    uint32_t ip = 0;
    // The first IPv4 entry in the resolver's order is used.
    for (const addrinfo *a = answer; a; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addr) {
            ip = ntohl(reinterpret_cast<const sockaddr_in *>(a->ai_addr)->sin_addr.s_addr);
            break;
        }
    }
    freeaddrinfo(answer);
    return ip;
}

// Splits a host-order address, most significant byte first, and skips null pointers. Example:
// 0x0A000001 gives 10, 0, 0, 1.
void sockioSplitIp(unsigned *b1, unsigned *b2, unsigned *b3, unsigned *b4, uint32_t ip)
{
    if (b1)
        *b1 = (ip >> 24) & 0xFF;
    if (b2)
        *b2 = (ip >> 16) & 0xFF;
    if (b3)
        *b3 = (ip >> 8) & 0xFF;
    if (b4)
        *b4 = ip & 0xFF;
}

uint32_t sockioJoinIp(unsigned b1, unsigned b2, unsigned b3, unsigned b4)
{
    // Any part above 255 gives 0, the same value as 0.0.0.0.
    if (b1 > 255 || b2 > 255 || b3 > 255 || b4 > 255)
        return 0;
    return (uint32_t(b1) << 24) | (uint32_t(b2) << 16) | (uint32_t(b3) << 8) | uint32_t(b4);
}
