#ifndef MILVOR2_CAMERAFIXTURE_H
#define MILVOR2_CAMERAFIXTURE_H

// A simulated controller with scripted cameras, a connection to it with a
// recording event display, and the camera table.

#include "backendversions.h"
#include "cameracolumns.h"
#include "changetrackingstandarditemmodel.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "recording.h"
#include "simcameras.h"

#include <QtTest>

#include <memory>

struct CameraFixture
{
    ControllerSim sim;
    RecordingBoxProvider boxes;
    RecordingReceiver events;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions{VersionTriple(2, 14, 1), VersionTriple(1, 18, 0), VersionTriple(1, 4, 2), "10"};
    ChangeTrackingStandardItemModel model{0, CameraColumn::Count};

    bool start(const SimCameraSystem &system)
    {
        setCameras(sim, system);
        if (!sim.startOnFreeAddress())
            return false;
        io.reset(new IOManagerUdpTcp(&boxes));
        io->registerReceiver("standard", &events);
        uint16_t dataPort = 0;
        const QByteArray host = sim.addressText().toLatin1();
        if (io->connectToController(host.constData(), sim.port(), &dataPort) != 0)
            return false;
        sim.clearReceived();
        return true;
    }
    ~CameraFixture()
    {
        if (io)
            io->unregisterReceiver("standard", &events);
    }

    // The controller's error reply for a parameter it does not have.
    void refuse(const QString &get)
    {
        sim.overrideReply(QStringLiteral("milvor2 get ") + get, "milvor2 err -2 \"unknown parameter\"");
    }

    // "milvor2 set ..." commands received, in order.
    QStringList setsReceived(const QString &prefix) const
    {
        QStringList out;
        for (const QString &c : sim.commands())
            if (c.startsWith(QStringLiteral("milvor2 set ") + prefix))
                out << c;
        return out;
    }
};

inline SimCameraSystem oneCamera(const SimCamera &camera = SimCamera())
{
    SimCameraSystem system;
    system.cameras << camera;
    return system;
}

template <typename W>
W *child(QObject &parent, const char *name)
{
    W *w = parent.findChild<W *>(QLatin1String(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

#endif
