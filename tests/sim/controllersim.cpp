/*
 * A test double for a controller that listens only on IPv4 loopback. It accepts NUL-terminated
 * text commands over TCP and UDP on one address and port, answers them from a parameter store, and
 * streams data datagrams while the status is "mea". ControllerSimPrivate keeps all shared state
 * under one mutex. SimWorker lives on a dedicated QThread and owns every socket and timer, so
 * callers reach it through runInSimThread or queued calls. A command runs readTcp or readUdp, then
 * handleCommand (record it, apply the first matching fault), then execute, then replyTcp or
 * replyUdp, and finally updateDataTimer. Commands and data flow only after start has bound the
 * sockets.
 */
#include "controllersim.h"

#include "simdatalines.h"
#include "simparameters.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QWaitCondition>
#include <QtDebug>

#include <unistd.h>

#include <utility>

namespace {

// Executed replies are cut to this many bytes. A Long fault pads afterwards, so it can still
// produce a longer reply.
const int kMaxReplyLength = 199;
// The stale or duplicate reply is scheduled this long after the main reply's own delay. With a 100
// ms delay, the main reply goes at 100 ms and the stale one at 150 ms.
const int kStaleReplyDelayMs = 50;
// Answered from the status field, not from the store.
const QString kStatusActive = QStringLiteral("status active");
// Its value is reported as "none" while refuseAccess is set.
const QString kSystemAccess = QStringLiteral("system access");
// Parsed by chmonPortLocked to find where data frames go.
const QString kChmonDestination = QStringLiteral("output net chmon");
// Overwritten with the data socket's actual port once bound.
const QString kChmonSenderPort = QStringLiteral("output net_sender_port chmon");
// Its second word is replaced with the bound address once bound.
const QString kSystemNet = QStringLiteral("system net");

// Drop, Close and Override replace execution of the command entirely. The other kinds change the
// reply that execute produced.
enum class FaultKind { Delay, Drop, Close, Stale, Override, Duplicate, Split, Long };

// A rule matches a command by a leading byte prefix. Only the first matching rule in list order
// applies to a command.
struct FaultRule
{
    FaultKind kind;
    QByteArray prefix;
    // A positive count drops by one per match, and the rule is removed when it reaches zero. A
    // rule added with 0 is never removed either.
    int remaining;         // < 0: always
    int delayMs = 0;       // delay, or the gap of a split reply
    QByteArray text;       // stale or override reply
    int length = 0;        // long reply
};

// What the controller does about one command.
struct Outcome
{
    // CloseConnection disconnects a TCP client. Over UDP, both NoReply and CloseConnection send
    // nothing.
    enum Action { Reply, NoReply, CloseConnection };
    Action action = Reply;
    QByteArray reply;      // without its NUL
    int delayMs = 0;
    // When set, stale is sent as an extra reply kStaleReplyDelayMs after the main reply.
    bool hasStale = false;
    QByteArray stale;
    bool duplicate = false;
    int splitGapMs = 0;    // > 0: TCP reply in two segments this far apart
};

bool isLoopback(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok && address.protocol() == QAbstractSocket::IPv4Protocol && (v4 >> 24) == 127;
}

// For example, errorReply(-2, "unknown parameter") yields milvor2 err -2 "unknown parameter".
QByteArray errorReply(int code, const char *text)
{
    return "milvor2 err " + QByteArray::number(code) + " \"" + text + '"';
}

}

class SimWorker;

class ControllerSimPrivate
{
public:
    // Everything below the mutex is shared between the caller's threads and
    // the simulator thread.
    mutable QMutex mutex;
    // Woken for every recorded command, including faulted ones; waitForCommandCount sleeps on it.
    mutable QWaitCondition commandArrived;

    SimParameterStore params;
    // "mea" means measuring and drives the frame timer; tracking start and stop switch between
    // "mea" and "none".
    QString status = QStringLiteral("none");
    bool refuseAccess = false;
    // When set, replies to get commands are rewritten by hostileReply using hostileCount.
    bool hostile = false;
    qint64 hostileCount = 0;
    // Every command in arrival order, cleared only by clearReceived; probes holds raw datagrams
    // that reached the data socket.
    QList<ControllerSim::Received> received;
    QList<ControllerSim::Received> probes;
    QList<FaultRule> faults;
    QList<ControllerSim::CommandHandler> handlers;
    QFile log;
    // In Hz. The frame interval is round(1000 / rate) ms with a minimum of 1, so 60 Hz gives 17
    // ms.
    double frameRate = 60.0;
    int bodies = 2;
    int markers = 4;
    quint64 frameCounter = 0;
    QMap<QString, ControllerSim::LineScript> scripts;
    // Started in the constructor; each frame's seconds field is the time elapsed on it.
    QElapsedTimer clock;
    bool listening = false;
    QHostAddress address;
    quint16 port = 0;
    quint16 senderPort = 0;
    // Set on each accepted TCP connection. lastPeer is set on every command from either transport,
    // and the data peer prefers the TCP one.
    QHostAddress lastTcpPeer;
    QHostAddress lastPeer;

    QThread thread;
    // Owned here and deleted in the destructor only after the thread has finished.
    SimWorker *worker = nullptr;

    template <typename F>
    void runInSimThread(F function);

    Outcome handleCommand(const QString &transport, const QHostAddress &peer, quint16 peerPort,
                          const QByteArray &text);
    Outcome execute(const QString &transport, const QHostAddress &peer, const QByteArray &text);
    Outcome get(const QStringList &parameter);
    Outcome set(const QString &command, const QStringList &words, const QVector<int> &starts);

    quint16 chmonPortLocked() const;
    QHostAddress dataPeerLocked() const;
    QStringList activeKindsLocked() const;
    void noteBoundLocked(const QHostAddress &boundAddress, quint16 boundPort, quint16 boundSenderPort);
};

// Lives in the simulator thread and owns every socket and timer there.
class SimWorker : public QObject
{
public:
    explicit SimWorker(ControllerSimPrivate *d) : d(d) {}

    bool listen(const QHostAddress &address, quint16 port);
    void close();
    void updateDataTimer();
    bool sendData(const QByteArray &datagram);
    void setTcpListening(bool listening);

private:
    void acceptConnections();
    void readTcp(QTcpSocket *socket);
    void readUdp();
    void readProbes();
    void sendFrame();
    void replyTcp(QTcpSocket *socket, const Outcome &outcome);
    void replyUdp(const QHostAddress &peer, quint16 peerPort, const Outcome &outcome);

    ControllerSimPrivate *d;
    QTcpServer *m_server = nullptr;
    // Remembered when TCP listening is switched off, so it can resume on the same address and
    // port.
    QHostAddress m_tcpAddress;
    quint16 m_tcpPort = 0;
    QUdpSocket *m_udp = nullptr;
    QUdpSocket *m_data = nullptr;
    QTimer *m_frameTimer = nullptr;
    // Guarded pointers go null when a socket is deleted, and the destroyed handler then prunes
    // them.
    QList<QPointer<QTcpSocket>> m_clients;
    // Partial command bytes per socket, carried over to the next read.
    QHash<QTcpSocket *, QByteArray> m_pending;   // bytes after the last NUL
};

// Runs the function directly when already on the simulator thread, because a blocking queued call
// to one's own thread would deadlock. Otherwise it blocks the caller until the worker has run it,
// so captures by reference stay valid. Callers must not hold the mutex, since worker code locks
// it.
template <typename F>
void ControllerSimPrivate::runInSimThread(F function)
{
    if (QThread::currentThread() == &thread)
        function();
    else
        QMetaObject::invokeMethod(worker, function, Qt::BlockingQueuedConnection);
}

// ---------------------------------------------------------------------------
// Command handling (any thread, under the mutex)

Outcome ControllerSimPrivate::handleCommand(const QString &transport, const QHostAddress &peer,
                                            quint16 peerPort, const QByteArray &text)
{
    // The lock is held through execute and any custom handlers. Because QMutex is not recursive, a
    // handler that calls a locking ControllerSim method deadlocks.
    QMutexLocker lock(&mutex);
    // Recorded before faults apply, so dropped or closed commands still count.
    received.append({transport, peer, peerPort, QDateTime::currentDateTime(), text});
    if (log.isOpen()) {
        log.write(transport.toLatin1() + ' ' + text + '\n');
        log.flush();
    }
    lastPeer = peer;
    commandArrived.wakeAll();

    const FaultRule *rule = nullptr;
    // A copy of the rule is kept because removeAt below would leave a pointer into faults
    // dangling.
    FaultRule used;
    for (int i = 0; i < faults.size(); ++i) {
        if (!text.startsWith(faults.at(i).prefix))
            continue;
        used = faults.at(i);
        rule = &used;
        // With times = 2, the first match takes the count to 1 and keeps the rule; the second
        // takes it to 0 and removes it.
        if (faults[i].remaining > 0 && --faults[i].remaining == 0)
            faults.removeAt(i);
        break;
    }

    Outcome outcome;
    // Drop, Close and Override skip execute, so the commands they hit never change the store or
    // the status. An override text is also neither rewritten by hostile mode nor truncated.
    if (rule && rule->kind == FaultKind::Drop) {
        outcome.action = Outcome::NoReply;
        return outcome;
    }
    if (rule && rule->kind == FaultKind::Close) {
        outcome.action = Outcome::CloseConnection;
        return outcome;
    }
    if (rule && rule->kind == FaultKind::Override) {
        outcome.reply = rule->text;
        return outcome;
    }
    outcome = execute(transport, peer, text);
    // Only replies that execute produced are rewritten.
    if (hostile && outcome.action == Outcome::Reply)
        outcome.reply = ControllerSim::hostileReply(text, outcome.reply, hostileCount);
    if (outcome.reply.size() > kMaxReplyLength)
        outcome.reply.truncate(kMaxReplyLength);
    // Pads with 'x' up to the requested length. "milvor2 ok" (10 bytes) with length 50 gains 40
    // x's.
    if (rule && rule->kind == FaultKind::Long && outcome.action == Outcome::Reply
        && outcome.reply.size() < rule->length)
        outcome.reply += QByteArray(rule->length - outcome.reply.size(), 'x');
    // The minimum of 1 keeps splitGapMs positive, which is what marks a split, even for a
    // requested gap of 0.
    if (rule && rule->kind == FaultKind::Split)
        outcome.splitGapMs = qMax(1, rule->delayMs);
    if (rule && rule->kind == FaultKind::Delay)
        outcome.delayMs = rule->delayMs;
    if (rule && rule->kind == FaultKind::Stale) {
        outcome.hasStale = true;
        outcome.stale = rule->text;
    }
    // Sends the same reply a second time, through the stale path.
    if (rule && rule->kind == FaultKind::Duplicate && outcome.action == Outcome::Reply) {
        outcome.hasStale = true;
        outcome.stale = outcome.reply;
    }
    return outcome;
}

Outcome ControllerSimPrivate::execute(const QString &transport, const QHostAddress &peer, const QByteArray &text)
{
    // Handlers run in the order they were added, and the first to return true decides the outcome.
    // A null reply means no reply; an empty but non-null reply is sent as a bare NUL.
    if (!handlers.isEmpty()) {
        SimState state{params, status, transport, peer, frameRate, bodies, markers, address};
        for (const ControllerSim::CommandHandler &handler : handlers) {
            QByteArray reply;
            if (handler(state, text, &reply)) {
                Outcome outcome;
                if (reply.isNull())
                    outcome.action = Outcome::NoReply;
                else
                    outcome.reply = reply;
                return outcome;
            }
        }
    }
    const QString command = QString::fromLatin1(text);
    QVector<int> starts;
    // The start offsets let set take the value from the raw command text instead of from the
    // re-joined words.
    const QStringList words = SimParameterStore::splitWords(command, &starts);
    Outcome outcome;
    const auto ok = [&outcome] { outcome.reply = "milvor2 ok"; return outcome; };

    // Anything that is not at least "milvor2 <verb>" is an unknown command.
    if (words.size() < 2 || words.at(0) != QLatin1String("milvor2")) {
        outcome.reply = errorReply(-1, "unknown command");
        return outcome;
    }
    const QString verb = words.at(1);
    const QString rest = words.mid(2).join(QLatin1Char(' '));
    if (verb == QLatin1String("get"))
        return get(words.mid(2));
    if (verb == QLatin1String("set"))
        return set(command, words, starts);
    // init is accepted only with no further words.
    if (verb == QLatin1String("init") && words.size() == 2)
        return ok();
    // Setting "mea" here lets the updateDataTimer call after the reply start the frame stream.
    if (verb == QLatin1String("tracking") && rest == QLatin1String("start")) {
        status = QStringLiteral("mea");
        return ok();
    }
    if (verb == QLatin1String("tracking") && rest == QLatin1String("stop")) {
        status = QStringLiteral("none");
        return ok();
    }
    if (verb == QLatin1String("system")
        && (rest == QLatin1String("shutdown") || rest == QLatin1String("reboot"))) {
        // The controller goes down: no reply, the connection ends.
        outcome.action = Outcome::CloseConnection;
        return outcome;
    }
    outcome.reply = errorReply(-1, "unknown command");
    return outcome;
}

Outcome ControllerSimPrivate::get(const QStringList &parameter)
{
    Outcome outcome;
    const QStringList statusWords = SimParameterStore::splitWords(kStatusActive);
    // "status active" is matched word by word through wordsMatch and answered from the status
    // field, never from the store.
    if (parameter.size() == 2 && SimParameterStore::wordsMatch(parameter.at(0), statusWords.at(0))
        && SimParameterStore::wordsMatch(parameter.at(1), statusWords.at(1))) {
        outcome.reply = "milvor2 set status active " + status.toLatin1();
        return outcome;
    }
    const int index = params.find(parameter);
    if (index < 0) {
        outcome.reply = errorReply(-2, "unknown parameter");
        return outcome;
    }
    const SimParameterStore::Entry &entry = params.at(index);
    QString value = entry.value;
    if (refuseAccess && entry.name == kSystemAccess)
        value = QStringLiteral("none");
    // The reply uses the entry's full stored name, whatever form of the name was asked for.
    outcome.reply = "milvor2 set " + entry.name.toLatin1() + ' ' + value.toLatin1();
    return outcome;
}

Outcome ControllerSimPrivate::set(const QString &command, const QStringList &words,
                                  const QVector<int> &starts)
{
    Outcome outcome;
    const QStringList parameterAndValue = words.mid(2);
    int matched = 0;
    // findLeading takes a parameter name from the leading words and reports how many words it
    // used. The value is the rest of the raw command from the next word's offset. If the name uses
    // 2 words, starts.at(4) marks where the value begins.
    const int index = params.findLeading(parameterAndValue, &matched);
    if (index < 0) {
        outcome.reply = errorReply(-2, "unknown parameter");
        return outcome;
    }
    params.setValueAt(index, command.mid(starts.at(2 + matched)));
    outcome.reply = "milvor2 ok";
    return outcome;
}

// "udp my_ip <port>": data go to the port on the address of the client.
quint16 ControllerSimPrivate::chmonPortLocked() const
{
    const QStringList words = SimParameterStore::splitWords(params.value(kChmonDestination));
    if (words.size() != 3 || words.at(0) != QLatin1String("udp") || words.at(1) != QLatin1String("my_ip"))
        return 0;
    bool ok = false;
    const quint16 port = words.at(2).toUShort(&ok);
    return ok ? port : 0;
}

// Prefers the last TCP client, then the last sender of any command, then 127.0.0.1.
QHostAddress ControllerSimPrivate::dataPeerLocked() const
{
    if (!lastTcpPeer.isNull())
        return lastTcpPeer;
    if (!lastPeer.isNull())
        return lastPeer;
    return QHostAddress(QHostAddress::LocalHost);
}

// Collects <kind> from every "output active chmon <kind>" entry whose value is "yes"; sendFrame
// builds one set of lines per kind.
QStringList ControllerSimPrivate::activeKindsLocked() const
{
    QStringList kinds;
    for (int i = 0; i < params.size(); ++i) {
        const SimParameterStore::Entry &e = params.at(i);
        if (e.words.size() == 4 && e.words.at(0) == QLatin1String("output")
            && e.words.at(1) == QLatin1String("active") && e.words.at(2) == QLatin1String("chmon")
            && e.value == QLatin1String("yes"))
            kinds.append(e.words.at(3));
    }
    return kinds;
}

// The controller reports its own address and sender port, so make them the
// ones actually bound.
void ControllerSimPrivate::noteBoundLocked(const QHostAddress &boundAddress, quint16 boundPort,
                                           quint16 boundSenderPort)
{
    listening = true;
    address = boundAddress;
    port = boundPort;
    senderPort = boundSenderPort;
    if (params.contains(kChmonSenderPort))
        params.set(kChmonSenderPort, QString::number(boundSenderPort));
    if (params.contains(kSystemNet)) {
        QStringList words = SimParameterStore::splitWords(params.value(kSystemNet));
        if (words.size() >= 2) {
            words[1] = boundAddress.toString();
            params.set(kSystemNet, words.join(QLatin1Char(' ')));
        }
    }
}

// ---------------------------------------------------------------------------
// Simulator thread

bool SimWorker::listen(const QHostAddress &address, quint16 port)
{
    // Closing first lets a second start replace the old sockets. DontShareAddress makes a bind
    // fail when another process holds the address, which is what lets startOnFreeAddress move on.
    close();
    m_server = new QTcpServer(this);
    m_udp = new QUdpSocket(this);
    m_data = new QUdpSocket(this);
    if (!m_server->listen(address, port)
        || !m_udp->bind(address, port, QAbstractSocket::DontShareAddress)) {
        close();
        return false;
    }
    quint16 senderPort = 0;
    {
        QMutexLocker lock(&d->mutex);
        senderPort = d->params.value(kChmonSenderPort).toUShort();
    }
    // With no configured sender port, or when it cannot be bound, the data socket falls back to
    // any free port.
    if (senderPort == 0 || !m_data->bind(address, senderPort, QAbstractSocket::DontShareAddress)) {
        if (!m_data->bind(address, 0, QAbstractSocket::DontShareAddress)) {
            close();
            return false;
        }
    }
    connect(m_server, &QTcpServer::newConnection, this, &SimWorker::acceptConnections);
    connect(m_udp, &QUdpSocket::readyRead, this, &SimWorker::readUdp);
    connect(m_data, &QUdpSocket::readyRead, this, &SimWorker::readProbes);

    m_frameTimer = new QTimer(this);
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    connect(m_frameTimer, &QTimer::timeout, this, &SimWorker::sendFrame);

    {
        QMutexLocker lock(&d->mutex);
        // Recorded after binding, so replies report the ports actually in use.
        d->noteBoundLocked(address, m_server->serverPort(), m_data->localPort());
    }
    // Frames resume at once if the status is already "mea".
    updateDataTimer();
    return true;
}

// Deleting a socket emits destroyed, whose handler edits m_clients, so the loop walks a detached
// copy. Once the timer is deleted, updateDataTimer and sendData do nothing until the next listen.
void SimWorker::close()
{
    // Deleting a client edits m_clients (see acceptConnections).
    const QList<QPointer<QTcpSocket>> clients = std::exchange(m_clients, {});
    for (const QPointer<QTcpSocket> &client : clients) {
        if (client) {
            client->abort();
            delete client.data();
        }
    }
    m_pending.clear();
    delete m_frameTimer;
    delete m_server;
    delete m_udp;
    delete m_data;
    m_frameTimer = nullptr;
    m_server = nullptr;
    m_udp = nullptr;
    m_data = nullptr;
    QMutexLocker lock(&d->mutex);
    d->listening = false;
}

// Only the TCP server is affected; UDP commands and data keep working.
void SimWorker::setTcpListening(bool listening)
{
    if (!m_server)
        return;
    if (!listening) {
        // Saved before close, because the server no longer reports its address and port
        // afterwards.
        m_tcpAddress = m_server->serverAddress();
        m_tcpPort = m_server->serverPort();
        m_server->close();
    } else if (!m_server->isListening()) {
        m_server->listen(m_tcpAddress, m_tcpPort);
    }
}

void SimWorker::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Disables Nagle's algorithm, so each write leaves as its own segment. The split fault
        // relies on this.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_clients.append(socket);
        {
            QMutexLocker lock(&d->mutex);
            d->lastTcpPeer = socket->peerAddress();
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readTcp(socket); });
        // A socket deletes itself after disconnecting, and its destroyed handler then drops its
        // pending bytes and its null pointer from m_clients.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] {
            m_pending.remove(socket);
            m_clients.removeAll(nullptr);
        });
    }
}

// Each NUL ends one command, and empty commands between consecutive NULs are skipped. For
// "a\0b\0c", a and b are handled and c waits for more bytes.
void SimWorker::readTcp(QTcpSocket *socket)
{
    // Commands may arrive several in one read or split over reads.
    QByteArray buffer = m_pending.take(socket) + socket->readAll();
    int nul;
    while ((nul = buffer.indexOf('\0')) >= 0) {
        const QByteArray text = buffer.left(nul);
        buffer.remove(0, nul + 1);
        if (text.isEmpty())
            continue;
        const Outcome outcome = d->handleCommand(QStringLiteral("tcp"), socket->peerAddress(),
                                                 socket->peerPort(), text);
        replyTcp(socket, outcome);
        // Called after every command so that tracking start and stop take effect at once.
        updateDataTimer();
        // Once a CloseConnection reply has ended the connection, the unread commands in the buffer
        // are discarded.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
    m_pending.insert(socket, buffer);
}

void SimWorker::replyTcp(QTcpSocket *socket, const Outcome &outcome)
{
    if (outcome.action == Outcome::CloseConnection) {
        socket->disconnectFromHost();
        return;
    }
    if (outcome.action == Outcome::NoReply)
        return;
    // Delayed writes check the state first, and every timer is parented to the socket, so a socket
    // that closes or is destroyed gets nothing further.
    const auto writeBytes = [socket](const QByteArray &bytes) {
        if (socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(bytes);
            socket->flush();
        }
    };
    const auto write = [writeBytes](const QByteArray &text) { writeBytes(text + '\0'); };
    const int splitGapMs = outcome.splitGapMs;
    const auto send = [write, writeBytes, splitGapMs, socket](const QByteArray &text) {
        if (splitGapMs <= 0) {
            write(text);
            return;
        }
        // Flushed at once and without Nagle's wait: each half is a segment.
        const int half = text.size() / 2;
        writeBytes(text.left(half));
        QTimer::singleShot(splitGapMs, Qt::PreciseTimer, socket, [write, rest = text.mid(half)] { write(rest); });
    };
    if (outcome.delayMs > 0)
        QTimer::singleShot(outcome.delayMs, Qt::PreciseTimer, socket, [send, reply = outcome.reply] { send(reply); });
    else
        send(outcome.reply);
    // The stale timer ignores splitGapMs, so a gap longer than kStaleReplyDelayMs lets the stale
    // reply arrive before the second half. Stale text is never split.
    if (outcome.hasStale) {
        QTimer::singleShot(outcome.delayMs + kStaleReplyDelayMs, Qt::PreciseTimer, socket,
                           [write, stale = outcome.stale] { write(stale); });
    }
}

// Each datagram is one command, and anything from its first NUL onward is ignored.
void SimWorker::readUdp()
{
    while (m_udp && m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram();
        QByteArray text = datagram.data();
        const int nul = text.indexOf('\0');
        if (nul >= 0)
            text.truncate(nul);
        if (text.isEmpty())
            continue;
        const Outcome outcome = d->handleCommand(QStringLiteral("udp"), datagram.senderAddress(),
                                                 quint16(datagram.senderPort()), text);
        replyUdp(datagram.senderAddress(), quint16(datagram.senderPort()), outcome);
        updateDataTimer();
    }
}

void SimWorker::replyUdp(const QHostAddress &peer, quint16 peerPort, const Outcome &outcome)
{
    if (outcome.action != Outcome::Reply)
        return;
    // Timers are parented to the command socket, so closing it cancels delayed replies.
    QUdpSocket *udp = m_udp;
    const auto send = [udp, peer, peerPort](const QByteArray &text) {
        udp->writeDatagram(text + '\0', peer, peerPort);
    };
    if (outcome.delayMs > 0)
        QTimer::singleShot(outcome.delayMs, Qt::PreciseTimer, udp, [send, reply = outcome.reply] { send(reply); });
    else
        send(outcome.reply);
    if (outcome.hasStale) {
        QTimer::singleShot(outcome.delayMs + kStaleReplyDelayMs, Qt::PreciseTimer, udp,
                           [send, stale = outcome.stale] { send(stale); });
    }
}

// Stores whatever arrives at the data socket unchanged; clearReceived empties the list.
void SimWorker::readProbes()
{
    while (m_data && m_data->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_data->receiveDatagram();
        QMutexLocker lock(&d->mutex);
        d->probes.append({QStringLiteral("udp"), datagram.senderAddress(), quint16(datagram.senderPort()),
                          QDateTime::currentDateTime(), datagram.data()});
    }
}

// The timer is restarted only when it is stopped or the interval has changed, so ordinary commands
// do not reset its phase. 2000 Hz gives the 1 ms minimum.
void SimWorker::updateDataTimer()
{
    if (!m_frameTimer)
        return;
    bool measuring;
    int intervalMs;
    {
        QMutexLocker lock(&d->mutex);
        measuring = d->status == QLatin1String("mea");
        intervalMs = qMax(1, qRound(1000.0 / d->frameRate));
    }
    if (!measuring)
        m_frameTimer->stop();
    else if (!m_frameTimer->isActive() || m_frameTimer->interval() != intervalMs)
        m_frameTimer->start(intervalMs);
}

void SimWorker::sendFrame()
{
    QList<QByteArray> datagrams;
    quint16 port;
    QHostAddress peer;
    {
        QMutexLocker lock(&d->mutex);
        if (d->status != QLatin1String("mea"))
            return;
        SimFrame frame;
        // The counter advances on every tick while measuring, even when no port is set and nothing
        // is sent.
        frame.counter = d->frameCounter++;
        frame.seconds = double(d->clock.nsecsElapsed()) / 1e9;
        frame.bodies = d->bodies;
        frame.markers = d->markers;
        // A missing or negative camera count becomes 0.
        frame.cameras = qMax(0, d->params.value(QStringLiteral("camera number_of_cameras")).toInt());
        port = d->chmonPortLocked();
        peer = d->dataPeerLocked();
        if (port != 0) {
            SimScriptedLines scripted;
            // Scripts run under the mutex, once per kind, with the current frame counter.
            for (auto script = d->scripts.constBegin(); script != d->scripts.constEnd(); ++script)
                scripted.insert(script.key(), script.value()(frame.counter));
            datagrams = simFrameDatagrams(frame, d->activeKindsLocked(), scripted);
        }
    }
    // The datagrams are built under the lock and sent after releasing it.
    for (const QByteArray &datagram : qAsConst(datagrams))
        m_data->writeDatagram(datagram, peer, port);
}

bool SimWorker::sendData(const QByteArray &datagram)
{
    if (!m_data)
        return false;
    quint16 port;
    QHostAddress peer;
    {
        QMutexLocker lock(&d->mutex);
        port = d->chmonPortLocked();
        peer = d->dataPeerLocked();
    }
    // True only when a chmon port is set and the whole datagram was written.
    return port != 0 && m_data->writeDatagram(datagram, peer, port) == datagram.size();
}

// ---------------------------------------------------------------------------
// Public interface

ControllerSim::ControllerSim(const QString &stateFile)
    : d(new ControllerSimPrivate)
{
    // Started before the thread, so frame times count from construction.
    d->clock.start();
    const QString file = stateFile.isEmpty() ? defaultStateFile() : stateFile;
    QString error;
    // A state file that fails to load only produces a warning; the simulator starts with an empty
    // or partly filled store.
    if (!d->params.load(file, &error))
        qWarning("controller-sim: %s", qPrintable(error));
    d->worker = new SimWorker(d.get());
    d->worker->moveToThread(&d->thread);
    d->thread.setObjectName(QStringLiteral("controllersim"));
    d->thread.start();
}

// The sockets are closed on the simulator thread first. The worker is deleted only after the
// thread's loop has ended, so no event can reach it afterwards.
ControllerSim::~ControllerSim()
{
    stop();
    d->thread.quit();
    d->thread.wait();
    delete d->worker;
    QMutexLocker lock(&d->mutex);
    d->log.close();
}

bool ControllerSim::start(const QHostAddress &address, quint16 port)
{
    // Non-loopback addresses are refused before any socket is created.
    if (!isLoopback(address))
        return false;
    bool ok = false;
    d->runInSimThread([&] { ok = d->worker->listen(address, port); });
    return ok;
}

bool ControllerSim::startOnFreeAddress(quint16 port)
{
    const int count = 253;   // 127.0.0.2 .. 127.0.0.254
    const int offset = int(::getpid() % count);
    for (int i = 0; i < count; ++i) {
        const quint32 host = 2 + quint32((offset + i) % count);
        if (start(QHostAddress((127u << 24) | host), port))
            return true;
    }
    return false;
}

void ControllerSim::stop()
{
    d->runInSimThread([this] { d->worker->close(); });
}

QHostAddress ControllerSim::address() const
{
    QMutexLocker lock(&d->mutex);
    // A null address, and port 0 below, mean not listening.
    return d->listening ? d->address : QHostAddress();
}

QString ControllerSim::addressText() const
{
    return address().toString();
}

quint16 ControllerSim::port() const
{
    QMutexLocker lock(&d->mutex);
    return d->listening ? d->port : 0;
}

// An empty path just stops logging. The file is truncated, and each command is written as
// "<transport> <text>" and flushed.
void ControllerSim::setLogFile(const QString &path)
{
    QMutexLocker lock(&d->mutex);
    d->log.close();
    if (path.isEmpty())
        return;
    d->log.setFileName(path);
    if (!d->log.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qWarning("controller-sim: cannot write %s: %s", qPrintable(path), qPrintable(d->log.errorString()));
}

bool ControllerSim::loadState(const QString &file)
{
    // Loading into a separate store keeps the current parameters if the file is bad.
    SimParameterStore loaded;
    QString error;
    if (!loaded.load(file, &error)) {
        qWarning("controller-sim: %s", qPrintable(error));
        return false;
    }
    QMutexLocker lock(&d->mutex);
    d->params = loaded;
    // Reapplies the bound address and ports, which the loaded file would otherwise override.
    if (d->listening)
        d->noteBoundLocked(d->address, d->port, d->senderPort);
    return true;
}

void ControllerSim::setParameter(const QString &name, const QString &value)
{
    QMutexLocker lock(&d->mutex);
    d->params.set(name, value);
}

QString ControllerSim::parameter(const QString &name) const
{
    QMutexLocker lock(&d->mutex);
    return d->params.value(name);
}

bool ControllerSim::hasParameter(const QString &name) const
{
    QMutexLocker lock(&d->mutex);
    return d->params.contains(name);
}

QString ControllerSim::status() const
{
    QMutexLocker lock(&d->mutex);
    return d->status;
}

void ControllerSim::setStatus(const QString &status)
{
    {
        QMutexLocker lock(&d->mutex);
        d->status = status;
    }
    // Queued without blocking, so the timer changes later. sendFrame checks the status again
    // itself, so no frame is built after it leaves "mea".
    QMetaObject::invokeMethod(d->worker, [this] { d->worker->updateDataTimer(); }, Qt::QueuedConnection);
}

QList<ControllerSim::Received> ControllerSim::received() const
{
    QMutexLocker lock(&d->mutex);
    return d->received;
}

QStringList ControllerSim::commands() const
{
    QMutexLocker lock(&d->mutex);
    QStringList texts;
    for (const Received &r : qAsConst(d->received))
        texts.append(QString::fromLatin1(r.text));
    return texts;
}

QStringList ControllerSim::commands(const QString &transport) const
{
    QMutexLocker lock(&d->mutex);
    QStringList texts;
    for (const Received &r : qAsConst(d->received)) {
        if (r.transport == transport)
            texts.append(QString::fromLatin1(r.text));
    }
    return texts;
}

void ControllerSim::clearReceived()
{
    QMutexLocker lock(&d->mutex);
    d->received.clear();
    d->probes.clear();
}

// Counts everything received since the last clearReceived. Checking after each wakeup handles
// spurious wakeups, and a negative timeout makes QDeadlineTimer wait forever.
bool ControllerSim::waitForCommandCount(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&d->mutex);
    while (d->received.size() < count) {
        if (!d->commandArrived.wait(&d->mutex, deadline))
            return d->received.size() >= count;
    }
    return true;
}

// Rules are appended, so an earlier rule with a matching prefix still takes precedence. times
// follows FaultRule::remaining.
void ControllerSim::delayReply(const QString &prefix, int ms, int times)
{
    QMutexLocker lock(&d->mutex);
    d->faults.append({FaultKind::Delay, prefix.toLatin1(), times, ms, QByteArray()});
}

void ControllerSim::dropReply(const QString &prefix, int times)
{
    QMutexLocker lock(&d->mutex);
    d->faults.append({FaultKind::Drop, prefix.toLatin1(), times, 0, QByteArray()});
}

void ControllerSim::closeOnCommand(const QString &prefix, int times)
{
    QMutexLocker lock(&d->mutex);
    d->faults.append({FaultKind::Close, prefix.toLatin1(), times, 0, QByteArray()});
}

void ControllerSim::addStaleReply(const QString &prefix, const QByteArray &extraReply, int times)
{
    QMutexLocker lock(&d->mutex);
    d->faults.append({FaultKind::Stale, prefix.toLatin1(), times, 0, extraReply});
}

void ControllerSim::overrideReply(const QString &prefix, const QByteArray &reply, int times)
{
    QMutexLocker lock(&d->mutex);
    d->faults.append({FaultKind::Override, prefix.toLatin1(), times, 0, reply});
}

void ControllerSim::duplicateReply(const QString &prefix, int times)
{
    QMutexLocker lock(&d->mutex);
    d->faults.append({FaultKind::Duplicate, prefix.toLatin1(), times, 0, QByteArray()});
}

void ControllerSim::splitReply(const QString &prefix, int gapMs, int times)
{
    QMutexLocker lock(&d->mutex);
    d->faults.append({FaultKind::Split, prefix.toLatin1(), times, gapMs, QByteArray()});
}

void ControllerSim::longReply(const QString &prefix, int length, int times)
{
    QMutexLocker lock(&d->mutex);
    // Only this rule uses the trailing length field.
    d->faults.append({FaultKind::Long, prefix.toLatin1(), times, 0, QByteArray(), length});
}

void ControllerSim::addCommandHandler(const CommandHandler &handler)
{
    QMutexLocker lock(&d->mutex);
    d->handlers.append(handler);
}

void ControllerSim::refuseTcpConnections(bool refuse)
{
    d->runInSimThread([this, refuse] { d->worker->setTcpListening(!refuse); });
}

void ControllerSim::refuseFullAccess(bool refuse)
{
    QMutexLocker lock(&d->mutex);
    d->refuseAccess = refuse;
}

// The rewrite covers only get replies and stays active until clearHostileValues is called.
void ControllerSim::setHostileValues(qint64 count)
{
    QMutexLocker lock(&d->mutex);
    d->hostile = true;
    d->hostileCount = count;
}

void ControllerSim::clearHostileValues()
{
    QMutexLocker lock(&d->mutex);
    d->hostile = false;
}

// Rewrites only a "milvor2 set" reply to a get, and only when the reply is "milvor2 set", the
// asked name words and exactly one value word. Names starting with a kept prefix and multi-word
// values pass through unchanged. With count 7, "milvor2 set camera number_of_cameras 4" becomes
// "... 7".
QByteArray ControllerSim::hostileReply(const QByteArray &command, const QByteArray &reply, qint64 count)
{
    const QList<QByteArray> asked = command.simplified().split(' ');
    if (asked.size() < 3 || asked.at(0) != "milvor2" || asked.at(1) != "get" || !reply.startsWith("milvor2 set "))
        return reply;
    const QByteArray parameter = asked.mid(2).join(' ');
    // What the connection itself stands on: access, versions, the data port.
    static const char *const kept[] = {"system access", "system version", "output net_sender_port",
                                       "system protocol_version", "status active"};
    for (const char *prefix : kept)
        if (parameter.startsWith(prefix))
            return reply;
    const QList<QByteArray> words = reply.simplified().split(' ');
    const int valueAt = 2 + asked.size() - 2;
    if (words.size() != valueAt + 1)
        return reply;
    const QByteArray value = words.at(valueAt);
    const QByteArray head = words.mid(0, valueAt).join(' ') + ' ';
    // Names containing "number_of" always receive the count, whatever their value looks like.
    if (parameter.contains("number_of"))
        return head + QByteArray::number(count);
    bool whole = false;
    value.toLongLong(&whole);
    if (whole)
        return head + QByteArray::number(count);
    bool decimal = false;
    value.toDouble(&decimal);
    if (!decimal)
        return reply;
    // For decimal values, a count of 2147483647 gives 1e308 and any negative count gives -1e308.
    // Otherwise the count gets ".0" appended, so 3 becomes 3.0. A non-numeric value such as "none"
    // is left alone.
    if (count == 2147483647)
        return head + "1e308";
    if (count < 0)
        return head + "-1e308";
    return head + QByteArray::number(count) + ".0";
}

// Also ends refuseFullAccess. Hostile mode, handlers and scripts are not affected.
void ControllerSim::clearFaults()
{
    QMutexLocker lock(&d->mutex);
    d->faults.clear();
    d->refuseAccess = false;
}

void ControllerSim::setFrameRate(double hz)
{
    // Zero, negative and NaN rates are ignored.
    if (!(hz > 0))
        return;
    {
        QMutexLocker lock(&d->mutex);
        d->frameRate = hz;
    }
    QMetaObject::invokeMethod(d->worker, [this] { d->worker->updateDataTimer(); }, Qt::QueuedConnection);
}

void ControllerSim::setBodyCount(int bodies)
{
    QMutexLocker lock(&d->mutex);
    d->bodies = qMax(0, bodies);
}

void ControllerSim::setMarkerCount(int markers)
{
    QMutexLocker lock(&d->mutex);
    d->markers = qMax(0, markers);
}

quint16 ControllerSim::chmonPort() const
{
    QMutexLocker lock(&d->mutex);
    return d->chmonPortLocked();
}

QHostAddress ControllerSim::dataPeer() const
{
    QMutexLocker lock(&d->mutex);
    return d->dataPeerLocked();
}

// Passing an empty function removes the script for that kind.
void ControllerSim::setScriptedLines(const QString &kind, const LineScript &script)
{
    QMutexLocker lock(&d->mutex);
    if (script)
        d->scripts.insert(kind, script);
    else
        d->scripts.remove(kind);
}

bool ControllerSim::sendDataDatagram(const QByteArray &datagram)
{
    bool sent = false;
    // Runs on the simulator thread, which owns the data socket.
    d->runInSimThread([&] { sent = d->worker->sendData(datagram); });
    return sent;
}

QList<ControllerSim::Received> ControllerSim::probes() const
{
    QMutexLocker lock(&d->mutex);
    return d->probes;
}

QString ControllerSim::defaultStateFile()
{
    // The path comes from a macro supplied at build time.
    return QStringLiteral(MILVOR2_SIM_DEFAULT_STATE);
}
