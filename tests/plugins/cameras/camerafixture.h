#ifndef MILVOR2_CAMERAFIXTURE_H
#define MILVOR2_CAMERAFIXTURE_H

// A simulated controller with scripted cameras, a connection to it with a
// recording event display (SimConnection), and the camera table.

#include "cameracolumns.h"
#include "changetrackingstandarditemmodel.h"
#include "simcameras.h"
#include "simconnection.h"

#include "testmain.h"

struct CameraFixture : SimConnection
{
    ChangeTrackingStandardItemModel model{0, CameraColumn::Count};

    CameraFixture() { versions = BackendVersions(VersionTriple(2, 14, 1), VersionTriple(1, 18, 0), VersionTriple(1, 4, 2), "10"); }

    bool start(const SimCameraSystem &system)
    {
        setCameras(sim, system);
        if (!connect())
            return false;
        sim.clearReceived();
        return true;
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

// A camera whose page sends nothing by itself when it is read: its display
// intensity is the slider's initial 0.
inline SimCamera quietCamera()
{
    SimCamera c;
    c.displayIntensity = QStringLiteral("0.000000");
    return c;
}

inline SimCameraSystem quietCameras(int count)
{
    SimCameraSystem system;
    for (int i = 0; i < count; ++i) {
        SimCamera c = quietCamera();
        c.serial = QString::number(30411 + i);
        system.cameras << c;
    }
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
