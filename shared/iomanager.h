#ifndef MILVOR2_IOMANAGER_H
#define MILVOR2_IOMANAGER_H

// The controller connection as the main program and every plugin see it.
//
// All command operations are called from the GUI thread. One command is in
// flight at a time; a caller that gets 1 (reply pending) must call
// waitAsyncReply() before any other command, and its reply buffer must stay
// valid until then. Timers that poll the controller skip their turn while
// isBusy() is true. A thread that holds the command gate (a command in
// flight, prepared or pending) and asks for it again, say from a timer that
// fires inside waitAsyncReply() or from a measurement listener, is refused:
// the operation returns -1 at once and names the command on stderr.
//
// An error reply opens a box through the MessageBoxProvider; while the
// provider reports a box open, later error replies go to the event display
// (the bus target "standard") instead, so that a poll that keeps failing does
// not pile up boxes.
//
// Command and reply texts are ASCII, at most 199 characters plus the NUL;
// callers give reply and value buffers of at least 200 bytes.
//
// The order of the virtual operations below is the contract with the
// plugins, which are built against it: never reorder, insert or remove.

#include <cstdarg>

#include <QEventLoop>
#include <QHash>
#include <QList>
#include <QMap>
#include <QByteArray>
#include <QMetaType>
#include <QMutex>
#include <QWaitCondition>

class MessageReceiver;
class MessageBoxProvider;
class Requester;
struct SockioMutex;

#if defined(__GNUC__)
#define MILVOR2_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define MILVOR2_PRINTF(fmt, first)
#endif

class IOManager
{
public:
    enum { TextSize = 200 }; // 199 characters and the NUL

    explicit IOManager(MessageBoxProvider *provider);

    virtual ~IOManager();
    virtual bool isBusy();
    virtual int prepareNextCommand(bool asynchronous, int timeoutMs, bool quiet);
    virtual int sendCommand(char *reply, const char *format, ...) MILVOR2_PRINTF(3, 4);
    virtual int waitAsyncReply(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
    virtual int getString(char *value, const char *format, ...) MILVOR2_PRINTF(3, 4);
    virtual int getInt(int *value, const char *format, ...) MILVOR2_PRINTF(3, 4);
    virtual int getDouble(double *value, const char *format, ...) MILVOR2_PRINTF(3, 4);
    virtual int getBool(bool *value, const char *format, ...) MILVOR2_PRINTF(3, 4);
    virtual int getDoubles(double *values, int count, const char *format, ...) MILVOR2_PRINTF(4, 5);
    virtual int getInts(int *values, int count, const char *format, ...) MILVOR2_PRINTF(4, 5);
    virtual int setParameter(const char *format, ...) MILVOR2_PRINTF(2, 3);
    virtual int subscribeData(const char *lineKind, Requester *requester) = 0;
    virtual int unsubscribeData(const char *lineKind, Requester *requester) = 0;
    virtual int addRequester(Requester *requester);
    virtual int removeRequester(Requester *requester);
    virtual int sendMessage(const char *target, const char *sender, int type, const char *text);
    virtual int registerReceiver(const char *name, MessageReceiver *receiver);
    virtual int unregisterReceiver(const char *name, MessageReceiver *receiver);
    virtual const char *controllerIpAddress(char *buffer);
    virtual int parseBools(const char *text, bool *values, int count);
    virtual int parseInts(const char *text, int *values, int count);
    virtual int parseDoubles(const char *text, double *values, int count);
    virtual int defaultTimeoutUs();
    virtual void setDefaultTimeoutUs(int microseconds);
    virtual int notifyMeasurementStarted();
    virtual int notifyMeasurementStopped();
    virtual int pollAsyncReply();
    virtual int transact(char *reply, const char *command) = 0;

    // Reply prefix matcher used by the get operations: "c1" matches "c01",
    // quoted words match by their leading text. Returns the offset of the
    // value in reply, or -1 when reply does not begin with prefix.
    static int matchReplyPrefix(const char *reply, const char *prefix);

protected:
    // Options of the command being prepared or in flight.
    struct CommandOptions
    {
        bool prepared = false;
        bool asynchronous = false;
        bool quiet = false;
        int timeoutMs = -1; // -1: none, the default applies
    };

    CommandOptions commandOptions() const { return m_options; }
    void setCommandOptions(const CommandOptions &options) { m_options = options; }

    // Lets the transport hand the permits of the command in flight back while
    // measurement listeners run, so that they may issue commands themselves.
    // acquirePermits waits until count permits are free; it returns false at
    // once when they are not and this thread holds permits itself (only this
    // thread could give them back: the wait would never end).
    void releasePermits(int count);
    bool acquirePermits(int count);

    // Where the reply of a pending asynchronous command goes; the transport's
    // pollAsyncReply() writes it.
    char *pendingReplyBuffer() const { return m_pendingReply; }

    // Sender name of the connection's messages on the bus.
    void setMessageSender(const char *sender) { m_messageSender = sender; }

    // The bus lock serialises bus operations from any thread.
    SockioMutex *busLock() const { return m_busLock; }

private:
    enum OperationKind { OpSend = 0, OpSet, OpGetString, OpGetInt, OpGetInts, OpGetDouble, OpGetDoubles, OpGetBool };

    bool takePermits(int count, const char *head, const char *what);
    int prepare(bool asynchronous, int timeoutMs, bool quiet, const char *head, const char *what);
    int runGet(OperationKind kind, void *destination, int count, const char *format, va_list args);
    int executeCommand(char *reply, const char *command);
    int completeGet(OperationKind kind, void *destination, int count, const char *reply, const char *prefix);
    int abandonCommand(char *reply);
    int refuseCommand(char *reply);
    void endPreparedCommand();
    void showErrorBox(const char *command, const char *reply);

    MessageBoxProvider *m_provider;
    const char *m_messageSender = "IOManager";

    QMutex m_gateMutex;
    QWaitCondition m_gateCondition;
    int m_permits = 6;
    // Permits taken, by thread: a thread that holds some and asks for more
    // than are free is refused instead of waiting for itself.
    QHash<Qt::HANDLE, int> m_holders;

    CommandOptions m_options;
    bool m_showError = false;
    OperationKind m_kind = OpSend;
    void *m_destination = nullptr;
    int m_count = 0;
    char *m_pendingReply = nullptr;

    char m_reply[TextSize];
    char m_value[TextSize];
    // "milvor2 set ", the parameter and a blank: one longer than the longest
    // get command, so it never truncates.
    char m_prefix[TextSize + 1];
    char m_lastCommand[TextSize];

    int m_defaultTimeoutUs = 2000000;

    SockioMutex *m_busLock = nullptr;
    QMap<QByteArray, QList<MessageReceiver *>> m_receivers;
    QList<Requester *> m_requesters;
};

Q_DECLARE_METATYPE(IOManager *)

#endif
