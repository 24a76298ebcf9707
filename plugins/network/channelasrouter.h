#ifndef MILVOR2_NETWORK_CHANNELASROUTER_H
#define MILVOR2_NETWORK_CHANNELASROUTER_H

// A channel that forwards the data lines the front end receives to its own
// destination: the data thread queues the lines of the selected kinds
// (enqueue), the router's worker thread cuts them into frames (RouterFrame)
// and sends each frame as one UDP datagram, thinned by the divisor.
//
// Threads: enqueue in the connection's data thread; the worker in its own
// thread; everything else in the GUI thread. queueLock guards only the
// queue, frameLock the frame; the worker never holds both. The switch holds
// frameLock for its whole step.

#include "channel.h"
#include "routerframe.h"

#include <QByteArray>

#include <atomic>
#include <deque>

struct SockioMutex;
struct SockioSocket;

class ChannelAsRouter : public Channel
{
    Q_OBJECT

public:
    // Stale tracking data is worth nothing: beyond this many pending lines,
    // or this many bytes of them (lines may be as long as a datagram), the
    // oldest are dropped.
    enum { MaxPendingLines = 4096, MaxPendingBytes = 4 * 1024 * 1024 };

    ChannelAsRouter(IOManager *connection, int index, const BackendVersions *versions);
    // Ends the worker and waits until it has left before anything it uses
    // is freed.
    ~ChannelAsRouter() override;

    // Data thread.
    void enqueue(const char *kind, const char *line);
    // Starts the next frame afresh; kind empty: with the next line taken.
    void resetFrame(const QByteArray &kind);

    bool isRouterActive() const { return m_routerActive.load(); }
    bool hasWorker() const { return m_workers.load() > 0; }
    int pendingLines() const;
    qint64 pendingBytes() const;

    struct PendingLine
    {
        QByteArray kind;
        QByteArray line;
        bool afterLoss = false;   // a line before this one was dropped
    };
    // The lines waiting for the worker, without a lock of its own. Beyond
    // MaxPendingLines or MaxPendingBytes the oldest lines are dropped and the
    // next one marked; a line above MaxPendingBytes is dropped itself and the
    // line after it marked.
    class PendingQueue
    {
    public:
        void push(PendingLine line);
        bool take(PendingLine *line);
        int size() const { return int(m_lines.size()); }
        qint64 bytes() const { return m_bytes; }

    private:
        std::deque<PendingLine> m_lines;
        qint64 m_bytes = 0;   // of the lines in m_lines
        bool m_lossPending = false;
    };
    // Puts one taken line into the frame. A line after a loss first drops
    // the frame in progress: a frame with a line missing is never sent, and
    // never merges with the next.
    static void forwardLine(RouterFrame &frame, const PendingLine &pending, int divisor, const RouterFrame::Send &send);

public slots:
    void updateRouterActiveState(bool state);

private:

    static void workerEntry(void *router);
    void work();
    void forward();
    bool takeLine(PendingLine *line);

    std::atomic<bool> m_routerActive{false};
    std::atomic<bool> m_running{false};
    // Workers started and not yet ended; each one's last act lowers it.
    std::atomic<int> m_workers{0};
    SockioSocket *m_socket = nullptr;
    SockioMutex *m_frameLock = nullptr;
    SockioMutex *m_queueLock = nullptr;
    SockioMutex *m_threadLock = nullptr;
    PendingQueue m_queue;
    RouterFrame m_frame;
};

#endif
