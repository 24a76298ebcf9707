#ifndef MILVOR2_DATARECEIVER_H
#define MILVOR2_DATARECEIVER_H

// The service log receiver: the controller's log output over one TCP
// connection, written by a thread of its own into the log file
// (servicelogstream.h describes the stream, the header and the rotation).
//
// Threads: everything but run() belongs to the GUI thread. The log file and
// its name are shared with the receiver thread under one non-recursive
// mutex, held by the thread for one chunk at a time, never while it waits
// for data. Each received block is handed to the system before the next
// receive, so the file holds what came while logging runs. The socket and
// the size limit are changed only while the thread does not run. Texts for the event display that arise in the thread are
// sent from the GUI thread (the display is a widget).
//
// A logging run: setLogFileName, setMaxLogSize, connectLogOutput, start;
// ended by stop and closeLogConnection. stop() returns within about one
// receive wait (10 ms), also when the connection is gone or never came.

#include "messagereceiver.h"
#include "servicelogfile.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>

struct BackendVersions;
class IOManager;
struct SockioSocket;

// Hands the main program's version text, which arrives on the bus under
// "ServiceModule", to the receiver.
class ServiceMessagereceiver : public QObject, public MessageReceiver
{
    Q_OBJECT
public:
    explicit ServiceMessagereceiver(QObject *parent) : QObject(parent) {}
    int receiveMessage(int type, const char *sender, const char *text) override;

signals:
    void sendModuleParentVersion(QString version);
};

class DataReceiver : public QThread
{
    Q_OBJECT
public:
    enum { ReceiveBytes = 10000, ReceiveWaitUs = 10000, MaxAddressLength = 99 };

    DataReceiver(QObject *parent, IOManager *io, const BackendVersions *versions);
    ~DataReceiver() override;

    void setLogFileName(const QString &name);
    QString logFileName() const;
    // Megabytes, 1 to 3072; a running thread keeps the limit it started with.
    void setMaxLogSize(int mb);
    int maxLogSize() const { return m_maxSizeMb; }
    uint32_t maxLogBytes() const { return m_maxSizeBytes.load(); }

    // Switches the controller's log output to TCP and connects to it at the
    // controller address the firewall unlock found (GUI thread, before start).
    void connectLogOutput();
    void closeLogConnection();
    bool hasLogConnection() const { return m_socket.load() != nullptr; }
    // Lets the host's firewall meet the log port once, and finds the
    // controller's address on the way (GUI thread, once after start-up).
    void unlockFirewall();
    // The controller's address as text: the address the program's
    // connection resolved, else LAST_TRACKBOX/IP of the main program's
    // preferences. False when neither could be read.
    bool readControllerAddress(QString *address);
    uint32_t controllerAddress() const { return m_controllerAddress; }
    QString frontEndVersion() const { return m_frontEndVersion; }

    // Chunks taken from the connection by the running or last run.
    quint64 chunkCount() const { return m_chunks.load(); }

public slots:
    void onSendModulParentVersion(QString version);
    void start(QThread::Priority priority);
    void start();
    void stop();
    void flushFile();

signals:
    void reportFromThread(QString text);

protected:
    void run() override;

private slots:
    void report(const QString &text);

private:
    bool protocolAtLeast15() const;
    void closeSocket(bool reportFailure);

    IOManager *m_io;
    const BackendVersions *m_versions;
    ServiceMessagereceiver *m_messageReceiver;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_runEnded{true}; // set by run() as the last thing it does
    // Written by the GUI thread while the thread does not run, and by the
    // thread itself when the controller closed the connection.
    std::atomic<SockioSocket *> m_socket{nullptr};
    int m_maxSizeMb = 200;
    std::atomic<uint32_t> m_maxSizeBytes{200u * 1048576u}; // read by run() at its start
    QString m_frontEndVersion;
    uint32_t m_controllerAddress = 0;
    mutable QMutex m_fileMutex;
    ServiceLogFile m_logFile; // and its name: under m_fileMutex
    std::atomic<quint64> m_chunks{0};
};

#endif
