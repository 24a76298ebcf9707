/*
 * Simulates the controller's service log output. Setting "system log_output" to tcp opens a
 * listening socket on the configured sender port. A background thread then accepts one client at a
 * time, sends it a header and, while a log type is active and automatic lines are on, writes a
 * numbered raw line every 100 ms. SimServiceLog keeps all socket and timing state in Private under
 * one mutex, shared by the thread and the test-facing methods. service() registers a command
 * handler that owns the log, plus a weak entry in s_logs through which serviceLogOf hands a test
 * the same object.
 */
#include "simservice.h"

#include "controllersim.h"
#include "simparameters.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Longest sleep of the sender thread between checks; accepts and line times are noticed only at
// this granularity.
const int PollPeriodMs = 5;
const int LineIntervalMs = 100;
const char DefaultPort[] = "50111";

// Uses the monotonic clock, so deadlines do not jump with the wall clock.
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Writes everything or gives up at the deadline.
bool writeAll(int fd, const char *data, qint64 length, qint64 deadlineMs)
{
    // Each pass waits for writability with the time still left, then sends without blocking; a
    // partial send advances data and length. EINTR and EAGAIN loop back, while a timeout, a poll
    // error or a hangup returns false.
    while (length > 0) {
        const qint64 left = deadlineMs - nowMs();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
        const ssize_t n = ::send(fd, data, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= n;
    }
    return true;
}

// Maps a simulator to its log without owning it. The handler lambda from service() holds the
// shared_ptr, and lock() yields null once the log is gone.
QMutex s_logsMutex;
QHash<const ControllerSim *, std::weak_ptr<SimServiceLog>> s_logs;

}

// The mutex guards every field, both for the thread in run() and for the public methods. changed
// is signalled on accept and on quit, so waiters and the loop wake early. listenFd and
// connectionFd are -1 when closed, and connections counts accepted clients without ever falling.
struct SimServiceLog::Private
{
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    int listenFd = -1;
    int connectionFd = -1;
    quint16 port = 0;
    int connections = 0;
    QByteArray header = SimServiceLog::defaultHeader();
    bool automatic = true;
    bool active = false;
    quint64 lineCounter = 0;
    qint64 nextLineMs = 0;
    bool quit = false;
    std::thread thread;

    // The caller holds the mutex. Setting -1 makes a second call do nothing.
    void closeConnectionLocked()
    {
        if (connectionFd >= 0) {
            ::shutdown(connectionFd, SHUT_RDWR);
            ::close(connectionFd);
            connectionFd = -1;
        }
    }

    // Odd counts give "rawc0" and even counts "raw2c0", so the first line is "rawc0 1 2 512.000
    // 384.000 1.000\r\n" and the second "raw2c0 2 ...". The counter is shared with sendVolume, so
    // numbers keep rising across both.
    QByteArray nextLineLocked()
    {
        ++lineCounter;
        const char *kind = lineCounter % 2 ? "rawc0" : "raw2c0";
        return QByteArray(kind) + ' ' + QByteArray::number(lineCounter) + " 2 512.000 384.000 1.000\r\n";
    }

    // Holds the mutex except inside wait_for, so socket writes, including the header, block the
    // public methods until they finish.
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!quit) {
            if (listenFd >= 0) {
                pollfd p{listenFd, POLLIN, 0};
                // Polls with a zero timeout so a pending client is accepted without waiting; the
                // actual wait happens at the end of the loop.
                if (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
                    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                    if (fd >= 0) {
                        // A new client replaces the current one, so only one connection is ever
                        // served.
                        closeConnectionLocked();
                        const int on = 1;
                        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                        connectionFd = fd;
                        ++connections;
                        // The header gets one second. If it fails, the client is dropped but still
                        // counted.
                        if (!header.isEmpty() && !writeAll(fd, header.constData(), header.size(), nowMs() + 1000))
                            closeConnectionLocked();
                        // The first automatic line comes 100 ms after the header.
                        nextLineMs = nowMs() + LineIntervalMs;
                        changed.notify_all();
                    }
                }
            }
            if (automatic && active && connectionFd >= 0 && nowMs() >= nextLineMs) {
                const QByteArray line = nextLineLocked();
                // A write that fails or takes over 200 ms drops the client; the listener stays
                // open for the next one.
                if (!writeAll(connectionFd, line.constData(), line.size(), nowMs() + 200))
                    closeConnectionLocked();
                nextLineMs = nowMs() + LineIntervalMs;
            }
            changed.wait_for(lock, std::chrono::milliseconds(PollPeriodMs));
        }
    }
};

SimServiceLog::SimServiceLog() : d(new Private) {}

// quit is set under the lock so run() sees it on its next check. The join happens after the lock
// is released because run() needs the lock to wake. closePort then closes the sockets the thread
// used.
SimServiceLog::~SimServiceLog()
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->quit = true;
        d->changed.notify_all();
    }
    if (d->thread.joinable())
        d->thread.join();
    closePort();
}

QByteArray SimServiceLog::defaultHeader()
{
    return "- version v2.14.1\r\n- protocol_version v1.12\r\n- hostname tracker-sim\r\n- headend\r\n";
}

void SimServiceLog::setHeader(const QByteArray &header)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->header = header;
}

void SimServiceLog::setAutomaticLines(bool on)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->automatic = on;
}

bool SimServiceLog::isListening() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->listenFd >= 0;
}

// Returns 0 when not listening, even if a port was used before.
quint16 SimServiceLog::listeningPort() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->listenFd >= 0 ? d->port : 0;
}

int SimServiceLog::connectionCount() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->connections;
}

bool SimServiceLog::isConnected() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->connectionFd >= 0;
}

// Waits until more than count clients have been accepted and one is open, and returns false on
// timeout. To wait for the next client, pass connectionCount() as read before the action.
bool SimServiceLog::waitForConnection(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this, count] { return d->connections > count && d->connectionFd >= 0; });
}

// Holds the mutex during the write, so these bytes never interleave with an automatic line. Unlike
// run(), a failed write leaves the connection open.
bool SimServiceLog::send(const QByteArray &bytes, int timeoutMs)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->connectionFd < 0)
        return false;
    return writeAll(d->connectionFd, bytes.constData(), bytes.size(), nowMs() + timeoutMs);
}

// Sends at least bytes of generated lines, in chunks of whole lines of at least chunkBytes each,
// so the total can exceed bytes by up to one chunk. All chunks share one deadline, and each send
// gets the time left, never less than 1 ms. The lock is released between chunks, so automatic
// lines may fall between them.
bool SimServiceLog::sendVolume(qint64 bytes, int chunkBytes, int timeoutMs)
{
    const qint64 deadline = nowMs() + timeoutMs;
    qint64 sent = 0;
    while (sent < bytes) {
        QByteArray chunk;
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            while (chunk.size() < chunkBytes)
                chunk += d->nextLineLocked();
        }
        if (!send(chunk, int(qMax<qint64>(1, deadline - nowMs()))))
            return false;
        sent += chunk.size();
    }
    return true;
}

void SimServiceLog::closeConnection()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->closeConnectionLocked();
}

// Asking for the current port again does nothing, even with another address. A new port closes the
// old listener but keeps an open client. Any failing step leaves the log not listening, with no
// report.
void SimServiceLog::openPort(const QByteArray &address, quint16 port)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->listenFd >= 0 && d->port == port)
        return;
    if (d->listenFd >= 0)
        ::close(d->listenFd);
    d->listenFd = -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    const int on = 1;
    // SO_REUSEADDR lets the port be bound again right after closePort.
    if (fd < 0 || ::inet_pton(AF_INET, address.constData(), &a.sin_addr) != 1
        || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 5) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    d->listenFd = fd;
    d->port = port;
    // The sender's thread comes with the first listen: most simulators
    // never send a log.
    if (!d->thread.joinable())
        d->thread = std::thread([this] { d->run(); });
}

// Closes the listener and the client. The thread keeps running and finds nothing to do.
void SimServiceLog::closePort()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->listenFd >= 0)
        ::close(d->listenFd);
    d->listenFd = -1;
    d->closeConnectionLocked();
}

void SimServiceLog::setLogActive(bool active)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->active = active;
}

// Returns null when service() was never called for sim or its log no longer exists.
std::shared_ptr<SimServiceLog> serviceLogOf(const ControllerSim &sim)
{
    QMutexLocker lock(&s_logsMutex);
    return s_logs.value(&sim).lock();
}

namespace {

// True when any stored "system log_active tNNN" is "yes"; with t001 yes and t002 no, the log is
// active.
bool anyLogTypeActive(const SimParameterStore &params)
{
    for (int i = 0; i < params.size(); ++i) {
        const SimParameterStore::Entry &e = params.at(i);
        if (e.name.startsWith(QLatin1String("system log_active t")) && e.value == QLatin1String("yes"))
            return true;
    }
    return false;
}

// Takes "set system log_output" and "set/get system log_active". Other "set system log_..." keys,
// such as the sender port, pass the prefix check but return false for other handlers.
bool handleService(SimServiceLog &log, SimState &state, const QByteArray &command, QByteArray *reply)
{
    static const QRegularExpression output(QStringLiteral("^milvor2 set system log_output (\\S+)$"));
    static const QRegularExpression activeSet(QStringLiteral("^milvor2 set system log_active (t\\d\\d\\d) (yes|no)$"));
    static const QRegularExpression activeGet(QStringLiteral("^milvor2 get system log_active (t\\d\\d\\d)$"));
    const QString text = QString::fromLatin1(command);
    if (!text.startsWith(QLatin1String("milvor2 set system log_"))
        && !text.startsWith(QLatin1String("milvor2 get system log_active")))
        return false;

    QRegularExpressionMatch m = output.match(text);
    if (m.hasMatch()) {
        const QString mode = m.captured(1);
        if (mode != QLatin1String("tcp") && mode != QLatin1String("none")) {
            *reply = "milvor2 err -3 \"bad log output\"";
            return true;
        }
        state.params.set(QStringLiteral("system log_output"), mode);
        // Only a port in 1..65535 opens the listener, on state.local. With an unusable port the
        // output still becomes tcp and the reply is ok.
        if (mode == QLatin1String("tcp")) {
            bool ok = false;
            const uint port = state.params.value(QStringLiteral("system log_output_sender_port")).toUInt(&ok);
            if (ok && port > 0 && port <= 65535)
                log.openPort(state.local.toString().toLatin1(), quint16(port));
        } else {
            log.closePort();
        }
        *reply = "milvor2 ok";
        return true;
    }
    m = activeSet.match(text);
    if (m.hasMatch()) {
        // Each set recomputes the flag over all types, so turning one type off keeps the log
        // active while another is still on.
        state.params.set(QStringLiteral("system log_active ") + m.captured(1), m.captured(2));
        log.setLogActive(anyLogTypeActive(state.params));
        *reply = "milvor2 ok";
        return true;
    }
    m = activeGet.match(text);
    if (m.hasMatch()) {
        // An unset type reads as "no".
        const QString value = state.params.value(QStringLiteral("system log_active ") + m.captured(1));
        *reply = "milvor2 set system log_active " + m.captured(1).toLatin1() + ' '
            + (value.isNull() ? QByteArray("no") : value.toLatin1());
        return true;
    }
    // Reached by a malformed type (not "t" plus three digits) or by a value other than yes or no.
    if (text.startsWith(QLatin1String("milvor2 set system log_active"))) {
        *reply = "milvor2 err -3 \"bad log type\"";
        return true;
    }
    return false;
}

}

namespace simarea {

// Defaults are written only when absent, so earlier test settings survive. The handler lambda owns
// the log, while s_logs keeps only a weak reference for serviceLogOf.
void service(ControllerSim &sim)
{
    if (!sim.hasParameter(QStringLiteral("system log_output")))
        sim.setParameter(QStringLiteral("system log_output"), QStringLiteral("none"));
    if (!sim.hasParameter(QStringLiteral("system log_output_sender_port")))
        sim.setParameter(QStringLiteral("system log_output_sender_port"), QLatin1String(DefaultPort));
    auto log = std::make_shared<SimServiceLog>();
    {
        QMutexLocker lock(&s_logsMutex);
        s_logs.insert(&sim, log);
    }
    sim.addCommandHandler([log](SimState &state, const QByteArray &command, QByteArray *reply) {
        return handleService(*log, state, command, reply);
    });
}

}
