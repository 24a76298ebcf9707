#ifndef MILVOR2_NETWORK_CHANNEL_H
#define MILVOR2_NETWORK_CHANNEL_H

// One of the controller's five UDP output channels ("ch01".."ch05"): read
// from the controller (load), edited by the operator, written back (commit).
// The channel owns the table of its output types, which its form edits
// directly.
//
// Everything runs in the GUI thread except the getters marked as safe for
// the data thread: the router reads them while it forwards.

#include <QList>
#include <QObject>
#include <QSet>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <cstdint>

struct BackendVersions;
class IOManager;

struct OutputTypeEntry
{
    QString id;
    QString description;
    bool available = false;
};

// The answer to "output net chNN" as the channel reads it: "none", or
// "<udp|multicast> <host> <port>".
struct ChannelDestination
{
    bool none = true;
    bool multicast = false;
    QString host;
    int port = 0;          // 0 when missing or not a number
};
ChannelDestination parseChannelDestination(const QByteArray &answer);

// The dotted form of an address, most significant byte first.
QString dottedAddress(uint32_t ip);

class Channel : public QObject
{
    Q_OBJECT

public:
    enum { DefaultPort = 5000 };

    Channel(IOManager *connection, int index, const BackendVersions *versions);
    ~Channel() override;

    // The controller's output types, in its order; failures are posted.
    // Returns 0, -1 without a connection.
    static int queryOutputTypes(IOManager *connection, QList<OutputTypeEntry> *types);
    // The address at which the controller reaches this computer: the second
    // word of the monitor channel's destination.
    static QString queryMonitorAddress(IOManager *connection);

    void setOutputTypes(const QList<OutputTypeEntry> &types);
    void load();
    void commit();
    void setActiveOnController(bool on);

    void setMyIp(const QString &text) { m_myIp = text; }
    void setHostName(const QString &text) { m_hostName = text; }
    void setDomainName(const QString &text) { m_domainName = text; }

    // Safe to call from any thread.
    bool active() const { return m_active.load(); }
    int divisor() const { return m_divisor.load(); }
    int port() const { return m_port.load(); }
    uint32_t ip() const { return m_ip.load(); }
    // Whether the type is selected for this channel, from the copy of the
    // selection that follows the model (the model itself is GUI-only).
    bool isKindSelected(const QByteArray &kind) const;

    bool multicast() const { return m_multicast; }
    QString host() const { return m_host; }
    int index() const { return m_index; }
    QString myIp() const { return m_myIp; }
    QList<int> hiddenRows() const { return m_hiddenRows; }
    QStandardItemModel *model() { return &m_typeModel; }
    IOManager *connection() const { return m_connection; }
    const BackendVersions *versions() const { return m_versions; }

    bool isThisComputer(const QString &text) const;
    static bool sameDestination(const Channel &a, const Channel &b);
    bool typesDiffer() const;
    bool isModified() const { return typesDiffer() || m_modified; }
    bool isTypeChecked(const QString &kind) const;

signals:
    void updated();
    void committingChanges();

public slots:
    void setPort(int port);
    void setActive(bool on);
    void setMulticast(bool on);
    void setDataDivisor(int divisor);
    void setIp(uint ip);
    void setHost(QString text);

protected:
    void post(const QString &text) const;
    bool protocolAtLeast(int major, int minor) const;

private:
    void refreshSelection();

    IOManager *m_connection;
    const BackendVersions *m_versions;
    const int m_index;
    std::atomic<int> m_divisor{1};
    std::atomic<bool> m_active{false};
    bool m_modified = false;
    bool m_multicast = false;
    const QStringList m_hiddenKinds;
    QList<int> m_hiddenRows;
    const QStringList m_preferredOrder;
    QStandardItemModel m_typeModel;
    QString m_myIp;
    QString m_hostName;
    QString m_domainName;
    std::atomic<int> m_port{0};
    QString m_host;
    std::atomic<uint32_t> m_ip{0};

    // A plain mutex: the thread sanitizer sees it, unlike QMutex, whose
    // locking lives in the uninstrumented Qt library.
    mutable std::mutex m_selectionLock;
    QSet<QByteArray> m_selectedKinds;
};

#endif
