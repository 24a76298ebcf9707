#ifndef MILVOR2_SERVICEFIXTURE_H
#define MILVOR2_SERVICEFIXTURE_H

// A simulated controller with its log sender (simservice.h) on a free
// loopback address and a log port of the test's own, and a connection to it.
// Every test file of this folder takes its own log port: the firewall unlock
// listens on every local address at the log port. The ports lie below the
// range the system hands out to outgoing connections (32768 and up): the
// suite leaves a thousand or more of those waiting to close, any of which
// would make that listen fail.

#include "simconnection.h"
#include "simservice.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>

#include <memory>

template <typename Io = IOManagerUdpTcp>
struct ServiceSimFixture : SimulatorHolder, BasicControllerConnection<Io>
{
    std::shared_ptr<SimServiceLog> log;
    quint16 logPort;

    explicit ServiceSimFixture(quint16 port) : logPort(port)
    {
        simarea::service(sim);
        sim.setParameter(QStringLiteral("system log_output_sender_port"), QString::number(port));
        log = serviceLogOf(sim);
    }

    // protocolMinor: the controller's protocol version 1.minor.
    bool connect(int protocolMinor = 12)
    {
        this->versions = BackendVersions(VersionTriple(2, 14, 1), VersionTriple(1, protocolMinor, -1),
                                         VersionTriple(1, 4, 2), QString());
        if (!log || !sim.startOnFreeAddress() || !this->connectTo(sim))
            return false;
        sim.clearReceived();
        return true;
    }

    QStringList texts() const { return this->events.texts(); }

    // The simulator's address where a test's text has "$ADDR".
    QByteArray withAddress(QByteArray text) const { return text.replace("$ADDR", sim.addressText().toLatin1()); }
};

// The main program's preferences as the receiver looks for them in the
// test's home folder; an empty content removes them.
inline bool putMainPreferences(const QString &version, const QByteArray &content)
{
    const QString folder = TestSupport::homePath() + QStringLiteral("/.OXA/Milvor2/") + version + QStringLiteral("/config");
    const QString file = folder + QStringLiteral("/current-preferences.xml");
    if (content.isEmpty())
        return !QFile::exists(file) || QFile::remove(file);
    QFile f(file);
    return QDir().mkpath(folder) && f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && f.write(content) == content.size();
}

inline QByteArray readWholeFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

#endif
