#ifndef MILVOR2_SIMDIGISENSE_H
#define MILVOR2_SIMDIGISENSE_H

// What the simulated controller offers the finger tracking plugin, on the
// body model of the tracking area (hands are its "digisense" bodies):
//
// - availability: "digisense available", "digisense tactile_available",
//   "oxawpan available", "digisense tactile_enabled" (settable);
// - per hand bNN: "digisense hand_geometry_of_body" ("none" or a geometry
//   id; settable to an existing geometry or none), "digisense
//   tactile_device_of_body" ("none" or "oxawpan <vendor> <model> <serial>",
//   settable in both forms), "digisense hand_tracked" ("no" unless set);
// - hand geometries in slots "digisense hand_geometry tNN" (an empty value
//   for a free slot) with "digisense number_of_hand_geometries", and per id
//   "hand_geometry_available", "hand_geometry_desc" (quoted, settable),
//   "handedness", "number_of_finger_marker" (five counts),
//   "hand_geometry_creation_date", "simulate_5finger" (settable),
//   "tactile_feedback_gain" (settable), "number_of_hand_marker" and
//   "hand_marker <id> mNN", the finger model the settings report reads
//   ("finger_marker <id> fN mNN", "collision_radius <id> fN",
//   "length_of_phalanges <id> fN", "location_of_joint <id> fN",
//   "body_of_hand_geometry <id>"); "digisense hand_geometry_for_body_available bNN
//   <id>" is "yes" when the hand body carries exactly the geometry's hand
//   markers (a value in the store wins);
// - "milvor2 digisense delete_hand_geometry <id>", "milvor2 digisense
//   accept_new_calibration <id>" (a geometry from the last finished
//   "digisense" run, refused without one), "milvor2 digisense
//   test_tactile_finger bNN fN <intensity>";
// - thimble sets ("digisense number_of_thimble_sets", "thimble_set tNN",
//   "thimble_set_available", "thimble_set_desc",
//   "number_of_thimble_set_marker", "thimble_set_marker <id> fN mNN"),
//   "digisense calibration_thimble_set" and
//   "digisense calibration_handedness" (settable to an available set, left
//   or right), the two-step "digisense" run with the new phalanx lengths
//   and collision radii ("digisense new_length_of_phalanges fN",
//   "digisense new_collision_radius fN");
// - tactile devices ("digisense number_of_tactile_devices",
//   "digisense tactile_device dNN", "oxawpan device_model_desc");
// - hand geometry files through the file store: an upload that is no
//   configuration package is a hand geometry file ("system import available"
//   "<n> hand_geo", "system import item iNN", "system import hand_geo
//   <id>"); its lines "HANDGEO <id>\t<handedness>\t<fingers>\t<description>"
//   are its geometries, a file without such lines one geometry named after
//   its checksum. "system download prepare hand_geo <id>" then "system
//   download <n>" hands back each prepared geometry's bytes as they came in.
// - digisense targets in the target library; the rigidlearn area's
//   "milvor2 body calibrate_from_targetlib" takes them by short name.
// Refusals come from the core's fault rules (overrideReply).

#include "simbodies.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

class ControllerSim;

struct SimHandGeometry
{
    QString id;
    QString description;                       // without quotes
    QString handedness = QStringLiteral("right");
    QList<int> fingerMarkers = {3, 3, 3, 0, 0};
    QString creationDate = QStringLiteral("2026-11-30 12:00:00");
    bool simulate5Fingers = false;
    double gain = 0.0;
    QVector<SimBodyMarker> handMarkers;        // at least one
    QByteArray fileBytes;                      // empty: a HANDGEO line
};

struct SimHand
{
    QString desc;                              // without quotes
    bool calibrated = false;
    QVector<SimBodyMarker> markers;
    QString geometry = QStringLiteral("none");
    QString tactileDevice = QStringLiteral("none");
    QString targetLibrary;                     // empty: "none"
};

struct SimTactileDevice
{
    QString vendor = QStringLiteral("17");
    QString model = QStringLiteral("3");
    QString serial = QStringLiteral("123");
    QString description = QStringLiteral("Tactile thimbles");   // empty: no description
};

struct SimThimbleSet
{
    QString id;
    QString description;
    QString available = QStringLiteral("yes");
    QString markers = QStringLiteral("3 3 3 3 3");
};

// Hand markers of a geometry, one marker per position.
QVector<SimBodyMarker> simMarkers(const QList<QList<double>> &positions);

void setHandGeometries(ControllerSim &sim, const QList<SimHandGeometry> &geometries);
void setHands(ControllerSim &sim, const QList<SimHand> &hands);
void setTactileDevices(ControllerSim &sim, const QList<SimTactileDevice> &devices);
void setThimbleSets(ControllerSim &sim, const QList<SimThimbleSet> &sets);
// The line of a geometry file.
QByteArray simHandGeometryLine(const SimHandGeometry &g);

// The handler and the "digisense" run, without default state.
void installDigisense(ControllerSim &sim);

namespace simarea {
// Two hands (one calibrated with geometry "geo-left"), two geometries, three
// thimble sets, two tactile devices, the radio and tactile feedback
// available and off, two digisense targets in the library, both shown to
// the cameras in an identification run.
void digisense(ControllerSim &sim);
}

#endif
