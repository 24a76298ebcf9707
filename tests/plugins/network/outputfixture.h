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

#include <QtTest>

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
