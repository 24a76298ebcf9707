#ifndef MILVOR2_SIMSERVICE_H
#define MILVOR2_SIMSERVICE_H

// The simulated controller's log output over TCP.
//
// Parameters: "system log_output" ("tcp" or "none", set by the front end),
// "system log_output_sender_port" (the port, default 50111; a test may set
// "none" or any text), "system log_active tNNN" ("yes"/"no" for any three
// digits; "no" until set).
//
// The log sender listens on the simulator's own address at the sender port
// only while "system log_output" is "tcp": the set to "tcp" opens the port
// before its reply, the set to "none" closes it and the connection before
// its reply. It keeps one connection (a new one replaces it), sends the
// header when it accepts, and then, while some log type is active, a log
// line every 100 ms ("rawc0 " and "raw2c0 " lines by turns). Tests switch
// the automatic lines off and send what they want, cut as they want.

#include <QByteArray>

#include <memory>

class ControllerSim;

class SimServiceLog
{
public:
    SimServiceLog();
    ~SimServiceLog();
    SimServiceLog(const SimServiceLog &) = delete;
    SimServiceLog &operator=(const SimServiceLog &) = delete;

    // What a new connection gets first; empty: nothing.
    void setHeader(const QByteArray &header);
    static QByteArray defaultHeader();
    // The lines every 100 ms while a log type is active (on by default).
    void setAutomaticLines(bool on);

    bool isListening() const;
    quint16 listeningPort() const;
    int connectionCount() const;    // accepted so far
    bool isConnected() const;
    // True once a connection (a further one after `count` accepted) is there.
    bool waitForConnection(int count, int timeoutMs) const;

    // One write of the bytes (a chunk as the front end receives it when it
    // keeps up); false when no connection takes them within timeoutMs.
    bool send(const QByteArray &bytes, int timeoutMs = 5000);
    // At least `bytes` of "rawc0 " lines, written chunkBytes at a time.
    bool sendVolume(qint64 bytes, int chunkBytes = 8192, int timeoutMs = 10000);
    // Ends the connection as the controller does (an orderly close).
    void closeConnection();

    // From the command handler (simulator thread).
    void openPort(const QByteArray &address, quint16 port);
    void closePort();
    void setLogActive(bool active);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The log sender of a simulator that has the area, or null.
std::shared_ptr<SimServiceLog> serviceLogOf(const ControllerSim &sim);

namespace simarea {
void service(ControllerSim &sim);
}

#endif
