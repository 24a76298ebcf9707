#ifndef MILVOR2_IOMANAGERUDPTCP_H
#define MILVOR2_IOMANAGERUDPTCP_H

// The main connection to the controller: commands over one TCP connection,
// one at a time; data lines over UDP, received by a data thread of its own
// and handed to subscribed Requesters; optional command log.

#include "commandlog.h"
#include "iomanager.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>

struct SockioSocket;
struct SockioMutex;

// Collects one reply from the command stream. A reply ends at its NUL and may
// arrive in any number of pieces; the first 199 characters are kept and the
// rest of a longer reply is dropped up to its NUL.
class ReplyFramer
{
public:
    ReplyFramer() { reset(); }
    void reset();
    // Takes received bytes; returns how many of them belong to the reply
    // (up to and including its NUL once it is complete, all of them before).
    int feed(const char *data, int size);
    bool isComplete() const { return m_complete; }
    // The reply's first 199 characters, NUL-terminated.
    const char *text() const { return m_text; }
    // Bytes of the reply as received, its NUL included.
    int byteCount() const { return m_bytes; }

private:
    char m_text[IOManager::TextSize];
    int m_length;
    int m_bytes;
    bool m_complete;
};

class IOManagerUdpTcp : public IOManager
{
public:
    explicit IOManagerUdpTcp(MessageBoxProvider *provider);
    ~IOManagerUdpTcp() override;

    // 0 connected; -1 called before on this object; -2 failure. An object
    // connects once; only a failure to open the data socket leaves it free
    // for another attempt. localDataPort receives the port of the data
    // socket, which the caller configures as the "chmon" destination.
    int connectToController(const char *host, uint16_t port, uint16_t *localDataPort);

    int subscribeData(const char *lineKind, Requester *requester) override;
    int unsubscribeData(const char *lineKind, Requester *requester) override;
    int notifyMeasurementStarted() override;
    int pollAsyncReply() override;
    int transact(char *reply, const char *command) override;
    // The address the connection resolved its controller to, as dotted text
    // (at most 15 characters); empty before a connection was attempted.
    const char *controllerIpAddress(char *buffer) override;

    void configureCommandLog(bool enabled, const QString &fileName, const QString &responsePrefix);
    void writeCommandLog(const char *command, const char *reply, int code, bool isReply);
    void trimCommandLog(int megabytes);

    // Starts the data thread when there are subscriptions and a measurement
    // runs; does nothing while one is running.
    void startDataThread();
    // Lets the controller's data lines through a host firewall by sending a
    // datagram from the data socket to the controller's sender port.
    int sendDataSocketProbe();

    bool isLinkBroken() const { return m_linkBroken; }
    bool isMeasurementActive() const { return m_measurementActive; }
    bool isDataThreadRunning() const { return !m_ended; }
    // Data datagrams are taken only from the controller's address; those
    // from any other sender are dropped unread and counted here.
    unsigned foreignDatagramCount() const { return m_foreignDatagrams; }

    // Controller version texts as the probe compares them ("v2.14.1").
    static bool versionAtLeast(const char *version, const char *minimum);

    // Lines of one datagram, as the data thread splits them: every CR or LF
    // ends a line, empty lines are skipped, at most 200 lines. The buffer is
    // changed in place; calls deliver(kind, line) for each line whose kind
    // has at most 9 characters.
    template <typename Deliver>
    static void splitDatagram(char *text, Deliver deliver);

private:
    int sendAndReceive(char *reply, const char *command, bool asynchronous, int timeoutMs);
    int receiveReply(char *reply, int timeoutMs);
    int receiveChunk(uint32_t waitUs);
    int readStatus(char *status);
    void announceMeasurement(bool started);
    static void dataThreadMain(void *self);
    void runDataThread();
    bool dataThreadShouldRun() const;
    void deliverDatagram(char *text);

    bool m_connected = false;
    std::atomic<bool> m_linkBroken{false};
    std::atomic<bool> m_measurementActive{false};
    char m_host[100] = {0};
    uint32_t m_controllerIp = 0;
    SockioSocket *m_tcp = nullptr;
    SockioSocket *m_data = nullptr;
    SockioMutex *m_transportLock = nullptr;
    CommandLog m_log;
    // The reply being received; a piece that came within the first wait
    // stays for the second one.
    ReplyFramer m_framer;

    // Data channel
    SockioMutex *m_subscriptionLock = nullptr;
    // Looked up by the kind text itself (std::less<>), so that delivering a
    // line allocates nothing.
    std::map<std::string, QList<Requester *>, std::less<>> m_subscriptions;
    std::atomic<bool> m_hasSubscriptions{false};
    std::atomic<bool> m_run{true};
    std::atomic<bool> m_ended{true};
    std::atomic<unsigned> m_foreignDatagrams{0};
    char *m_receiveBuffer = nullptr;
};

template <typename Deliver>
void IOManagerUdpTcp::splitDatagram(char *text, Deliver deliver)
{
    enum { MaxLines = 200, MaxKind = 9 };
    int lines = 0;
    char *p = text;
    while (*p && lines < MaxLines) {
        while (*p == '\r' || *p == '\n')
            ++p;
        if (!*p)
            break;
        char *line = p;
        p += strcspn(p, "\r\n"); // vectorised by the C library: lines run to kilobytes
        if (*p)
            *p++ = '\0';
        ++lines;
        char kind[MaxKind + 1];
        int k = 0;
        while (line[k] && line[k] != ' ' && k <= MaxKind)
            ++k;
        if (k > MaxKind)
            continue; // an over-long first word is no line kind
        memcpy(kind, line, k);
        kind[k] = '\0';
        deliver(kind, line);
    }
}

#endif
