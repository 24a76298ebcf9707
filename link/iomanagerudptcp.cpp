/*
 * Drives the main controller connection. Commands go over TCP one at a time under m_transportLock,
 * and each NUL-ended reply is gathered across reads by m_framer. Data lines arrive as UDP
 * datagrams on m_data, where a thread of their own reads them and hands each line, by its kind, to
 * the subscribed Requesters under m_subscriptionLock. connectToController() must run first to open
 * both sockets. transact() reads the controller status around tracking and calibration commands,
 * and checks it on status queries, to announce measurement start or stop; a start also starts the
 * data thread. After a time-out or socket failure the link is marked broken, and every later
 * transact() returns -222.
 */
#include "iomanagerudptcp.h"

#include "busnames.h"
#include "requester.h"
#include "sockio.h"
#include "textprefix.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char StatusQuery[] = "milvor2 get status active";
const char StatusPrefix[] = "milvor2 set status active ";
const char BrokenReply[] = "milvor2 err command_exec";
// One byte more than this is allocated, so runDataThread() can put a NUL after a datagram of full
// size.
const int ReceiveBufferSize = 131072;
// A command send may wait up to 2 seconds.
const uint32_t SendWaitUs = 2000000;
// Each data receive waits at most 0.1 second, which bounds how long the data thread takes to
// notice it should stop. The probe send uses the same wait.
const uint32_t DataWaitUs = 100000;

bool isStatus(const char *reply, const char *state)
{
    // Only the exact state word after the prefix matches: "milvor2 set status active mea" matches
    // "mea" but not "me".
    return startsWith(reply, StatusPrefix) && strcmp(reply + strlen(StatusPrefix), state) == 0;
}

// The three numeric parts of a version; a part that is missing or not a plain number stays 0.
struct Version
{
    int part[3] = {0, 0, 0};
};

// Lower-case, cut before the first letter after the first character, drop
// all letters, keep the part before the first blank, split at '.'.
Version parseProbeVersion(const char *text)
{
    char buffer[IOManager::TextSize];
    size_t n = 0;
    // Worked example: "v2.14.1" loses its leading v and yields 2, 14, 1. "2.8rc1" stops at the r
    // and yields 2, 8, 0. At most TextSize - 1 characters are copied.
    for (size_t i = 0; text[i] && n < sizeof(buffer) - 1; ++i) {
        const unsigned char c = static_cast<unsigned char>(tolower(static_cast<unsigned char>(text[i])));
        if (i > 0 && isalpha(c))
            break;
        if (isalpha(c))
            continue;
        buffer[n++] = static_cast<char>(c);
    }
    buffer[n] = '\0';
    if (char *blank = strchr(buffer, ' '))
        *blank = '\0';

    Version v;
    char *p = buffer;
    for (int i = 0; i < 3 && p; ++i) {
        char *dot = strchr(p, '.');
        if (dot)
            *dot = '\0';
        char *end = nullptr;
        const long value = strtol(p, &end, 10);
        // A part counts only when the whole of it is a number. For example, "2..1" yields 2, 0, 1,
        // and anything after a third dot is ignored.
        v.part[i] = (end != p && *end == '\0') ? static_cast<int>(value) : 0;
        p = dot ? dot + 1 : nullptr;
    }
    return v;
}

}

IOManagerUdpTcp::IOManagerUdpTcp(MessageBoxProvider *provider)
    : IOManager(provider), m_log(this)
{
    setMessageSender("IOManagerUdpTcp");
    sockioMutexCreate(&m_transportLock);
    sockioMutexCreate(&m_subscriptionLock);
    // The extra byte holds the terminator that runDataThread() writes after a datagram.
    m_receiveBuffer = new char[ReceiveBufferSize + 1];
}

IOManagerUdpTcp::~IOManagerUdpTcp()
{
    // Clearing m_run makes dataThreadShouldRun() false. The thread notices within about one
    // DataWaitUs receive and sets m_ended, which this loop checks every 100 ms.
    m_run = false;
    while (!m_ended)
        sockioSleepMs(100);
    // The data thread marks itself ended under the subscription lock; taking
    // it once more makes sure it has left the lock before it is destroyed.
    sockioMutexLock(m_subscriptionLock);
    sockioMutexUnlock(m_subscriptionLock);

    if (m_tcp)
        sockioClose(m_tcp);
    if (m_data)
        sockioClose(m_data);
    sockioMutexDestroy(m_transportLock);
    sockioMutexDestroy(m_subscriptionLock);
    delete[] m_receiveBuffer;
}

int IOManagerUdpTcp::connectToController(const char *host, uint16_t port, uint16_t *localDataPort)
{
    if (m_connected)
        return -1;
    if (!host || strlen(host) >= sizeof(m_host))
        return -2;
    // m_connected is set before the attempt, so a later resolve or TCP failure still blocks any
    // further call. Only a failure to open the data socket clears it again.
    m_connected = true;
    strcpy(m_host, host);

    if (sockioUdpOpen(&m_data, 0, SOCKIO_UDP_ANY_PORT | SOCKIO_UDP_BROADCAST) != 0) {
        m_data = nullptr;
        QMessageBox::critical(nullptr, QCoreApplication::translate("IOManagerUdpTcp", "UDP Error"),
                              QCoreApplication::translate("IOManagerUdpTcp", "cannot get port "), QMessageBox::Ok);
        m_connected = false;
        return -2;
    }
    uint16_t dataPort = 0;
    // The socket was bound to any port, so its actual port is read back for the caller.
    sockioLocalAddress(m_data, nullptr, &dataPort);
    if (localDataPort)
        *localDataPort = dataPort;

    // An unresolvable name gives 0.0.0.0, which Linux would take as this
    // machine: never connect there.
    const uint32_t ip = sockioResolveHost(host);
    if (ip == 0)
        return -2;
    // The address is kept even if the TCP connect fails; controllerIpAddress() reports it, and the
    // data thread checks senders against it.
    m_controllerIp = ip;
    if (sockioTcpConnect(&m_tcp, ip, port) != 0) {
        m_tcp = nullptr;
        return -2;
    }
    return 0;
}

const char *IOManagerUdpTcp::controllerIpAddress(char *buffer)
{
    if (!buffer)
        return buffer;
    buffer[0] = '\0';
    if (m_controllerIp != 0) {
        unsigned b1, b2, b3, b4;
        sockioSplitIp(&b1, &b2, &b3, &b4, m_controllerIp);
        snprintf(buffer, 16, "%u.%u.%u.%u", b1, b2, b3, b4);
    }
    return buffer;
}

void ReplyFramer::reset()
{
    m_text[0] = '\0';
    m_length = 0;
    m_bytes = 0;
    m_complete = false;
}

int ReplyFramer::feed(const char *data, int size)
{
    // Once a reply is complete, further bytes are refused with 0 until reset().
    if (m_complete || size <= 0)
        return 0;
    const void *nul = memchr(data, '\0', size_t(size));
    // Worked example: feeding "ok\0xy" (5 bytes) uses 3, keeps "ok" and completes, and the 2 bytes
    // after the NUL are not counted. Without a NUL, all bytes are used and the reply stays open.
    const int used = nul ? int(static_cast<const char *>(nul) - data) + 1 : size;
    const int characters = nul ? used - 1 : used;
    // Characters beyond TextSize - 1 are counted in m_bytes but not stored, so a long reply is cut
    // short yet still ends at its NUL.
    const int kept = qMin(characters, IOManager::TextSize - 1 - m_length);
    memcpy(m_text + m_length, data, size_t(kept));
    m_length += kept;
    m_text[m_length] = '\0';
    m_bytes += used;
    m_complete = nul != nullptr;
    return used;
}

// One read of what the controller sent, into the reply being collected.
// Bytes after the reply's NUL answer no command: like the late replies the
// flush before each send drops, they are dropped.
int IOManagerUdpTcp::receiveChunk(uint32_t waitUs)
{
    char chunk[1024];
    // Only positive counts are fed to the framer; any other result goes back to the caller
    // unchanged.
    const int n = sockioTcpReceive(m_tcp, chunk, sizeof(chunk), waitUs);
    if (n > 0)
        m_framer.feed(chunk, n);
    return n;
}

int IOManagerUdpTcp::receiveReply(char *reply, int timeoutMs)
{
    uint32_t waitUs;
    // The caller's timeout applies only while the default timeout is 2000000 us; any other default
    // replaces it. With that default, -1 waits 2 s and 3000 ms waits 3000000 us.
    if (defaultTimeoutUs() == 2000000)
        waitUs = timeoutMs < 0 ? 2000000u : static_cast<uint32_t>(timeoutMs) * 1000u;
    else
        waitUs = static_cast<uint32_t>(defaultTimeoutUs());

    // The reply may come in pieces: read until its NUL within the one wait.
    const unsigned start = sockioTimeMs();
    int n = m_tcp ? 1 : -2;
    while (n > 0 && !m_framer.isComplete()) {
        const uint64_t elapsedUs = uint64_t(sockioTimeDiffMs(sockioTimeMs(), start)) * 1000u;
        // Once the wait is used up and part of a reply has come, the loop stops with -1. With
        // nothing received yet, one more read with zero wait decides the outcome.
        if (elapsedUs >= waitUs && m_framer.byteCount() > 0) {
            n = -1;
            break;
        }
        n = receiveChunk(elapsedUs >= waitUs ? 0 : static_cast<uint32_t>(waitUs - elapsedUs));
    }
    if (m_framer.isComplete()) {
        strcpy(reply, m_framer.text());
        m_framer.reset();
        return 0;
    }
    reply[0] = '\0';
    // A time-out (-1) becomes -111, -22 passes through, and any other failure, including a missing
    // socket, becomes -12. The framer is not reset, so a second call continues the partial reply.
    if (n == -1)
        return -111;
    if (n == -22)
        return -22;
    return -12;
}

int IOManagerUdpTcp::sendAndReceive(char *reply, const char *command, bool asynchronous, int timeoutMs)
{
    const size_t length = strlen(command);
    // A command longer than TextSize - 1 characters is refused before anything is sent.
    if (length > TextSize - 1)
        return -1;
    if (!m_tcp)
        return -2;

    // A late reply of an earlier command must not be taken for this one.
    char stale[1024];
    // One read with zero wait discards up to 1024 waiting bytes, and the framer then drops any
    // partial reply.
    sockioTcpReceive(m_tcp, stale, sizeof(stale), 0);
    m_framer.reset();

    reply[0] = '\0';
    const int sent = sockioTcpSend(m_tcp, command, static_cast<int>(length) + 1, SendWaitUs);
    if (sent != 0)
        return sent;
    if (asynchronous)
        return 1;
    return receiveReply(reply, timeoutMs);
}

int IOManagerUdpTcp::readStatus(char *status)
{
    // Called only from transact() while it holds m_transportLock, and always with the default
    // wait.
    return sendAndReceive(status, StatusQuery, false, -1);
}

int IOManagerUdpTcp::transact(char *reply, const char *command)
{
    // Once the link is broken, no command goes out. The TCP socket is closed the first time, and
    // each call returns -222 with BrokenReply.
    if (m_linkBroken) {
        strcpy(reply, BrokenReply);
        if (m_tcp) {
            SockioLocker lock(m_transportLock);
            sockioClose(m_tcp);
            m_tcp = nullptr;
        }
        return -222;
    }

    SockioLocker lock(m_transportLock);

    // Options count only when prepared; otherwise the command is synchronous with the default wait
    // (-1).
    const CommandOptions options = commandOptions();
    const bool asynchronous = options.prepared && options.asynchronous;
    int timeoutMs = options.prepared ? options.timeoutMs : -1;

    // Tracking and calibration commands may change the controller status, so the status is read
    // before and after to detect a measurement starting or stopping.
    const bool changesState = startsWith(command, "milvor2 tracking ") || startsWith(command, "milvor2 cal ");
    char before[TextSize] = "";
    char after[TextSize] = "";
    if (changesState) {
        readStatus(before);
        // Stopping tracking waits at least 3 s and starting it at least 6 s, whatever shorter
        // timeout was asked for; -1 also becomes 3000 or 6000.
        if (strcmp(command, "milvor2 tracking stop") == 0 && timeoutMs < 3000)
            timeoutMs = 3000;
        else if (strcmp(command, "milvor2 tracking start") == 0 && timeoutMs < 6000)
            timeoutMs = 6000;
    }

    // The command is logged before it is sent and again with its reply. An asynchronous reply is
    // logged in pollAsyncReply() instead.
    writeCommandLog(command, nullptr, 0, false);

    int result = sendAndReceive(reply, command, asynchronous, timeoutMs);
    if (result == 1)
        return 1;

    writeCommandLog(command, reply, result, true);
    trimCommandLog(10);

    // The controller may go down without answering these.
    if (strcmp(command, "milvor2 system shutdown") == 0 || strcmp(command, "milvor2 system reboot") == 0)
        return result;

    // A time-out gets one more full default wait, which continues any reply begun in the first
    // wait. Only if that also fails is the time-out posted on the message bus.
    if (result == -111) {
        result = receiveReply(reply, -1);
        if (result != 0) {
            const QByteArray text = QByteArray("UDP timeout: last command sent: ") + command;
            sendMessage(BusTarget::Standard, BusSender::Connection, BusType::Ordinary, text.constData());
        }
    }

    // These codes mark the link broken, and BrokenReply replaces whatever partial text the reply
    // held.
    if (result == -22 || result == -2 || result == -111) {
        lock.unlock();
        strcpy(reply, BrokenReply);
        m_linkBroken = true;
        return result;
    }

    if (changesState)
        readStatus(after);
    lock.unlock();

    // before and after stay empty for other commands, so only a status change across a tracking or
    // calibration command is announced: cal or mea start a measurement, none or err stop it.
    if (strcmp(before, after) != 0) {
        if (isStatus(after, "cal") || isStatus(after, "mea")) {
            m_measurementActive = true;
            announceMeasurement(true);
        } else if (isStatus(after, "none") || isStatus(after, "err")) {
            m_measurementActive = false;
            announceMeasurement(false);
        }
    }

    // A plain status query also brings m_measurementActive into line, announcing only a change
    // between none and mea.
    if (strcmp(command, StatusQuery) == 0 && result == 0) {
        if (isStatus(reply, "none") && m_measurementActive) {
            m_measurementActive = false;
            announceMeasurement(false);
        } else if (isStatus(reply, "mea") && !m_measurementActive) {
            m_measurementActive = true;
            announceMeasurement(true);
        }
    }
    return result;
}

// Listeners may send commands of their own: the permits of the command in
// flight are handed back while they run.
void IOManagerUdpTcp::announceMeasurement(bool started)
{
    const CommandOptions saved = commandOptions();
    // transact() has already released m_transportLock, so commands sent by listeners can take it.
    // The five permits are acquired again before returning.
    releasePermits(5);
    if (started) {
        // Listeners' commands run with default options, and the saved options of the command in
        // flight are restored afterwards.
        setCommandOptions(CommandOptions());
        notifyMeasurementStarted();
        // m_measurementActive is already set, which dataThreadShouldRun() requires for the thread
        // to start.
        startDataThread();
        acquirePermits(5);
        setCommandOptions(saved);
    } else {
        notifyMeasurementStopped();
        acquirePermits(5);
    }
}

int IOManagerUdpTcp::pollAsyncReply()
{
    SockioLocker lock(m_transportLock);
    char *destination = pendingReplyBuffer();
    char scratch[TextSize];
    // Without a pending reply buffer, the reply is read into scratch and then dropped after
    // logging.
    if (!destination)
        destination = scratch;
    if (!m_tcp)
        return -12;
    // Whatever is waiting, without waiting: a reply still incomplete stays
    // collected for the next poll.
    int n = 1;
    // Reads with zero wait until the reply completes or a read returns no bytes.
    while (n > 0 && !m_framer.isComplete())
        n = receiveChunk(0);
    if (!m_framer.isComplete()) {
        destination[0] = '\0';
        // -1 means nothing complete is waiting yet and returns 0. -22 passes through, and other
        // failures become -12.
        if (n == -1)
            return 0;
        return n == -22 ? -22 : -12;
    }
    strcpy(destination, m_framer.text());
    const int bytes = m_framer.byteCount();
    m_framer.reset();
    // Logged without a command, with the reply's received byte count as its code.
    writeCommandLog(nullptr, destination, bytes, true);
    trimCommandLog(10);
    return 1;
}

void IOManagerUdpTcp::configureCommandLog(bool enabled, const QString &fileName, const QString &responsePrefix)
{
    m_log.configure(enabled, fileName, responsePrefix);
}

void IOManagerUdpTcp::writeCommandLog(const char *command, const char *reply, int code, bool isReply)
{
    if (m_log.isEnabled())
        m_log.write(command, reply, code, isReply);
}

void IOManagerUdpTcp::trimCommandLog(int megabytes)
{
    if (m_log.isEnabled())
        m_log.trim(megabytes);
}

int IOManagerUdpTcp::notifyMeasurementStarted()
{
    IOManager::notifyMeasurementStarted();
    // The probe's result is ignored, and the method returns 0 in every case.
    sendDataSocketProbe();
    return 0;
}

bool IOManagerUdpTcp::versionAtLeast(const char *version, const char *minimum)
{
    const Version a = parseProbeVersion(version);
    const Version b = parseProbeVersion(minimum);
    // Compares part by part, and equal versions count as at least. For example, v2.14.1 against
    // v0.2.8 first differs at 2 > 0, so the result is true.
    for (int i = 0; i < 3; ++i) {
        if (a.part[i] != b.part[i])
            return a.part[i] > b.part[i];
    }
    return true;
}

int IOManagerUdpTcp::sendDataSocketProbe()
{
    char version[TextSize];
    if (getString(version, "system version") != 0)
        strcpy(version, "v0.0.0");
    if (!versionAtLeast(version, "v0.2.8"))
        return -1;
    int port = 0;
    if (getInt(&port, "output net_sender_port chmon") != 0)
        return -2;
    // The reported port must fit a UDP port, and a missing data socket also gives -1.
    if (!m_data || port <= 0 || port > 65535)
        return -1;
    // sizeof counts the NUL, so 6 bytes are sent.
    static const char probe[] = "dummy"; // sent with its NUL
    return sockioUdpSendTo(m_data, probe, sizeof(probe), sockioResolveHost(m_host), static_cast<uint16_t>(port),
                           DataWaitUs) == 0
               ? 0
               : -1;
}

// ---------------------------------------------------------------- data channel

int IOManagerUdpTcp::subscribeData(const char *lineKind, Requester *requester)
{
    if (!lineKind || !requester)
        return -1;
    {
        SockioLocker lock(m_subscriptionLock);
        // operator[] creates an empty list for a new kind. A requester already in the list is
        // refused with -1.
        QList<Requester *> &list = m_subscriptions[lineKind];
        if (list.contains(requester))
            return -1;
        list.append(requester);
        m_hasSubscriptions = true;
    }
    // Called outside the block because startDataThread() takes m_subscriptionLock itself. It
    // starts a thread only while a measurement is active.
    startDataThread();
    return 0;
}

int IOManagerUdpTcp::unsubscribeData(const char *lineKind, Requester *requester)
{
    if (!lineKind)
        return -1;
    SockioLocker lock(m_subscriptionLock);
    auto it = m_subscriptions.find(lineKind);
    // An unknown kind, or a requester not in its list, gives -1. An emptied kind is erased so that
    // m_hasSubscriptions reflects whether any remain.
    if (it == m_subscriptions.end() || !it->second.removeOne(requester))
        return -1;
    if (it->second.isEmpty())
        m_subscriptions.erase(it);
    m_hasSubscriptions = !m_subscriptions.empty();
    return 0;
}

bool IOManagerUdpTcp::dataThreadShouldRun() const
{
    // Read without a lock; runDataThread() checks again under m_subscriptionLock before it ends.
    return m_run && m_measurementActive && m_hasSubscriptions && m_data;
}

void IOManagerUdpTcp::startDataThread()
{
    SockioLocker lock(m_subscriptionLock);
    // m_ended being true means no thread runs. It is cleared before the start so that a second
    // call cannot start another thread, and set again if the start fails.
    if (!m_ended || !dataThreadShouldRun())
        return;
    m_ended = false;
    if (sockioStartThread(&IOManagerUdpTcp::dataThreadMain, this) != 0)
        m_ended = true;
}

void IOManagerUdpTcp::dataThreadMain(void *self)
{
    static_cast<IOManagerUdpTcp *>(self)->runDataThread();
}

void IOManagerUdpTcp::runDataThread()
{
    for (;;) {
        if (!dataThreadShouldRun()) {
            // Decide to end under the lock, so that a subscription arriving
            // now either sees the thread running or starts a new one.
            SockioLocker lock(m_subscriptionLock);
            if (!dataThreadShouldRun()) {
                m_ended = true;
                return;
            }
        }
        uint32_t sender = 0;
        const int n = sockioUdpReceiveFrom(m_data, m_receiveBuffer, ReceiveBufferSize, &sender, nullptr, DataWaitUs,
                                           SOCKIO_RECV_NEWEST);
        // The conditions are checked again after the wait, so a datagram that arrives as the
        // measurement stops is not delivered.
        if (n <= 0 || !dataThreadShouldRun())
            continue; // time-out, socket error, or a datagram that filled the buffer
        if (sender != m_controllerIp) {
            // The socket listens on every interface: lines from anyone but
            // the controller would reach the subscribers as its poses.
            ++m_foreignDatagrams;
            continue;
        }
        // The buffer has one byte beyond ReceiveBufferSize, so this terminator fits even after a
        // full-size datagram.
        m_receiveBuffer[n] = '\0';
        deliverDatagram(m_receiveBuffer);
    }
}

void IOManagerUdpTcp::deliverDatagram(char *text)
{
    // The lock is held for the whole datagram, so unsubscribeData() and startDataThread() wait
    // until delivery ends.
    SockioLocker lock(m_subscriptionLock);
    splitDatagram(text, [this](const char *kind, const char *line) {
        const auto it = m_subscriptions.find(kind);
        if (it == m_subscriptions.end())
            return;
        // A copy (shared, not allocated), so that a subscriber may change
        // subscriptions from here.
        const QList<Requester *> requesters = it->second;
        for (Requester *r : requesters)
            r->receiveData(kind, line);
    });
}
