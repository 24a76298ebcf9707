#ifndef MILVOR2_SERVICEFIXTURE_H
#define MILVOR2_SERVICEFIXTURE_H

// A simulated controller with its log sender (simservice.h) on an address
// and a log port of the test's own, and a connection to it. Every test file
// of this folder takes its own address and port: the firewall unlock listens
// on every local address at the log port.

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
    QString address;
    quint16 logPort;

    ServiceSimFixture(const char *simAddress, quint16 port) : address(QLatin1String(simAddress)), logPort(port)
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
        if (!log || !sim.start(QHostAddress(address)) || !this->connectTo(sim))
            return false;
        sim.clearReceived();
        return true;
    }

    QStringList texts() const { return this->events.texts(); }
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
