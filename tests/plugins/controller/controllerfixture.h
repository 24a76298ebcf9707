#ifndef MILVOR2_CONTROLLERFIXTURE_H
#define MILVOR2_CONTROLLERFIXTURE_H

// A simulated controller with its network and time settings, a connection
// to it with recorded boxes and events, the operator's answers to modal
// boxes, and what the settings pages sent.

#include "modalanswerer.h"
#include "simconnection.h"
#include "simcontrollersettings.h"

#include <QLineEdit>
#include "testmain.h"

struct ControllerFixture : SimConnection
{
    RecordingReceiver global;   // "GlobalEvent"
    ModalAnswerer answerer;

    // Every feature of the pages: CPU temperature, the address while DHCP
    // runs, the lock check, the cascade.
    ControllerFixture() { versions.protocolVersion = VersionTriple(1, 22, 0); }

    // State lines may be set on sim before; the log starts empty.
    bool start(int defaultTimeoutUs = -1)
    {
        simarea::controllersettings(sim);
        if (!connect(defaultTimeoutUs))
            return false;
        io->registerReceiver("GlobalEvent", &global);
        sim.clearReceived();
        return true;
    }

    // The master's connected slave number k (1-based) with its settings.
    void addSlave(int k, const QString &address, const QString &available, const QString &hostname,
                  const QString &domain, const QString &net)
    {
        const QString dNN = QStringLiteral("d%1").arg(k, 2, 10, QLatin1Char('0'));
        sim.setParameter("cascade connected_slave " + dNN, address);
        sim.setParameter("cascade connected_slave_available " + address, available);
        sim.setParameter("system hostname_slave " + address, hostname);
        sim.setParameter("system domainname_slave " + address, domain);
        sim.setParameter("system net_slave " + address, net);
    }

    // The controller answers the get with an error.
    void refuse(const QString &get)
    {
        sim.overrideReply("milvor2 get " + get, "milvor2 err -2 \"unknown parameter\"");
    }

    // "milvor2 set ..." commands received, in order.
    QStringList sets() const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c.startsWith(QLatin1String("milvor2 set ")))
                out << c;
        return out;
    }

    QStringList eventTexts() const { return events.texts(); }

    ~ControllerFixture()
    {
        if (io)
            io->unregisterReceiver("GlobalEvent", &global);
    }
};

template <typename W>
W *child(const QObject &parent, const char *name)
{
    W *w = parent.findChild<W *>(QLatin1String(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// The operator replaces the field's text (validators apply; the field counts
// as edited).
inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    edit->del();
    edit->insert(text);
}

#endif
