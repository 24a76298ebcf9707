#ifndef MILVOR2_READOUTFIXTURE_H
#define MILVOR2_READOUTFIXTURE_H

// A simulated controller with the body, tracking and data display areas and
// a connection to it, its "chmon" channel pointed at the connection's data
// port as the main program does at connect time.

#include "simbodies.h"
#include "simconnection.h"
#include "simreadout.h"
#include "simtracking.h"

#include <QDir>
#include <QStringList>
#include <QTableWidget>
#include "testmain.h"

struct ReadoutFixture : SimConnection
{
    ReadoutFixture()
    {
        simarea::bodies(sim);
        simarea::tracking(sim);
        simarea::readout(sim);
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

    bool command(const char *text)
    {
        char reply[IOManager::TextSize];
        return io->sendCommand(reply, "%s", text) == 0;
    }

    bool startMeasurement() { return command("milvor2 tracking start") && io->isMeasurementActive(); }
    bool stopMeasurement() { return command("milvor2 tracking stop") && !io->isMeasurementActive(); }

    // Commands since the last clear, without the connection's own reads
    // around tracking commands and the tracking commands themselves.
    QStringList commands() const
    {
        static const QStringList own = {"milvor2 get status active", "milvor2 get system version",
                                        "milvor2 get output net_sender_port chmon", "milvor2 tracking start",
                                        "milvor2 tracking stop"};
        QStringList out;
        for (const QString &c : sim.commands())
            if (!own.contains(c))
                out << c;
        return out;
    }
};

inline SimTrackedBody standardBody(const QString &desc, bool calibrated = true)
{
    SimTrackedBody b;
    b.body.desc = desc;
    b.body.calibrated = calibrated;
    return b;
}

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

// The display's preferences folder of version v2.2.2, emptied.
inline QString freshPreferencesDir()
{
    const QString dir = QDir::homePath() + QStringLiteral("/.OXA/Milvor2/modules/readout/v2.2.2/config");
    QDir(dir).removeRecursively();
    return dir;
}

#endif
