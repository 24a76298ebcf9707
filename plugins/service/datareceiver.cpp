/*
 * Receives the controller's log output over TCP on a worker thread and appends it to a log file.
 * unlockFirewall learns the log port and the controller address and sends a short text from a
 * listening socket on that port. connectLogOutput then switches the log output to TCP and connects
 * to the controller. start runs run(), which reads blocks from the shared socket and passes them
 * to ServiceLogStream under m_fileMutex; stop ends the loop and waits. The socket pointer is
 * atomic, and whichever thread takes it first closes it. Version messages from the service module
 * choose the preferences file used as the address fallback.
 */
#include "datareceiver.h"

#include "backendversions.h"
#include "busnames.h"
#include "iomanager.h"
#include "servicetexts.h"
#include "sockio.h"

#include <QDir>
#include <QMutexLocker>

#include <vector>

namespace {

// sizeof counts the terminating NUL, so 6 bytes are sent.
const char DummyText[] = "dummy"; // sent with its NUL
const uint32_t DummyWaitUs = 10000;

}

// Only the text is used; a null text becomes an empty version. Always returns 0.
int ServiceMessagereceiver::receiveMessage(int, const char *, const char *text)
{
    emit sendModuleParentVersion(QString::fromLatin1(text ? text : ""));
    return 0;
}

DataReceiver::DataReceiver(QObject *parent, IOManager *io, const BackendVersions *versions)
    : QThread(parent), m_io(io), m_versions(versions), m_messageReceiver(new ServiceMessagereceiver(this)),
      m_logFile(QDir::homePath() + QStringLiteral("/logging.txt"))
{
    if (m_io)
        m_io->registerReceiver(BusTarget::ServiceModule, m_messageReceiver);
    connect(m_messageReceiver, &ServiceMessagereceiver::sendModuleParentVersion, this,
            &DataReceiver::onSendModulParentVersion);
    // The thread's texts reach the event display from the GUI thread.
    connect(this, &DataReceiver::reportFromThread, this, &DataReceiver::report, Qt::QueuedConnection);
}

DataReceiver::~DataReceiver()
{
    // The thread is stopped before the socket is closed, so run no longer reads it. The receiver
    // is unregistered before it is deleted.
    stop();
    closeLogConnection();
    if (m_io)
        m_io->unregisterReceiver(BusTarget::ServiceModule, m_messageReceiver);
    delete m_messageReceiver;
}

void DataReceiver::onSendModulParentVersion(QString version)
{
    m_frontEndVersion = version;
}

void DataReceiver::start(QThread::Priority priority)
{
    // A second start while running keeps the running thread and its flags.
    if (isRunning())
        return;
    // Set before QThread::start so the new thread sees them; run's acquire load pairs with this.
    m_runEnded = false;
    m_running = true;
    QThread::start(priority);
}

void DataReceiver::start()
{
    start(QThread::InheritPriority);
}

void DataReceiver::stop()
{
    if (isRunning()) {
        // run checks m_running once per loop, so it ends within about one receive wait.
        m_running = false;
        wait();
    }
    // Orders all that run() did before what the caller does next in a way
    // the sanitizer sees too (QThread's own wait happens inside Qt).
    m_runEnded.load(std::memory_order_acquire);
}

void DataReceiver::flushFile()
{
    QMutexLocker lock(&m_fileMutex);
    m_logFile.flush();
}

void DataReceiver::setLogFileName(const QString &name)
{
    QMutexLocker lock(&m_fileMutex);
    m_logFile.setFileName(name);
}

QString DataReceiver::logFileName() const
{
    QMutexLocker lock(&m_fileMutex);
    return m_logFile.fileName();
}

void DataReceiver::setMaxLogSize(int mb)
{
    m_maxSizeMb = mb;
    // 5 MB gives 5242880 bytes, and a negative value gives 0. run reads the limit only when it
    // starts.
    m_maxSizeBytes = uint32_t(qMax(mb, 0)) * 1048576u;
}

void DataReceiver::report(const QString &text)
{
    if (m_io)
        m_io->sendMessage(BusTarget::Standard, BusSender::Milvor2, BusType::Ordinary, text.toLatin1().constData());
}

bool DataReceiver::protocolAtLeast15() const
{
    // False when no versions object was given.
    return m_versions && m_versions->protocolVersion >= VersionTriple(1, 5, -1);
}

void DataReceiver::connectLogOutput()
{
    // The running thread owns the connection it has.
    if (isRunning())
        return;
    if (!protocolAtLeast15()) {
        report(tr("Service: Unable to establish TCP connection. Old version of Controller"));
        return;
    }
    if (m_io->setParameter("system log_output tcp") != 0) {
        report(tr("Service: Cannot activate log output"));
        return;
    }
    char reply[IOManager::TextSize] = {0};
    if (m_io->getString(reply, "system log_output_sender_port") != 0) {
        report(tr("Service: Cannot retrieve log output sender port"));
        return;
    }
    uint16_t port = 0;
    switch (ServiceTexts::parseSenderPort(reply, &port)) {
    case ServiceTexts::PortReply::None:
        report(tr("Service: Cannot retrieve port number from log output sender"));
        return;
    case ServiceTexts::PortReply::NotANumber:
        report(tr("Service: Cannot change retrieved port number from log output sender"));
        return;
    case ServiceTexts::PortReply::Port:
        break;
    }
    // Any previous socket is closed quietly before the new connection.
    closeSocket(false);
    // Address 0 would be this machine to Linux: without an address there is
    // nothing to connect to.
    SockioSocket *socket = nullptr;
    // m_controllerAddress is set only by unlockFirewall, so that must have succeeded before a
    // connection can be made.
    const int result = m_controllerAddress == 0 ? -2 : sockioTcpConnect(&socket, m_controllerAddress, port);
    if (result != 0) {
        report(tr("Service: Cannot init TCP socket. Error %1").arg(result));
        return;
    }
    // Stored only after a successful connect; the running thread picks it up on its next loop.
    m_socket = socket;
}

void DataReceiver::closeLogConnection()
{
    closeSocket(true);
}

void DataReceiver::closeSocket(bool reportFailure)
{
    // The exchange lets exactly one of the GUI thread and run close a given socket.
    SockioSocket *socket = m_socket.exchange(nullptr);
    if (!socket)
        return;
    const int result = sockioClose(socket);
    if (result != 0 && reportFailure)
        report(tr("Service: Exit TCP socket causes error %1").arg(result));
}

bool DataReceiver::readControllerAddress(QString *address)
{
    char connected[IOManager::TextSize] = {0};
    // The last byte is forced to NUL before conversion. The fallback file's path includes
    // m_frontEndVersion, which stays empty until a version message has arrived.
    if (m_io && m_io->controllerIpAddress(connected) && connected[0]) {
        connected[IOManager::TextSize - 1] = '\0';
        *address = QString::fromLatin1(connected);
        return true;
    }
    const QString file = QDir::homePath() + QStringLiteral("/.OXA/Milvor2/") + m_frontEndVersion
        + QStringLiteral("/config/current-preferences.xml");
    return ServiceTexts::readLastTrackboxIp(file, address);
}

void DataReceiver::unlockFirewall()
{
    if (!protocolAtLeast15()) {
        report(tr("Service - unlock firewall: Old version of Controller"));
        return;
    }
    if (m_io->setParameter("system log_output tcp") != 0) {
        report(tr("Service - unlock firewall: Cannot activate log output"));
        return;
    }
    char reply[IOManager::TextSize] = {0};
    if (m_io->getString(reply, "system log_output_sender_port") != 0) {
        report(tr("Service - unlock firewall: Cannot retrieve log output sender port"));
        return;
    }
    // TCP output is switched on only to learn the port, and off again before the port is parsed.
    if (m_io->setParameter("system log_output none") != 0) {
        report(tr("Service - unlock firewall: Cannot de-activate log output"));
        return;
    }
    uint16_t port = 0;
    switch (ServiceTexts::parseSenderPort(reply, &port)) {
    case ServiceTexts::PortReply::None:
        report(tr("Service - unlock firewall: Cannot retrieve port number from log output sender"));
        return;
    case ServiceTexts::PortReply::NotANumber:
        report(tr("Service - unlock firewall: Cannot change retrieved port number from log output sender"));
        return;
    case ServiceTexts::PortReply::Port:
        break;
    }
    QString address;
    const bool read = readControllerAddress(&address);
    const QByteArray text = address.toLatin1();
    // An unread, empty, too long or unresolvable address gives 0 and is reported.
    const uint32_t ip = read && !text.isEmpty() && text.size() <= MaxAddressLength
        ? sockioResolveHost(text.constData())
        : 0;
    if (ip == 0) {
        report(tr("Service - unlock firewall: Cannot retrieve ip number from config file"));
        return;
    }
    m_controllerAddress = ip;

    SockioSocket *listener = nullptr;
    int result = sockioTcpListen(&listener, port, 0);
    if (result != 0) {
        report(tr("Service: Cannot establish TCP socket error %1").arg(result));
        return;
    }
    // Sent from the listener on the controller's sender port with a 10 ms wait; a result of -1 is
    // not reported.
    result = sockioTcpSend(listener, DummyText, int(sizeof DummyText), DummyWaitUs);
    if (result != 0 && result != -1)
        report(tr("Service - unlock firewall: Cannot send datagramm to Controller"));
    result = sockioClose(listener);
    if (result != 0)
        report(tr("Service: Cannot exit TCP socket. Error %1").arg(result));
}

void DataReceiver::run()
{
    // Pairs with start() (see stop()): what was set up before is seen here.
    m_running.load(std::memory_order_acquire);
    // Sets m_runEnded on every way out of run, including the early returns; stop's acquire load
    // pairs with it.
    struct RunEnd
    {
        std::atomic<bool> &ended;
        ~RunEnd() { ended.store(true, std::memory_order_release); }
    } runEnd{m_runEnded};
    m_chunks = 0;
    ServiceLogStream stream(&m_logFile);
    stream.setLimit(m_maxSizeBytes.load());
    {
        QMutexLocker lock(&m_fileMutex);
        if (!m_logFile.openForAppending()) {
            emit reportFromThread(tr("Service: Thread::run() cannot open log file %1").arg(m_logFile.fileName()));
            return;
        }
    }
    // One byte more than a receive, for the terminating NUL.
    std::vector<char> buffer(ReceiveBytes + 1);
    bool moveReported = false;
    while (m_running.load()) {
        SockioSocket *socket = m_socket.load();
        if (!socket) {
            // No connection, or the controller ended it: wait to be stopped.
            sockioSleepMs(ReceiveWaitUs / 1000);
            continue;
        }
        const int received = sockioTcpReceive(socket, buffer.data(), ReceiveBytes, ReceiveWaitUs);
        // The socket and file are closed, and the loop then idles until stop.
        if (received == -22 || received == -2) {
            // Every further receive would return at once.
            closeSocket(false);
            QMutexLocker lock(&m_fileMutex);
            m_logFile.close();
            continue;
        }
        // Zero and other negative results are treated as timeouts and retried.
        if (received < 1)
            continue;
        buffer[size_t(received)] = '\0';
        QMutexLocker lock(&m_fileMutex);
        const ServiceLogStream::Result result = stream.handle(buffer.data(), received);
        // Each block reaches the file before the next receive: a crash of the
        // program keeps all that came. The file's own buffer (16 kB) would
        // hold the slow stream of a session for minutes.
        m_logFile.flush();
        ++m_chunks;
        // The thread ends here but leaves the socket open.
        if (result == ServiceLogStream::Ended) {
            emit reportFromThread(tr("Service: Thread::checkLogFileSize() cannot open log file %1 after resize")
                                      .arg(m_logFile.fileName()));
            return;
        }
        // Reported once per run, however often moving fails.
        if (result == ServiceLogStream::MoveFailed && !moveReported) {
            moveReported = true;
            emit reportFromThread(
                tr("Service: Thread::checkLogFileSize() cannot move log file %1").arg(m_logFile.fileName()));
        }
    }
    QMutexLocker lock(&m_fileMutex);
    m_logFile.close();
}

#include "moc_datareceiver.cpp"
