/*
 * Runs a fake slave-candidate controller on loopback UDP. start binds the command port on the
 * chosen address and two extra sockets: one on a neighbouring loopback address with the same port,
 * and one on the same address with a system-chosen port. It then launches a thread that serves the
 * command port. Each received datagram is cut at its first NUL, logged, and answered from the
 * socket that setAnswerSource picked, optionally after decoy datagrams from both extra sockets.
 * The setters and questions() share the state with the server thread under one mutex. The state's
 * destructor stops the thread and joins it before it closes the sockets.
 */
#include "simslavecandidate.h"

#include <QMutex>
#include <QMutexLocker>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

const quint16 CommandPort = 50105;

// A UDP socket bound to ip:port (port 0: one the system chooses); -1 when
// the address is taken.
int bindUdp(quint32 ip, quint16 port)
{
    // SOCK_CLOEXEC keeps the descriptor out of any program this process later executes.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(ip);
    local.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool isLoopback(quint32 ip)
{
    return (ip >> 24) == 127;
}

}

struct SimSlaveCandidateState
{
    mutable QMutex mutex;
    QString version = QStringLiteral("v2.6.0");
    QString access = QStringLiteral("full");
    QString canSlave = QStringLiteral("yes");
    SimSlaveCandidate::Source source = SimSlaveCandidate::Source::Own;
    bool silentAfterFirst = false;
    int answerBytes = 0;
    bool decoys = false;
    // Counts the questions that got an answer; silentAfterFirst compares it to zero.
    int answered = 0;
    QList<QByteArray> questions;
    // Stays 0 until start succeeds; address() reads 0 as not started.
    quint32 ip = 0;

    int own = -1;
    int foreignAddress = -1;
    int foreignPort = -1;
    std::atomic<bool> stop{false};
    std::thread server;

    ~SimSlaveCandidateState()
    {
        // The server checks stop after every poll timeout of 20 ms, so the join returns soon
        // after. The sockets are closed only after the join, so the thread never uses a closed
        // descriptor.
        stop = true;
        if (server.joinable())
            server.join();
        for (int fd : {own, foreignAddress, foreignPort}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    // Under the mutex.
    QByteArray answerTo(const QByteArray &question) const
    {
        // Only an exact name after the 19-byte prefix matches, so trailing words or spaces make
        // the question unknown.
        const QByteArray prefix("milvor2 get system ");
        const QByteArray name = question.mid(prefix.size());
        QString value;
        if (question.startsWith(prefix) && name == "version")
            value = version;
        else if (question.startsWith(prefix) && name == "access")
            value = access;
        else if (question.startsWith(prefix) && name == "can_slave")
            value = canSlave;
        else
            return QByteArray("milvor2 err -2 \"unknown parameter\"", 33 + 1);
        QByteArray answer = "milvor2 set system " + name + ' ' + value.toLatin1();
        // For can_slave yes, the 32 characters "milvor2 set system can_slave yes" plus the NUL
        // give 33 bytes; with answerBytes 64, 31 'x' bytes follow. An answer already longer than
        // answerBytes is not shortened.
        answer.append('\0');
        if (answer.size() < answerBytes)
            answer.append(QByteArray(answerBytes - answer.size(), 'x'));
        return answer;
    }

    int socketOf(SimSlaveCandidate::Source s) const
    {
        // Own falls through to the command port socket.
        switch (s) {
        case SimSlaveCandidate::Source::ForeignAddress:
            return foreignAddress;
        case SimSlaveCandidate::Source::ForeignPort:
            return foreignPort;
        case SimSlaveCandidate::Source::Own:
            break;
        }
        return own;
    }

    void serve()
    {
        // A poll timeout or error just loops again, so stop is seen within about 20 ms.
        pollfd wait{own, POLLIN, 0};
        while (!stop) {
            if (::poll(&wait, 1, 20) <= 0)
                continue;
            char buffer[2048];
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            const ssize_t n =
                ::recvfrom(own, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&peer), &length);
            if (n < 0)
                continue;
            QByteArray question(buffer, int(n));
            // Everything from the first NUL on is dropped, so a padded question compares equal to
            // an unpadded one.
            question = question.left(question.indexOf('\0') < 0 ? question.size() : question.indexOf('\0'));

            QMutexLocker lock(&mutex);
            // Each question is logged before the silent check, so unanswered questions still
            // appear in questions().
            questions.append(question);
            if (silentAfterFirst && answered > 0)
                continue;
            ++answered;
            const auto send = [&](int fd, const QByteArray &datagram) {
                ::sendto(fd, datagram.constData(), size_t(datagram.size()), 0,
                         reinterpret_cast<const sockaddr *>(&peer), length);
            };
            // Decoys go out before the real answer, so a reader that takes the first datagram gets
            // one from the wrong source.
            if (decoys) {
                const QByteArray decoy("milvor2 err -1 \"decoy\"", 22 + 1);
                send(foreignAddress, decoy);
                send(foreignPort, decoy);
            }
            // The reply goes to the peer address that recvfrom filled in, from the socket that
            // setAnswerSource chose.
            send(socketOf(source), answerTo(question));
        }
    }
};

SimSlaveCandidate::SimSlaveCandidate() : d(std::make_shared<SimSlaveCandidateState>()) {}

SimSlaveCandidate::~SimSlaveCandidate() = default;

bool SimSlaveCandidate::start(const QHostAddress &address)
{
    bool ok = false;
    const quint32 ip = address.toIPv4Address(&ok);
    // Rejects non-IPv4 and non-loopback addresses, and any start while the command socket is still
    // bound.
    if (!ok || !isLoopback(ip) || d->own >= 0)
        return false;
    d->own = bindUdp(ip, CommandPort);
    if (d->own < 0)
        return false;
    d->foreignPort = bindUdp(ip, 0);
    // The next free loopback address with the command port, so that only
    // the address tells it from the candidate.
    for (quint32 host = 2; host < 255 && d->foreignAddress < 0; ++host) {
        const quint32 other = (ip & 0xFFFFFF00u) | ((ip + host) & 0xFFu);
        if (other != ip && (other & 0xFFu) != 0 && (other & 0xFFu) != 255)
            d->foreignAddress = bindUdp(other, CommandPort);
    }
    // On failure the bound sockets stay open and ip stays 0; startOnFreeAddress closes them before
    // its next try.
    if (d->foreignPort < 0 || d->foreignAddress < 0)
        return false;
    d->ip = ip;
    SimSlaveCandidateState *state = d.get();
    // The thread gets a raw pointer; the state's destructor joins the thread before the state is
    // freed.
    d->server = std::thread([state] { state->serve(); });
    return true;
}

bool SimSlaveCandidate::startOnFreeAddress()
{
    const int count = 253;   // 127.0.0.2 .. 127.0.0.254
    const int offset = int((::getpid() * 7 + 101) % count);
    for (int i = 0; i < count; ++i) {
        const quint32 host = 2 + quint32((offset + i) % count);
        if (start(QHostAddress((127u << 24) | host)))
            return true;
        // Resetting each descriptor to -1 lets the next start pass its own >= 0 check.
        for (int *fd : {&d->own, &d->foreignAddress, &d->foreignPort}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }
    return false;
}

QHostAddress SimSlaveCandidate::address() const
{
    return d->ip ? QHostAddress(d->ip) : QHostAddress();
}

QString SimSlaveCandidate::addressText() const
{
    return address().toString();
}

void SimSlaveCandidate::setVersion(const QString &version)
{
    QMutexLocker lock(&d->mutex);
    d->version = version;
}

void SimSlaveCandidate::setAccess(const QString &access)
{
    QMutexLocker lock(&d->mutex);
    d->access = access;
}

void SimSlaveCandidate::setCanSlave(const QString &canSlave)
{
    QMutexLocker lock(&d->mutex);
    d->canSlave = canSlave;
}

void SimSlaveCandidate::setAnswerSource(Source source)
{
    QMutexLocker lock(&d->mutex);
    d->source = source;
}

void SimSlaveCandidate::setSilentAfterFirst(bool silent)
{
    QMutexLocker lock(&d->mutex);
    d->silentAfterFirst = silent;
}

void SimSlaveCandidate::setAnswerBytes(int bytes)
{
    QMutexLocker lock(&d->mutex);
    d->answerBytes = bytes;
}

void SimSlaveCandidate::setDecoys(bool decoys)
{
    QMutexLocker lock(&d->mutex);
    d->decoys = decoys;
}

QList<QByteArray> SimSlaveCandidate::questions() const
{
    QMutexLocker lock(&d->mutex);
    return d->questions;
}
