#ifndef MILVOR2_FLATVIEWFIXTURE_H
#define MILVOR2_FLATVIEWFIXTURE_H

// A simulated controller with the monitor's area and a connection to it, set
// up as the main program does: "chmon" pointed at the data port and "2dmon"
// lines switched on.

#include "backendversions.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "recording.h"
#include "simflatview.h"

#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QtTest>

#include <memory>

struct FlatviewFixture
{
    ControllerSim sim;
    RecordingBoxProvider boxes;
    RecordingReceiver standard;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions{VersionTriple(2, 14, 1), VersionTriple(1, 18, 0), VersionTriple(1, 4, 2), "10"};
    uint16_t dataPort = 0;

    FlatviewFixture() { simarea::flatview(sim); }

    bool connect()
    {
        if (!sim.startOnFreeAddress())
            return false;
        io.reset(new IOManagerUdpTcp(&boxes));
        const QByteArray host = sim.addressText().toLatin1();
        if (io->connectToController(host.constData(), sim.port(), &dataPort) != 0)
            return false;
        io->registerReceiver("standard", &standard);
        return io->setParameter("output net chmon udp my_ip %hu", dataPort) == 0
               && io->setParameter("output active chmon 2dmon yes") == 0;
    }

    bool command(const char *text)
    {
        char reply[IOManager::TextSize];
        return io->sendCommand(reply, "%s", text) == 0;
    }

    // Commands since the last clear, without the status reads the connection
    // makes around tracking commands.
    QStringList commands() const
    {
        QStringList out;
        for (const QString &c : sim.commands()) {
            if (c != QLatin1String("milvor2 get status active"))
                out << c;
        }
        return out;
    }
};

#endif
