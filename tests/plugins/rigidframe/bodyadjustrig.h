/*
 * Builds a body adjustment dialog against a simulated controller and gives tests helpers to
 * inspect what it did. start fills the simulator with the bodies, connects, sets the protocol
 * version, creates the dialog under a plain window and then clears the recorded traffic, so
 * commands returns only what the dialog sent afterwards. markerValues reads marker parameters back
 * as numbers and near compares two such lists. d stays empty until start succeeds.
 */
#ifndef MILVOR2_BODYADJUSTRIG_H
#define MILVOR2_BODYADJUSTRIG_H

// A body adjustment dialog against a simulated controller with three
// standard bodies and three hovriks:
//   standard b01 "Pointer": 4 markers; b02 "": 6 markers; b03 "Wand": 6 markers;
//   hovrik b01: 5 markers; b02: target 'tt_5dof_cyl'; b03: not calibrated.

#include "bodyadjustmentdialog.h"
#include "simbodies.h"
#include "simconnection.h"
#include "simrigidframe.h"

#include <QComboBox>
#include <QWidget>

#include <cmath>
#include <memory>

// The destructor releases the dialog first, while the window and connection it was given still
// exist.
struct BodyAdjustRig
{
    SimConnection c;
    QWidget window;
    std::unique_ptr<BodyAdjustmentDialog> d;

    // With offset 10: m0 is (10, 0, -3), m1 (30, 5, 15), m2 (50, 20, -3); each marker gets
    // emission[2] 1 and emission[3] 160.
    static QVector<SimBodyMarker> markers(int count, double offset)
    {
        QVector<SimBodyMarker> out;
        for (int m = 0; m < count; ++m) {
            SimBodyMarker marker;
            // Off centre and not flat, so every edit moves something.
            marker.position[0] = offset + 20.0 * m;
            marker.position[1] = 5.0 * m * m;
            marker.position[2] = (m % 2) ? 15.0 : -3.0;
            marker.emission[2] = 1.0;
            marker.emission[3] = 160.0;
            out.append(marker);
        }
        return out;
    }

    // Returns false if the connection fails; the dialog is not built then.
    bool start(const VersionTriple &protocol = VersionTriple(1, 17, -1))
    {
        simarea::bodies(c.sim);
        simarea::rigidframe(c.sim);
        setBodyTypes(c.sim, {{"standard", "Standard Body", 3}, {"hovrik", "Hovrik", 3}});
        const char *descs[] = {"Pointer", "", "Wand"};
        const int counts[] = {4, 6, 6};
        // Standard body b uses offset 10*b, hovrik b uses offset -7*b with five markers; hovrik
        // b03 is left uncalibrated and b02 gets the quoted target type.
        for (int b = 1; b <= 3; ++b) {
            SimBody body;
            body.number = b;
            body.desc = descs[b - 1];
            body.markers = markers(counts[b - 1], 10.0 * b);
            setBody(c.sim, body);
            SimBody hovrik;
            hovrik.type = "hovrik";
            hovrik.number = b;
            hovrik.calibrated = b != 3;
            hovrik.targetType = b == 2 ? "'tt_5dof_cyl'" : "tt_std";
            hovrik.markers = markers(5, -7.0 * b);
            setBody(c.sim, hovrik);
        }
        if (!c.connect())
            return false;
        c.versions.protocolVersion = protocol;
        d.reset(new BodyAdjustmentDialog(c.io.get(), &window, &c.versions));
        // Clears what the simulator received while the dialog was built.
        c.sim.clearReceived();
        return true;
    }

    ~BodyAdjustRig() { d.reset(); }

    // An empty prefix matches every command.
    QStringList commands(const QString &prefix = QString()) const
    {
        QStringList out;
        for (const QString &command : c.sim.commands()) {
            if (command.startsWith(prefix))
                out << command;
        }
        return out;
    }

    // -1 when no entry holds that data.
    int indexOf(const QString &data) const
    {
        return d->form.body_name->findData(data);
    }

    // The values of all markers go into one flat list, marker after marker; text that is not a
    // number reads as 0.
    QVector<double> markerValues(const QString &id) const
    {
        QVector<double> out;
        const int n = c.sim.parameter("body number_of_marker " + id).toInt();
        for (int m = 1; m <= n; ++m) {
            for (const QString &v : c.sim.parameter(QString("body marker %1 m%2").arg(id).arg(m, 2, 10, QChar('0'))).split(' '))
                out << v.toDouble();
        }
        return out;
    }

    // Lists of different length never match; a difference equal to the tolerance still passes.
    static bool near(const QVector<double> &a, const QVector<double> &b, double tolerance)
    {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (std::fabs(a.at(i) - b.at(i)) > tolerance)
                return false;
        }
        return true;
    }
};

#endif
