#ifndef MILVOR2_HOVRIKFIXTURE_H
#define MILVOR2_HOVRIKFIXTURE_H

// The data display's fixture with the cameras and hovrik areas added: a
// simulated controller and a connection to it, its "chmon" channel pointed
// at the connection's data port as the main program does at connect time.

#include "../readout/readoutfixture.h"
#include "simcameras.h"
#include "simhovrik.h"

#include <QStringList>

struct HovrikFixture : ReadoutFixture
{
    HovrikFixture()
    {
        simarea::cameras(sim);
        simarea::hovrik(sim);
        sim.setParameter("output active chmon 6df2", "yes");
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
};

#endif
