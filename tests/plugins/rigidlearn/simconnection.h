#ifndef MILVOR2_SIMCONNECTION_H
#define MILVOR2_SIMCONNECTION_H

// A connection to a simulated controller of the test's own, with the event
// display's texts recorded. Shared by the body calibration tests.

#include "backendversions.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "recording.h"

#include <functional>
#include <memory>

struct SimConnection
{
    ControllerSim sim;
    RecordingBoxProvider boxes;
    RecordingReceiver events;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions{VersionTriple(2, 14, 1), VersionTriple(1, 12, 0), VersionTriple(1, 4, 2), QString()};

    // Starts the simulator with what install adds to it and connects; the
    // recorder then starts empty.
    bool connectWith(const std::function<void(ControllerSim &)> &install)
    {
        if (!sim.startOnFreeAddress())
            return false;
        install(sim);
        io.reset(new IOManagerUdpTcp(&boxes));
        io->registerReceiver("standard", &events);
        uint16_t dataPort = 0;
        const QByteArray host = sim.addressText().toLatin1();
        if (io->connectToController(host.constData(), sim.port(), &dataPort) != 0)
            return false;
        sim.clearReceived();
        return true;
    }
    void setProtocol(int major, int minor) { versions.protocolVersion = VersionTriple(major, minor, 0); }
    ~SimConnection()
    {
        if (io)
            io->unregisterReceiver("standard", &events);
    }
};

#endif
