/*
 * Finds controllers over UDP in a thread of its own while the calling thread waits. scan() starts
 * the thread and processes non-input events until run() ends. run() sends the version question
 * once to each destination (the given address or every local broadcast address), collects each new
 * sender until 500 ms pass without a datagram, then fills in each record through askDetails() and
 * askController(). m_results is written by run() and read by scan() only after the thread has
 * ended; the two test hooks are process-wide atomics, read once per use.
 */
#include "trackboxscanner.h"

#include "controllerport.h"
#include "iomanagerudp.h"
#include "sockio.h"
#include "versiontriple.h"

#include <QCoreApplication>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The time one question may take in askController(), and the silence that ends the collection of
// version answers in run().
const unsigned QuestionMs = 500;

// Test hooks, set through the static setters and read in the scan thread; nullptr selects the
// system's networks and the default connection.
std::atomic<TrackboxScanner::LocalNetworkSource> networkSource{nullptr};
std::atomic<TrackboxScanner::QueryConnectionFactory> queryFactory{nullptr};
const unsigned FailurePauseMs = 10;

// Every address entry of every non-loopback interface; an entry without a broadcast address comes
// back with an empty broadcast text, which run() and the subnet list skip.
QList<LocalNetwork> systemNetworks()
{
    QList<LocalNetwork> networks;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (interface.flags() & QNetworkInterface::IsLoopBack)
            continue;
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            networks.append({entry.ip().toString(), entry.broadcast().toString()});
    }
    return networks;
}

QByteArray firstWord(const char *text)
{
    // simplified() trims and collapses whitespace first, so "  v1.9.2   build" gives "v1.9.2".
    return QByteArray(text).simplified().split(' ').value(0);
}

} // namespace

ScannedController::ScannedController()
    : ip(0), slave(false)
{
    hostName[0] = access[0] = version[0] = serial[0] = ipText[0] = mac[0] = '\0';
}

TrackboxScanner::TrackboxScanner(uint16_t port)
    : QThread(nullptr), m_port(port)
{
}

TrackboxScanner::~TrackboxScanner()
{
    // The scan thread writes the results: stop it before they go.
    m_keepRunning = false;
    // Clearing the flag makes run() stop collecting and skip the remaining detail questions, so
    // wait() need not last a whole scan.
    if (isRunning())
        wait();
    m_results.clear();
}

void TrackboxScanner::setLocalNetworkSource(LocalNetworkSource source)
{
    networkSource = source;
}

void TrackboxScanner::setQueryConnectionFactory(QueryConnectionFactory factory)
{
    queryFactory = factory;
}

QList<LocalNetwork> TrackboxScanner::localNetworks()
{
    // Read once, so the null check and the call use the same hook even if a setter runs meanwhile.
    const LocalNetworkSource source = networkSource;
    return source ? source() : systemNetworks();
}

void TrackboxScanner::copyField(char *field, int capacity, const char *text)
{
    // With a positive capacity snprintf cuts and always zero-terminates: a 20-character answer in
    // a 16-byte field keeps its first 15 characters.
    std::snprintf(field, size_t(capacity), "%s", text);
}

QList<ScannedController> TrackboxScanner::scan(uint32_t target)
{
    m_target = target;
    // Reset before start(): run() sets it first, so the loop below can tell a thread that has not
    // reached run() yet from one that has finished.
    m_started = false;
    start(QThread::InheritPriority);
    if (!m_started && !isRunning())
        return {}; // the thread could not be created: nothing would ever end the wait
    // Keep the window painting and timers running, but hold back the
    // operator's input until the scan is over.
    while (!m_started || isRunning()) {
        QThread::msleep(10);
        // processEvents() handles at most 10 ms of pending events per turn; m_results is read only
        // after run() has returned.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    return m_results;
}

int TrackboxScanner::askController(IOManagerUdp *udp, uint32_t ip, char *value, const char *parameter)
{
    const unsigned start = sockioTimeMs();
    int result = udp->getString(value, "%s", parameter);
    // A datagram from another address, or one that does not answer this
    // question (a late or repeated answer), is not the answer: wait on for
    // the rest of the question's time, so that later answers stay in step.
    while (result == 0 || result == -32 || result == -3) {
        uint32_t source = 0;
        udp->lastSource(&source, nullptr);
        if (result == 0 && source == ip)
            return 0;
        const unsigned elapsed = sockioTimeDiffMs(sockioTimeMs(), start);
        // Example: after 320 ms the next receive waits the remaining 180 ms; at 500 ms or more the
        // question fails with -1.
        if (elapsed >= QuestionMs)
            return -1;
        udp->setDefaultTimeoutUs(0); // so the remaining time is not raised to the default
        udp->prepareNextCommand(false, int(QuestionMs - elapsed), true);
        // Only listens for this retry: the question already went out with the first getString().
        udp->setReceiveOnly(true);
        result = udp->getString(value, "%s", parameter);
        udp->setReceiveOnly(false);
    }
    return result;
}

void TrackboxScanner::askDetails(IOManagerUdp *udp, ScannedController *record, bool askHostName)
{
    char value[IOManager::TextSize];
    const uint32_t ip = record->ip;
    // The connection may still point elsewhere (run() last pointed it at a broadcast address), so
    // the controller is set as destination on every call.
    udp->setDestination(ip, ControllerPort);

    if (askHostName)
        copyField(record->hostName, sizeof record->hostName,
                  askController(udp, ip, value, "system hostname") == 0 ? value : "unknown");
    copyField(record->serial, sizeof record->serial,
              askController(udp, ip, value, "system controller_serial") == 0 ? value : "unknown");
    // An unanswered protocol question counts as v0.0, which skips both version-dependent questions
    // below.
    const QByteArray protocolText =
        askController(udp, ip, value, "system protocol_version") == 0 ? firstWord(value) : QByteArray("v0.0");
    const VersionTriple protocol = VersionTriple::fromString(QString::fromLatin1(protocolText));
    copyField(record->access, sizeof record->access,
              askController(udp, ip, value, "system access") == 0 ? value : "unknown");

    // Only a controller without access and with protocol at least VersionTriple(1, 7, -1) is
    // asked; any answer other than "yes" leaves slave false.
    if (std::strcmp(record->access, "none") == 0 && protocol >= VersionTriple(1, 7, -1)) {
        if (askController(udp, ip, value, "system slave") == 0 && std::strcmp(value, "yes") == 0)
            record->slave = true;
    }

    copyField(record->mac, sizeof record->mac, "unknown");
    if (protocol >= VersionTriple(1, 9, -1) && askController(udp, ip, value, "system ethernet_mac") == 0)
        copyField(record->mac, sizeof record->mac, value);
}

void TrackboxScanner::run()
{
    m_keepRunning = true;
    // Set before anything else, so scan() stops waiting only once this run has begun and then
    // ended.
    m_started = true;
    m_results.clear();

    QList<uint32_t> destinations;
    // A given target is asked alone; otherwise each non-empty broadcast text that resolves to a
    // nonzero address becomes one destination.
    if (m_target != 0) {
        destinations.append(m_target);
    } else {
        const QList<LocalNetwork> networks = localNetworks();
        for (const LocalNetwork &network : networks) {
            if (network.broadcast.isEmpty())
                continue;
            const uint32_t ip = sockioResolveHost(network.broadcast.toLatin1().constData());
            if (ip != 0)
                destinations.append(ip);
        }
    }

    const QueryConnectionFactory factory = queryFactory;
    const std::unique_ptr<IOManagerUdp> query(factory ? factory() : new IOManagerUdp(nullptr));
    IOManagerUdp &udp = *query;
    // A connection with local port 0 ends the run with an empty result list.
    if (udp.localPort() == 0)
        return;

    for (const uint32_t destination : destinations) {
        udp.setDestination(destination, m_port);
        // A failed send ends the run with nothing collected.
        if (udp.sendOnly("milvor2 get system version") != 0)
            return;
    }

    udp.setReceiveOnly(true);
    char value[IOManager::TextSize];
    unsigned lastDatagram = sockioTimeMs();
    // Collects until 500 ms of silence, or until the destructor clears m_keepRunning.
    while (m_keepRunning) {
        const int result = udp.getString(value, "system version");
        if (result == -1)
            break; // 500 ms without any datagram
        if (result != 0 && result != -32 && result != -3) {
            // No datagram, but a failed receive: one that keeps failing would
            // spin here for ever. It counts as silence, with a pause between
            // the tries.
            if (sockioTimeDiffMs(sockioTimeMs(), lastDatagram) >= QuestionMs)
                break;
            sockioSleepMs(FailurePauseMs);
            continue;
        }
        // Any datagram, answer or not, restarts the silence count used for failed receives.
        lastDatagram = sockioTimeMs();
        if (result != 0)
            continue; // a datagram that is no version answer
        uint32_t source = 0;
        udp.lastSource(&source, nullptr);
        bool known = false;
        // A sender already listed is skipped, so each controller appears once, in the order it
        // first answered.
        for (const ScannedController &record : qAsConst(m_results))
            known = known || record.ip == source;
        if (known)
            continue;
        ScannedController record;
        record.ip = source;
        unsigned b1, b2, b3, b4;
        sockioSplitIp(&b1, &b2, &b3, &b4, source);
        std::snprintf(record.ipText, sizeof record.ipText, "%d.%d.%d.%d", int(b1), int(b2), int(b3), int(b4));
        copyField(record.version, sizeof record.version, firstWord(value).constData());
        m_results.append(record);
    }
    udp.setReceiveOnly(false);

    // Details are asked only after collection ends, one controller at a time over the same
    // connection; a cleared m_keepRunning stops between controllers.
    for (int i = 0; i < m_results.size() && m_keepRunning; ++i)
        askDetails(&udp, &m_results[i]);
}

#include "moc_trackboxscanner.cpp"
