#ifndef MILVOR2_SIMBODIES_H
#define MILVOR2_SIMBODIES_H

// The simulated controller's body model: body types, calibrated bodies with
// their markers, the rigid body calibration's new result and the tip
// calibration of pointer bodies, as parameters of the simulator's store.
//
// installBodies() adds a command handler that accepts the body settings a
// body file load sends ("body target_type", "body number_of_marker",
// "body marker", "body marker_cylinder", "body marker_emission",
// "body desc", "body min_number_of_stereo_markers", "rigidlearn reference",
// "probekit tip_residual") also for bodies and markers the store does not
// hold yet. Gets are answered by the store as usual.

#include <QString>
#include <QStringList>
#include <QVector>

class ControllerSim;
class SimParameterStore;

struct SimBodyMarker
{
    double position[3] = {0, 0, 0};
    double cylinder[4] = {0, 0, 0, 0};   // axis x, y, z, radius
    double emission[4] = {0, 0, 0, 0};   // direction x, y, z, angle
};

struct SimBody
{
    QString type = QStringLiteral("standard");
    int number = 1;
    QString desc;                        // stored with quotes around it
    bool calibrated = true;
    QString targetType = QStringLiteral("tt_std");
    QVector<SimBodyMarker> markers;
    int minStereoMarkers = 0;
    // Pointer bodies ("probekit" type)
    QString tipCalibrated;               // empty: neither is in the store
    QString tipResidual;                 // empty: not in the store

    QString id() const;                  // "standard b01"
};

// The handler for body settings; call once per simulator.
void installBodies(ControllerSim &sim);

// "body number_of_types", "body type tNN", "body type_desc <type>" (the
// quoted display text) and "body number_of_bodies <type>" for each type.
struct SimBodyType
{
    QString name;
    QString displayText;                 // without quotes
    int bodies;
};
void setBodyTypes(ControllerSim &sim, const QList<SimBodyType> &types);

// Every parameter of one body.
void setBody(ControllerSim &sim, const SimBody &body);

// A body the front end adds by raising a number of bodies: the parameters
// every body has, uncalibrated, where the store has none yet.
void addNewBody(SimParameterStore &params, const QString &type, int number);

// "rigidlearn new_number_of_marker" and the new markers.
void setNewCalibration(ControllerSim &sim, const QVector<SimBodyMarker> &markers);

// The default body model: installBodies, the five body types ("standard",
// "hovrik", "probekit", "probekit_reference", "digisense"), "standard" with
// the two bodies of the default state ("Pointer" b01, "Head" b02),
// calibrated, four markers each, the others without bodies.
namespace simarea {
void bodies(ControllerSim &sim);
}

// Text of numbers as the controller writes them ("1.000 2.000 3.000").
QString simNumbers(const double *values, int count);

#endif
