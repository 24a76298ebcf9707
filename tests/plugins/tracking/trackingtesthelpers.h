#ifndef MILVOR2_TRACKINGTESTHELPERS_H
#define MILVOR2_TRACKINGTESTHELPERS_H

// Shared by the filter dialog and body table tests: a connection to a
// simulated controller with the body and tracking areas, the event display
// as a recording "standard" receiver, and a way to act inside a modal run.

#include "backendversions.h"
#include "controllersim.h"
#include "iomanagerudptcp.h"
#include "modalanswerer.h"
#include "recording.h"
#include "simbodies.h"
#include "simtracking.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include "testmain.h"

#include <functional>
#include <memory>

// The commands without the connection's own status reads.
inline QStringList withoutStatusReads(const QStringList &commands)
{
    QStringList out;
    for (const QString &c : commands)
        if (c != QLatin1String("milvor2 get status active"))
            out << c;
    return out;
}

// Runs exec (which shows dialog modally) with inside() queued for it, and
// returns its result. A failed check inside still closes the dialog.
inline int runShown(ModalAnswerer &answerer, QDialog &dialog, const std::function<int()> &exec,
                    const std::function<void()> &inside)
{
    answerer.then([&dialog, inside](QWidget *) {
        inside();
        if (dialog.isVisible())
            dialog.done(-1);
    });
    return exec();
}

struct TrackingFixture
{
    ControllerSim sim;
    RecordingBoxProvider boxes;
    RecordingReceiver events;
    std::unique_ptr<IOManagerUdpTcp> io;
    BackendVersions versions{VersionTriple(2, 14, 1), VersionTriple(1, 21, 0), VersionTriple(1, 4, 2), QString()};

    TrackingFixture()
    {
        simarea::bodies(sim);
        simarea::tracking(sim);
    }

    bool connect()
    {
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

    // The front end's gates and the controller's claim agree.
    void setProtocol(int major, int minor)
    {
        versions.protocolVersion = VersionTriple(major, minor, 0);
        setProtocolVersion(sim, QStringLiteral("v%1.%2.0").arg(major).arg(minor));
    }

    // Commands received since the last clearReceived(), without the
    // connection's own status reads.
    QStringList commands() const { return withoutStatusReads(sim.commands()); }

    QStringList commandsWith(const QString &part) const
    {
        return commands().filter(part);
    }

    ~TrackingFixture()
    {
        if (io)
            io->unregisterReceiver("standard", &events);
    }
};

// Runs exec (which shows dialog modally) and, once dialog is the active
// modal widget, inside(); then closes the dialog. A dialog that never
// shows fails the test after a few seconds.
inline int whileShown(QDialog &dialog, const std::function<int()> &exec, const std::function<void()> &inside)
{
    QTimer timer;
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (done)
            return;
        if (QApplication::activeModalWidget() == &dialog && dialog.isVisible()) {
            done = true;
            timer.stop();
            if (inside)
                inside();
            dialog.done(0);
        } else if (clock.elapsed() > 10000) {
            done = true;
            QTest::qFail("the dialog did not show", __FILE__, __LINE__);
            dialog.done(0);
        }
    });
    timer.start(5);
    return exec();
}

template <typename W>
W *child(QWidget &parent, const char *name)
{
    W *w = parent.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

inline SimTrackedBody trackedBody(const QString &desc, bool calibrated = true)
{
    SimTrackedBody b;
    b.body.desc = desc;
    b.body.calibrated = calibrated;
    return b;
}

#endif
