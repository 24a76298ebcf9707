#ifndef MILVOR2_TRACKBOXSCANNER_H
#define MILVOR2_TRACKBOXSCANNER_H

// Finds the controllers on the local networks: broadcasts the version question
// on every local IPv4 network (or asks one given address), collects who
// answers, then asks each controller for the details the selection dialog
// lists. The work runs in a thread of its own so the dialog keeps painting.

#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>

class IOManagerUdp;

// One controller found. Texts are zero-terminated; longer answers are cut.
struct ScannedController
{
    char hostName[200];   // "unknown" when not answered
    char access[16];      // "unknown" when not answered
    char version[200];    // first word of the version answer
    char serial[16];      // "unknown" when not answered
    uint32_t ip;          // host order, first dotted byte most significant
    char ipText[16];      // "%d.%d.%d.%d"
    bool slave;           // slave of a cascaded system
    char mac[100];        // "unknown" when not asked or not answered

    ScannedController();
};

// One address entry of a local network interface, as dotted texts; the
// broadcast text is empty where the entry has none (IPv6, point-to-point).
struct LocalNetwork
{
    QString address;
    QString broadcast;
};

class TrackboxScanner : public QThread
{
    Q_OBJECT
public:
    explicit TrackboxScanner(uint16_t port);
    ~TrackboxScanner() override;

    // GUI thread: runs one scan of target (0 = every local network) in the
    // scan thread and waits for it while processing non-input events.
    // Returns the controllers in the order they first answered.
    QList<ScannedController> scan(uint32_t target);

    // The address entries of the host's non-loopback interfaces, in the
    // system's order. Tests replace the source (nullptr restores the system's).
    using LocalNetworkSource = QList<LocalNetwork> (*)();
    static void setLocalNetworkSource(LocalNetworkSource source);
    static QList<LocalNetwork> localNetworks();

    // Makes the scan's query connection, which the scan deletes. Tests
    // replace it (nullptr restores the default: an IOManagerUdp without a
    // box provider, so that the scan never shows an error).
    using QueryConnectionFactory = IOManagerUdp *(*)();
    static void setQueryConnectionFactory(QueryConnectionFactory factory);

    // Asks the controller at record->ip (the controller port) for host name (unless
    // askHostName is false), serial, access, slave state and MAC address;
    // answers from other senders do not count. Used by the scan and by the
    // selection dialog's specific query.
    static void askDetails(IOManagerUdp *udp, ScannedController *record, bool askHostName = true);
    // One question to the controller at ip: getString of parameter, waiting
    // up to 500 ms for an answer from ip itself. Returns getString's code.
    static int askController(IOManagerUdp *udp, uint32_t ip, char *value, const char *parameter);

    // Copies text into a field of the given capacity, cut to fit.
    static void copyField(char *field, int capacity, const char *text);

protected:
    void run() override;

private:
    uint16_t m_port;
    uint32_t m_target = 0;
    std::atomic<bool> m_keepRunning{false};
    std::atomic<bool> m_started{false};
    QList<ScannedController> m_results;
};

#endif
