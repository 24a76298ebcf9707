#ifndef MILVOR2_PROBEKITFIXTURE_H
#define MILVOR2_PROBEKITFIXTURE_H

// A simulated controller with the body, tracking and vidavododiv odav areas
// and a connection to it at protocol 1.14, its "chmon" channel pointed at
// the connection's data port with its time stamps as the main program does
// at connect time.

#include "simbodies.h"
#include "simconnection.h"
#include "simprobekit.h"
#include "simtracking.h"

#include <QStringList>
#include <QTableWidget>

struct ProbekitFixture : SimConnection
{
    ProbekitFixture()
    {
        simarea::bodies(sim);
        simarea::tracking(sim);
        installProbekit(sim, 300);
        sim.setFrameRate(100);
        setProtocol(1, 14);
    }

    bool start()
    {
        if (!connect() || io->setParameter("output net chmon udp my_ip %hu", dataPort) != 0
            || io->setParameter("output active chmon ts yes") != 0)
            return false;
        sim.clearReceived();
        events.clear();
        return true;
    }

    // The front end's gates and the controller's claim agree.
    void setProtocol(int major, int minor)
    {
        versions.protocolVersion = VersionTriple(major, minor, -1);
        setProtocolVersion(sim, QStringLiteral("v%1.%2").arg(major).arg(minor));
    }

    // The sets received since the last clear, without "milvor2 set ".
    QStringList sets() const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c.startsWith("milvor2 set "))
                out << c.mid(12);
        return out;
    }

    QStringList commandsStartingWith(const QString &prefix) const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c.startsWith(prefix))
                out << c;
        return out;
    }

    bool command(const char *text)
    {
        char reply[IOManager::TextSize];
        return io->sendCommand(reply, "%s", text) == 0;
    }
};

inline QString probekitCell(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table ? table->item(row, column) : nullptr;
    return item ? item->text() : QStringLiteral("<no item>");
}

template <typename T>
T *probekitChild(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}

#endif
