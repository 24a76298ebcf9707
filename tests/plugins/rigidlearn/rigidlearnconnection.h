#ifndef MILVOR2_RIGIDLEARNCONNECTION_H
#define MILVOR2_RIGIDLEARNCONNECTION_H

// The kit's connection for the body calibration tests: protocol 1.12.0, the
// simulator's areas installed by the test, the recorders empty after the
// connecting.

#include "simconnection.h"

#include <functional>

struct BodySimConnection : SimConnection
{
    BodySimConnection() { versions.protocolVersion = VersionTriple(1, 12, 0); }

    bool connectWith(const std::function<void(ControllerSim &)> &install)
    {
        if (!sim.startOnFreeAddress())
            return false;
        install(sim);
        if (!connectTo(sim))
            return false;
        sim.clearReceived();
        return true;
    }
    void setProtocol(int major, int minor) { versions.protocolVersion = VersionTriple(major, minor, 0); }
};

#endif
