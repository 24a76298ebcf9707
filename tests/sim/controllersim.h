#ifndef MILVOR2_CONTROLLERSIM_H
#define MILVOR2_CONTROLLERSIM_H

// The simulated tracking controller: speaks the controller's side of the
// command protocol (TCP and UDP on port 50105, NUL-terminated texts), keeps a
// parameter store, runs measurements and sends data lines to the "chmon"
// output channel. It runs in a thread of its own, so a test may block its GUI
// thread in a synchronous command while the simulator answers.
//
// Every public function is thread-safe. Bind only to loopback addresses.

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ControllerSimPrivate;
class SimParameterStore;

// What a command handler sees of the simulator. Valid only during the call,
// which runs in the simulator thread with the simulator's state locked: a
// handler must not call ControllerSim's public functions.
struct SimState
{
    SimParameterStore &params;
    QString &status;          // none|mea|cal|err|wait
    QString transport;        // "tcp" or "udp"
    QHostAddress peer;
    // What the data lines of a measurement carry (setFrameRate and friends).
    double frameRate = 0;
    int bodies = 0;
    int markers = 0;
    // The simulator's own address, for areas that open sockets of their own.
    QHostAddress local;
};

class ControllerSim
{
public:
    struct Received
    {
        QString transport;     // "tcp" or "udp"
        QHostAddress peer;
        quint16 peerPort = 0;
        QDateTime time;
        QByteArray text;       // as received, without the NUL
    };

    // stateFile empty: the default state shipped with the simulator.
    explicit ControllerSim(const QString &stateFile = QString());
    ~ControllerSim();

    // Binds TCP and UDP on address:port; false when either is taken or the
    // address is not a loopback address.
    bool start(const QHostAddress &address, quint16 port = 50105);
    // Tries loopback addresses 127.0.0.2..254 (from an offset of the process
    // id, so parallel tests do not collide) until one is free.
    bool startOnFreeAddress(quint16 port = 50105);
    void stop();

    QHostAddress address() const;
    QString addressText() const;
    quint16 port() const;

    // --log FILE: one line per received command, "tcp " or "udp " + text.
    void setLogFile(const QString &path);

    // Parameter store: "<parameter> <value>" lines, # comments.
    // Written in the file as "<parameter> = <value>", split at the first '='
    // (default-state.txt explains it). Replaces the whole store; false, with
    // the store unchanged, when the file is unreadable or a line is malformed.
    bool loadState(const QString &file);
    void setParameter(const QString &name, const QString &value);
    QString parameter(const QString &name) const;
    bool hasParameter(const QString &name) const;
    QString status() const;                   // none|mea|cal|err|wait
    void setStatus(const QString &status);

    // Recorder
    QList<Received> received() const;
    QStringList commands() const;             // texts only, in order
    QStringList commands(const QString &transport) const;
    void clearReceived();
    bool waitForCommandCount(int count, int timeoutMs) const;

    // Fault injection. A rule applies to commands that begin with prefix
    // (empty: every command); times < 0 means always, otherwise it is used
    // up after that many commands. Rules are tried in the order added.
    void delayReply(const QString &prefix, int ms, int times = -1);
    void dropReply(const QString &prefix, int times = -1);
    void closeOnCommand(const QString &prefix, int times = 1);
    void addStaleReply(const QString &prefix, const QByteArray &extraReply, int times = 1);
    void overrideReply(const QString &prefix, const QByteArray &reply, int times = -1);
    void duplicateReply(const QString &prefix, int times = -1);
    // Sends the reply over TCP in two segments gapMs apart: the first half of
    // its text, then the rest with the NUL. UDP replies stay whole.
    void splitReply(const QString &prefix, int gapMs = 50, int times = -1);
    // Pads the reply's text with 'x' to length bytes (its NUL not counted),
    // past the longest reply a controller sends.
    void longReply(const QString &prefix, int length = 10240, int times = 1);
    void refuseFullAccess(bool refuse);
    // Closes the TCP command port (connections are refused) while UDP goes
    // on answering, or opens it again.
    void refuseTcpConnections(bool refuse);
    void clearFaults();
    // Hostile values: every count query (a parameter with "number_of" in
    // it) is answered with count, and every other value that is one number
    // with an extreme of the same sign: count itself for whole numbers,
    // +-1e308 for decimals when count is INT_MAX or negative. The values the
    // link itself needs to connect and to receive data keep their form.
    // Off with clearHostileValues() (clearFaults() leaves it on).
    void setHostileValues(qint64 count);
    void clearHostileValues();
    // The reply as the hostile mode changes it: command is a "milvor2 get".
    static QByteArray hostileReply(const QByteArray &command, const QByteArray &reply, qint64 count);

    // Data lines while measuring
    void setFrameRate(double hz);
    void setBodyCount(int bodies);
    void setMarkerCount(int markers);
    quint16 chmonPort() const;                // 0 until configured
    QHostAddress dataPeer() const;            // where data lines go

    // Lines of one kind come from script instead of the built-in generator
    // while that kind is active: called once per frame with the frame
    // counter, in the simulator thread with its state locked (so it must not
    // call this class). A null script brings the built-in lines back.
    using LineScript = std::function<QList<QByteArray>(quint64 counter)>;
    void setScriptedLines(const QString &kind, const LineScript &script);

    // Sends raw datagrams to the configured chmon destination (tests of
    // bursts and malformed lines).
    bool sendDataDatagram(const QByteArray &datagram);
    // Datagrams that arrived on the data sender port ("output net_sender_port
    // chmon"), such as the front end's probe. clearReceived() clears them too.
    QList<Received> probes() const;

    // How the areas (one folder each, simareas.h) add their command families.
    // A handler returns true when it took the command; it
    // then sets *reply, or leaves it null for no reply at all. Handlers are
    // tried in the order added, before the built-in commands.
    using CommandHandler = std::function<bool(SimState &state, const QByteArray &command, QByteArray *reply)>;
    void addCommandHandler(const CommandHandler &handler);

    static QString defaultStateFile();

private:
    std::unique_ptr<ControllerSimPrivate> d;
};

#endif
