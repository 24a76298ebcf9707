#ifndef MILVOR2_HOVRIKFIXTURE_H
#define MILVOR2_HOVRIKFIXTURE_H

// A simulated controller with the bodies, tracking, cameras, data display
// and hovrik areas and a connection to it, its "chmon" channel pointed at
// the connection's data port as the main program does at connect time.

#include "simbodies.h"
#include "simcameras.h"
#include "simconnection.h"
#include "simhovrik.h"
#include "simreadout.h"
#include "simtracking.h"

#include <QStringList>
#include <QTableWidget>
#include <QtTest>

struct HovrikFixture : SimConnection
{
    HovrikFixture()
    {
        simarea::bodies(sim);
        simarea::tracking(sim);
        simarea::cameras(sim);
        simarea::readout(sim);
        simarea::hovrik(sim);
        sim.setParameter("output active chmon 6df2", "yes");
        sim.setFrameRate(100);
    }

    bool start()
    {
        if (!connect() || io->setParameter("output net chmon udp my_ip %hu", dataPort) != 0)
            return false;
        sim.clearReceived();
        return true;
    }

    // The front end's gates and the controller's claim agree.
    void setProtocol(int major, int minor)
    {
        versions.protocolVersion = VersionTriple(major, minor, 0);
        setProtocolVersion(sim, QStringLiteral("v%1.%2.0").arg(major).arg(minor));
    }

    // The sets received since the last clear, in order.
    QStringList sets() const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c.startsWith("milvor2 set "))
                out << c;
        return out;
    }

    bool command(const char *text)
    {
        char reply[IOManager::TextSize];
        return io->sendCommand(reply, "%s", text) == 0;
    }
    bool startMeasurement() { return command("milvor2 tracking start") && io->isMeasurementActive(); }
};

inline QString cellText(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QStringLiteral("<no item>");
}

inline QColor cellBackground(QTableWidget *table, int row, int column)
{
    QTableWidgetItem *item = table->item(row, column);
    return item ? item->background().color() : QColor();
}

#endif
