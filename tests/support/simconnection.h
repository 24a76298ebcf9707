#ifndef MILVOR2_SIMCONNECTION_H
#define MILVOR2_SIMCONNECTION_H

// A simulated controller on a loopback address of its own and one command
// connection to it, opened as the program opens it, with every callback of
// the connection recorded.

#include "backendversions.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "recording.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

// The versions a current controller reports, as modules receive them.
inline BackendVersions currentBackendVersions()
{
    return BackendVersions(VersionTriple(2, 14, 1), VersionTriple(1, 12, -1), VersionTriple(1, 4, 2), QString());
}

// The connection side, for a simulator that lives elsewhere (one simulator
// shared by the tests of a file). Io may be a subclass of IOManagerUdpTcp
// that a test instruments. The recorders outlive the connection.
template <typename Io = IOManagerUdpTcp>
struct BasicControllerConnection
{
    RecordingBoxProvider boxes;
    RecordingReceiver events;      // the "standard" channel, beside any other receiver
    RecordingRequester listener;   // told of measurement start and stop
    BackendVersions versions = currentBackendVersions();
    std::unique_ptr<Io> io;
    uint16_t dataPort = 0;

    // defaultTimeoutUs < 0 keeps the connection's own default.
    bool connectTo(const ControllerSim &sim, int defaultTimeoutUs = -1)
    {
        io.reset(new Io(&boxes));
        if (defaultTimeoutUs >= 0)
            io->setDefaultTimeoutUs(defaultTimeoutUs);
        io->registerReceiver("standard", &events);
        io->addRequester(&listener);
        const QByteArray host = sim.addressText().toLatin1();
        return io->connectToController(host.constData(), sim.port(), &dataPort) == 0;
    }

    BasicControllerConnection() = default;
    BasicControllerConnection(const BasicControllerConnection &) = delete;
    BasicControllerConnection &operator=(const BasicControllerConnection &) = delete;
    ~BasicControllerConnection()
    {
        if (io) {
            io->removeRequester(&listener);
            io->unregisterReceiver("standard", &events);
        }
    }
};

// Comes first among the bases, so the simulator outlives the connection.
struct SimulatorHolder
{
    ControllerSim sim;
};

// Handlers and parameters may be installed on sim before connect().
template <typename Io = IOManagerUdpTcp>
struct BasicSimConnection : SimulatorHolder, BasicControllerConnection<Io>
{
    bool connect(int defaultTimeoutUs = -1)
    {
        return sim.startOnFreeAddress() && this->connectTo(sim, defaultTimeoutUs);
    }
};

using ControllerConnection = BasicControllerConnection<>;
using SimConnection = BasicSimConnection<>;

#endif
