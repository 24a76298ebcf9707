#include "channelasrouter.h"

#include "sockio.h"

namespace {
const unsigned kIdlePollMs = 5;
const unsigned kSwitchOffWaitMs = 10;
const uint32_t kSendTimeoutUs = 100000;
}

ChannelAsRouter::ChannelAsRouter(IOManager *connection, int index, const BackendVersions *versions)
    : Channel(connection, index, versions)
{
    sockioMutexCreate(&m_frameLock);
    sockioMutexCreate(&m_queueLock);
    sockioMutexCreate(&m_threadLock);
    resetFrame(QByteArray());
}

ChannelAsRouter::~ChannelAsRouter()
{
    m_running = false;
    // Taking threadLock is not enough: the worker still runs after it
    // released it. It lowers the count as its very last act.
    while (m_workers.load() > 0)
        sockioSleepMs(1);
    if (m_socket)
        sockioClose(m_socket);
    sockioMutexDestroy(m_threadLock);
    sockioMutexDestroy(m_queueLock);
    sockioMutexDestroy(m_frameLock);
}

void ChannelAsRouter::enqueue(const char *kind, const char *line)
{
    if (!active() || !m_routerActive.load() || ip() == 0)
        return;
    const QByteArray lineKind(kind);
    if (!isKindSelected(lineKind))
        return;
    PendingLine pending{lineKind, QByteArray(line)};
    SockioLocker lock(m_queueLock);
    m_queue.push(std::move(pending));
}

void ChannelAsRouter::PendingQueue::push(PendingLine line)
{
    const qint64 bytes = line.line.size();
    if (bytes > MaxPendingBytes) {
        // Never queued: the line after it starts afresh.
        m_lossPending = true;
        return;
    }
    if (m_lossPending) {
        line.afterLoss = true;
        m_lossPending = false;
    }
    bool dropped = false;
    while (!m_lines.empty() && (m_lines.size() >= MaxPendingLines || m_bytes + bytes > MaxPendingBytes)) {
        m_bytes -= m_lines.front().line.size();
        m_lines.pop_front();
        dropped = true;
    }
    if (dropped) {
        if (!m_lines.empty())
            m_lines.front().afterLoss = true;
        else
            line.afterLoss = true;
    }
    m_bytes += bytes;
    m_lines.push_back(std::move(line));
}

bool ChannelAsRouter::PendingQueue::take(PendingLine *line)
{
    if (m_lines.empty())
        return false;
    *line = std::move(m_lines.front());
    m_lines.pop_front();
    m_bytes -= line->line.size();
    return true;
}

void ChannelAsRouter::forwardLine(RouterFrame &frame, const PendingLine &pending, int divisor,
                                  const RouterFrame::Send &send)
{
    if (pending.afterLoss)
        frame.reset(frame.kind());
    frame.add(pending.kind, pending.line, divisor, send);
}

int ChannelAsRouter::pendingLines() const
{
    SockioLocker lock(m_queueLock);
    return m_queue.size();
}

qint64 ChannelAsRouter::pendingBytes() const
{
    SockioLocker lock(m_queueLock);
    return m_queue.bytes();
}

void ChannelAsRouter::resetFrame(const QByteArray &kind)
{
    SockioLocker lock(m_frameLock);
    m_frame.reset(kind);
}

void ChannelAsRouter::updateRouterActiveState(bool state)
{
    if (state == m_routerActive.load())
        return;
    SockioLocker lock(m_frameLock);
    m_routerActive = state && active();
    if (m_routerActive.load()) {
        // Without a socket there is nothing to send with: stay off, so that
        // the next switch-on tries again.
        if (!m_socket && sockioUdpOpen(&m_socket, 0, SOCKIO_UDP_ANY_PORT) != 0) {
            m_socket = nullptr;
            m_routerActive = false;
        } else {
            setHost(host());
            m_running = true;
            ++m_workers;
            // A worker that cannot start leaves the router on without one.
            if (sockioStartThread(&ChannelAsRouter::workerEntry, this) != 0)
                --m_workers;
        }
    } else {
        m_running = false;
        sockioSleepMs(kSwitchOffWaitMs);
    }
    m_frame.reset(QByteArray());
}

void ChannelAsRouter::workerEntry(void *router)
{
    static_cast<ChannelAsRouter *>(router)->work();
}

bool ChannelAsRouter::takeLine(PendingLine *line)
{
    SockioLocker lock(m_queueLock);
    return m_queue.take(line);
}

void ChannelAsRouter::work()
{
    for (;;) {
        // Another worker of this router still runs: it serves the router.
        if (sockioMutexTryLock(m_threadLock) != 0)
            break;
        forward();
        sockioMutexUnlock(m_threadLock);
        // A switch-on that came while this worker was leaving found
        // threadLock still held and ended at once: serve it here.
        if (!m_running.load() || !active() || !m_routerActive.load())
            break;
    }
    --m_workers; // last act: the destructor may free everything from here on
}

void ChannelAsRouter::forward()
{
    const RouterFrame::Send send = [this](const QByteArray &datagram) {
        // A frame that cannot be sent is dropped.
        sockioUdpSendTo(m_socket, datagram.constData(), datagram.size(), ip(), uint16_t(port()), kSendTimeoutUs);
    };
    while (m_running.load()) {
        if (!active() || !m_routerActive.load())
            break;
        PendingLine pending;
        if (!takeLine(&pending)) {
            sockioSleepMs(kIdlePollMs);
            continue;
        }
        SockioLocker lock(m_frameLock);
        forwardLine(m_frame, pending, divisor(), send);
    }
}

#include "moc_channelasrouter.cpp"
