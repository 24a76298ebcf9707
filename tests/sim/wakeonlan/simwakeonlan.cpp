/*
 * Simulates a device that sleeps and is woken by a Wake-on-LAN magic packet, on top of
 * ControllerSim. While asleep, the command handler registered in the constructor swallows every
 * simulator command. listen() binds a loopback UDP socket and starts a thread that records each
 * datagram. When a datagram is a magic packet for the simulator's "system ethernet_mac" parameter,
 * the thread starts the wake timer. All shared fields live in one mutex-guarded SimWakeOnLanState.
 */
#include "simwakeonlan.h"

#include "controllersim.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

struct SimWakeOnLanState
{
    mutable QMutex mutex;
    bool asleep = false;
    QElapsedTimer wokenAt;    // valid once a packet for the MAC arrived
    int wakeDelayMs = 0;
    QList<QByteArray> datagrams;

    int fd = -1;
    quint16 port = 0;
    std::atomic<bool> stop{false};
    std::thread listener;

    // Under the mutex.
    bool asleepLocked()
    {
        // Waking is lazy: asleep clears only when checked. With a 500 ms delay and a packet at
        // t=0, a check at 300 ms still reports asleep and one at 500 ms reports awake.
        if (asleep && wokenAt.isValid() && wokenAt.elapsed() >= wakeDelayMs)
            asleep = false;
        return asleep;
    }
};

namespace {

// Accepts six groups of at most two hex digits, separated by ':' or '-', e.g. "00:11:22:33:44:55"
// gives six bytes.
bool macBytes(const QString &text, QByteArray *mac)
{
    const QStringList parts = text.trimmed().split(QRegularExpression(QStringLiteral("[:-]")));
    if (parts.size() != 6)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (!ok || part.size() > 2)
            return false;
        mac->append(char(value));
    }
    return true;
}

}

SimWakeOnLan::SimWakeOnLan(ControllerSim &sim)
    : m_sim(sim), m_state(std::make_shared<SimWakeOnLanState>())
{
    // The handler may outlive this object inside the simulator: it holds the state.
    std::shared_ptr<SimWakeOnLanState> state = m_state;
    m_sim.addCommandHandler([state](SimState &, const QByteArray &, QByteArray *reply) {
        QMutexLocker lock(&state->mutex);
        if (!state->asleepLocked())
            return false;
        *reply = QByteArray();   // taken, no answer
        return true;
    });
}

SimWakeOnLan::~SimWakeOnLan()
{
    // Stop and join the thread before closing the socket, so the thread's raw state pointer and fd
    // stay valid while it runs.
    m_state->stop = true;
    if (m_state->listener.joinable())
        m_state->listener.join();
    if (m_state->fd >= 0)
        ::close(m_state->fd);
    m_state->fd = -1;
    QMutexLocker lock(&m_state->mutex);
    m_state->asleep = false;
}

bool SimWakeOnLan::listen(const QHostAddress &address, quint16 port)
{
    bool ok = false;
    const quint32 ip = address.toIPv4Address(&ok);
    // Only 127.x.x.x addresses are accepted, and only once per object.
    if (!ok || (ip >> 24) != 127 || m_state->fd >= 0)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(ip);
    local.sin_port = htons(port);
    // getsockname reads back the bound port, so asking for port 0 makes port() report the port the
    // kernel chose.
    socklen_t length = sizeof local;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0) {
        ::close(fd);
        return false;
    }
    m_state->fd = fd;
    m_state->port = ntohs(local.sin_port);

    SimWakeOnLanState *state = m_state.get();
    ControllerSim *sim = &m_sim;
    m_state->listener = std::thread([state, sim] {
        pollfd wait{state->fd, POLLIN, 0};
        while (!state->stop) {
            // The 20 ms timeout bounds how long the destructor waits for the loop to see stop.
            if (::poll(&wait, 1, 20) <= 0)
                continue;
            char buffer[2048];
            const ssize_t n = ::recv(state->fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0)
                continue;
            const QByteArray datagram(buffer, int(n));
            // Read outside the state's lock: the simulator takes its own.
            const QString mac = sim->parameter(QStringLiteral("system ethernet_mac"));
            const bool wakes = isMagicPacketFor(datagram, mac);
            QMutexLocker lock(&state->mutex);
            state->datagrams.append(datagram);
            // Only the first matching packet after sleep() starts the timer, so repeats never push
            // the wake back.
            if (wakes && state->asleep && !state->wokenAt.isValid())
                state->wokenAt.start();
        }
    });
    return true;
}

quint16 SimWakeOnLan::port() const
{
    return m_state->port;
}

void SimWakeOnLan::sleep()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->asleep = true;
    // Invalidating keeps a packet received before this sleep from counting.
    m_state->wokenAt.invalidate();
}

void SimWakeOnLan::setWakeDelayMs(int ms)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->wakeDelayMs = ms;
}

bool SimWakeOnLan::isAsleep() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->asleepLocked();
}

QList<QByteArray> SimWakeOnLan::datagrams() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->datagrams;
}

bool SimWakeOnLan::isMagicPacketFor(const QByteArray &datagram, const QString &macText)
{
    QByteArray mac;
    if (!macBytes(macText, &mac))
        return false;
    // A magic packet is six 0xFF bytes followed by the MAC repeated 16 times (102 bytes), matched
    // anywhere in the datagram.
    return datagram.contains(QByteArray(6, char(0xFF)) + mac.repeated(16));
}
