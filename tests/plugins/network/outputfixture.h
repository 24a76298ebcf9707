#ifndef MILVOR2_OUTPUTFIXTURE_H
#define MILVOR2_OUTPUTFIXTURE_H

// A simulated controller with its output channels (tests/sim/output) and a
// connection to it with a recording event display.
//
// Host names are never looked up here: the resolver would ask a name server
// off this machine. Destinations are dotted addresses, "localhost" (from the
// hosts file) or "bad..name", which the resolver refuses without asking.

#include "simconnection.h"
#include "simoutput.h"

#include "testmain.h"

struct OutputFixture : SimConnection
{
    explicit OutputFixture(const VersionTriple &protocol = VersionTriple(1, 12, -1))
    {
        versions.protocolVersion = protocol;
        simarea::output(sim);
    }

    bool start()
    {
        if (!connect())
            return false;
        sim.clearReceived();
        return true;
    }

    // The monitor channel as the main program configures it, with the given
    // kinds on, and a measurement.
    bool startData(const QStringList &kinds, double frameRate)
    {
        sim.setFrameRate(frameRate);
        if (io->setParameter("output net chmon udp my_ip %hu", dataPort) != 0)
            return false;
        for (const QString &kind : kinds)
            if (io->setParameter("output active chmon %s yes", kind.toLatin1().constData()) != 0)
                return false;
        return true;
    }
    bool measure(bool on)
    {
        char reply[IOManager::TextSize];
        return io->sendCommand(reply, on ? "milvor2 tracking start" : "milvor2 tracking stop") == 0
               && io->isMeasurementActive() == on;
    }

    QStringList commands(const QString &prefix = QString()) const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c.startsWith(prefix))
                out << c;
        return out;
    }

    QStringList sets(const QString &prefix = QString()) const
    {
        return commands(QStringLiteral("milvor2 set ") + prefix);
    }

    void refuse(const QString &command)
    {
        sim.overrideReply(command, "milvor2 err -2 \"refused\"");
    }
};

#endif
